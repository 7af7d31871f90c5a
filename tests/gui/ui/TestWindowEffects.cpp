// Windows that open maximised: centred at their design size for a restore, and still maximised
// when Qt replaces their native window (it does so for a window that holds a web view once it
// shows; the window manager then maps the new one in whatever state that window carries).
#include "WindowEffects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// A window whose native window the test can replace, as Qt does on its own.
class Window : public QWidget {
public:
    Window() : QWidget(nullptr, Qt::Window) { resize(400, 300); }
    void replaceNativeWindow()
    {
        destroy();
        create();
    }
};

}  // namespace

class TestWindowEffects : public QObject {
    Q_OBJECT
private slots:
    void opensMaximisedAndRestoresToTheCentredDesignSize()
    {
        Window window;
        qz::openMaximised(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isMaximized());
        window.setWindowState(Qt::WindowNoState);
        const QRect screen = window.screen()->geometry();
        QTRY_COMPARE(window.size(), QSize(400, 300));
        QCOMPARE(window.frameGeometry().topLeft(),
                 QPoint(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2));
    }

    void aReplacedNativeWindowKeepsTheState_data()
    {
        QTest::addColumn<bool>("restoredFirst");
        QTest::newRow("maximised") << false;
        QTest::newRow("restored by the user") << true;
    }
    void aReplacedNativeWindowKeepsTheState()
    {
        QFETCH(bool, restoredFirst);
        Window window;
        qz::openMaximised(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (restoredFirst)
            window.setWindowState(Qt::WindowNoState);
        const Qt::WindowStates expected = restoredFirst ? Qt::WindowNoState : Qt::WindowMaximized;

        window.replaceNativeWindow();

        // What the new native window is mapped with.
        QVERIFY(window.windowHandle());
        QCOMPARE(window.windowHandle()->windowStates(), expected);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowState() & ~Qt::WindowActive, expected);
    }
};

QTEST_MAIN(TestWindowEffects)
#include "TestWindowEffects.moc"
