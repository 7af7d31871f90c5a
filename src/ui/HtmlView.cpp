/*
 * Wraps a web view whose page asks the view before each main-frame navigation; an optional hook
 * decides, and a refused navigation is remembered so that its finished-load report is swallowed
 * instead of emitting documentComplete. busy_ is set when a load starts and cleared when it
 * finishes. The script helpers escape text as string literals before injecting it into the page.
 */
#include "HtmlView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>

namespace qz {

class HtmlPage final : public QWebEnginePage {
public:
    HtmlPage(HtmlView* view) : QWebEnginePage(view), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Subframe navigations are always allowed; only the main frame consults the hook.
        return !isMainFrame || view_->allowNavigation(url);
    }

private:
    HtmlView* view_;
};

HtmlView::HtmlView(QWidget* parent) : QWebEngineView(parent)
{
    setPage(new HtmlPage(this));
    connect(page(), &QWebEnginePage::loadStarted, this, [this] { busy_ = true; });
    connect(page(), &QWebEnginePage::loadFinished, this, &HtmlView::onLoadFinished);
}

void HtmlView::navigate(const QUrl& url)
{
    setUrl(url);
}

void HtmlView::setNavigationHook(NavigationHook hook)
{
    hook_ = std::move(hook);
}

bool HtmlView::allowNavigation(const QUrl& url)
{
    // With no hook every address is allowed.
    const bool allowed = !hook_ || hook_(url);
    cancelledLast_ = !allowed;
    return allowed;
}

void HtmlView::onLoadFinished(bool ok)
{
    busy_ = false;
    // A cancelled navigation also reports a finished load; the page shown is still the old one.
    if (cancelledLast_) {
        cancelledLast_ = false;
        return;
    }
    // Failed loads emit nothing.
    if (ok)
        emit documentComplete(url());
}

void HtmlView::runScript(const QString& script, std::function<void(const QVariant&)> done)
{
    // The callback is moved into the lambda that the page calls with the script's result.
    if (done)
        page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) { done(v); });
    else
        page()->runJavaScript(script);
}

QString HtmlView::scriptString(const QString& text)
{
    // JSON-encode inside an array and strip the brackets: a correctly escaped JS string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For the text a"b the JSON is ["a\"b"], and dropping its first and last byte leaves the
    // literal "a\"b".
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    // U+2028/2029 are valid in JSON but ended string literals in older script engines.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

void HtmlView::appendHtml(const QString& fragment)
{
    // The body check avoids a script error when the page has no body yet.
    runScript(QStringLiteral("document.body && document.body.insertAdjacentHTML('beforeend', %1);")
                  .arg(scriptString(fragment)));
}

void HtmlView::hideBodyChrome()
{
    runScript(
        QStringLiteral("if (document.body) { document.body.style.border = 'none';"
                       " document.body.setAttribute('scroll', 'no'); document.body.style.overflow = 'hidden'; }"));
}

}  // namespace qz
