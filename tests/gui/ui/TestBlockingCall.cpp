// A call waited for on the user-interface thread: the thread keeps serving its events (painting,
// timers) while the call runs elsewhere, the handler gets the call's result or exception, the
// wait cursor is shown only while the call lasts, and the waiting window cannot be closed.
#include "BlockingCall.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Waits until `flag` is set, at most a few seconds; whether it was.
bool waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 500 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

}  // namespace

class TestBlockingCall : public QObject {
    Q_OBJECT
private slots:
    void windowKeepsPaintingWhileTheCallWaits()
    {
        CountingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::atomic<bool> served{false};
        Qt::CursorShape cursorDuring = Qt::ArrowCursor;
        bool closed = true;
        int paintsBefore = 0;
        QTimer::singleShot(0, &window, [&] {
            paintsBefore = window.paints;
            window.repaint();
            cursorDuring = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            closed = window.close();
            served = true;
        });
        // The call ends only once the user-interface thread has run the timer above.
        const bool answered = qz::runBlockingCall(&window, [&] { return waitFor(served); });
        QVERIFY(answered);
        QVERIFY(window.paints > paintsBefore);
        QCOMPARE(cursorDuring, Qt::WaitCursor);
        QVERIFY(!closed);
        QVERIFY(window.isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window.close());  // refused only while the call lasted
    }

    void failureReachesTheHandler()
    {
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 qz::runBlockingCall(&window, []() -> int { throw std::runtime_error("no reply"); }));
        QVERIFY(!QApplication::overrideCursor());
    }

    void resultsAndVoidCalls()
    {
        QWidget window;
        QCOMPARE(qz::runBlockingCall(&window, [] { return QStringLiteral("3.073"); }), QStringLiteral("3.073"));
        bool ran = false;
        qz::runBlockingCall(&window, [&] { ran = true; });
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestBlockingCall)
#include "TestBlockingCall.moc"
