/*
 * Runs a call on a worker thread while a local event loop spins on the calling thread, with a wait
 * cursor and a close refusal held by scoped objects for the duration, then passes any exception
 * back to the caller.
 */
#include "BlockingCall.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include <exception>
#include <thread>

namespace qz {
namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The handler that waits still owns the window: closing it under the handler is refused.
class CloseRefusal : public QObject {
public:
    // QPointer lets the destructor skip removal when the window is already gone.
    explicit CloseRefusal(QWidget* window) : window_(window)
    {
        if (window_)
            window_->installEventFilter(this);
    }
    ~CloseRefusal() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }
    CloseRefusal(const CloseRefusal&) = delete;
    CloseRefusal& operator=(const CloseRefusal&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void runBlocking(QWidget* window, const std::function<void()>& call)
{
    const WaitCursor busy;
    const CloseRefusal refusal(window);
    QEventLoop loop;
    std::exception_ptr failure;
    // The locals captured by reference outlive the thread, which is joined before they go out of
    // scope.
    std::thread thread([&] {
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: delivered once the loop runs, even when the call ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns once the queued quit arrives; keyboard and mouse events wait until then.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread.join();
    // The call's exception surfaces on the calling thread, as if thrown there.
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace qz
