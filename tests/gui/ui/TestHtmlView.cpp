// The HTML view: appended fragments arrive verbatim (quotes, backslashes, script-ending text),
// a cancelled navigation neither changes the page nor counts as a completed document.
#include "HtmlView.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QTest>

class TestHtmlView : public QObject {
    Q_OBJECT

    static QVariant evaluate(qz::HtmlView& view, const QString& script)
    {
        // Waits up to kServerWait for the script's callback; on timeout the text <timeout> is
        // returned so the following compare fails with a readable value.
        QVariant result;
        bool done = false;
        view.runScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, qz::test::kServerWait))
            return QStringLiteral("<timeout>");
        return result;
    }

    static void loadBlank(qz::HtmlView& view)
    {
        // The spy is made before setHtml, so a completion signalled at once is not missed.
        QSignalSpy complete(&view, &qz::HtmlView::documentComplete);
        // The paragraph with id first is what cancelledNavigationKeepsThePage looks for
        // afterwards.
        view.setHtml(QStringLiteral("<html><body><p id=first>x</p></body></html>"));
        QVERIFY(complete.wait(qz::test::kServerWait));
    }

private slots:
    void scriptStringQuotesEverything_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
        QTest::newRow("backslash and breaks") << QStringLiteral("a\\b\nc\rd\u2028e");
        QTest::newRow("script end") << QStringLiteral("</script><script>alert(1)</script>");
        QTest::newRow("chinese") << QStringLiteral("翠鸮快映");
    }
    void scriptStringQuotesEverything()
    {
        QFETCH(QString, text);
        qz::HtmlView view;
        loadBlank(view);
        // The quoted string, wrapped in parentheses and evaluated, must give back the exact text,
        // e.g. the literal for the quotes row evaluates to it's "quoted".
        QCOMPARE(evaluate(view, QStringLiteral("(%1)").arg(qz::HtmlView::scriptString(text))).toString(), text);
    }

    void appendHtmlAddsAtTheEndOfTheBody()
    {
        qz::HtmlView view;
        loadBlank(view);
        // The fragment holds a quote, double quotes and a backslash, to show it reaches the page
        // without escaping damage.
        view.appendHtml(QStringLiteral("<p id=second>it's \"ok\" \\ 好</p>"));
        QCOMPARE(evaluate(view, QStringLiteral("document.body.lastElementChild.id")).toString(),
                 QStringLiteral("second"));
        QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('second').textContent")).toString(),
                 QStringLiteral("it's \"ok\" \\ 好"));
    }

    void cancelledNavigationKeepsThePage()
    {
        qz::HtmlView view;
        loadBlank(view);
        QList<QUrl> asked;
        // Returning false refuses every navigation, and the recorded url proves the hook was
        // consulted.
        view.setNavigationHook([&asked](const QUrl& url) {
            asked << url;
            return false;
        });
        // The spy starts after loadBlank, so only a completion caused by the navigation would
        // count.
        QSignalSpy complete(&view, &qz::HtmlView::documentComplete);
        view.runScript(QStringLiteral("location.href = 'http://127.0.0.1:9/elsewhere';"));
        QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), qz::test::kServerWait);
        // The extra 300 ms gives a late document completion time to arrive before the count is
        // checked.
        QTest::qWait(300);
        QCOMPARE(complete.count(), 0);
        // The original paragraph still being there shows the page was not replaced.
        QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('first') !== null")).toBool(), true);
    }
};

QTEST_MAIN(TestHtmlView)
#include "TestHtmlView.moc"
