#pragma once
// The embedded HTML view every window uses: a web engine view with a navigation hook that can
// cancel, a ready notion that a cancelled navigation cannot fake, and script helpers that quote
// every text they put into a script.
#include <QUrl>
#include <QWebEngineView>
#include <functional>

namespace qz {

class HtmlView : public QWebEngineView {
    Q_OBJECT
public:
    // Called before every main-frame navigation; false cancels it.
    using NavigationHook = std::function<bool(const QUrl&)>;

    explicit HtmlView(QWidget* parent = nullptr);

    void navigate(const QUrl& url);
    void setNavigationHook(NavigationHook hook);

    // True from a navigation's start until its document has loaded (or failed).
    bool isBusy() const { return busy_; }

    // Runs a script in the page; the result, if any, goes to `done` on this thread.
    void runScript(const QString& script, std::function<void(const QVariant&)> done = {});
    // Inserts an HTML fragment at the end of the page's body.
    void appendHtml(const QString& fragment);
    // Removes the page body's border and scroll bars.
    void hideBodyChrome();

    // The text as a JavaScript string literal (JSON-quoted).
    static QString scriptString(const QString& text);

signals:
    // The page's document is complete (a cancelled navigation does not count).
    void documentComplete(const QUrl& url);

private:
    friend class HtmlPage;
    bool allowNavigation(const QUrl& url);
    void onLoadFinished(bool ok);

    NavigationHook hook_;
    bool busy_ = false;
    bool cancelledLast_ = false;
};

}  // namespace qz
