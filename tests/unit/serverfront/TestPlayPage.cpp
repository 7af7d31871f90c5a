// The play pages: which paths are play pages, how s, h, vid and f are read, and that every
// outside value reaches the page escaped.
#include "front/PlayPage.h"

#include <QStringDecoder>
#include <QtTest>

using qz::server::PlayPage;

class TestPlayPage : public QObject {
    Q_OBJECT

private slots:
    void pageCodeOf_data();
    void pageCodeOf();
    void render_data();
    void render();
};

// The rows fix which paths are play pages: only /play/qz<code>.php with a known lower-case code;
// capitals, an empty or unknown code, another directory, extra path after .php and another suffix
// all give no code.
void TestPlayPage::pageCodeOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("code");  // empty: not a play page

    QTest::newRow("qvod") << "/play/qzqvod.php"
                          << "qvod";
    QTest::newRow("bdhd") << "/play/qzbdhd.php"
                          << "bdhd";
    // A code may consist only of digits.
    QTest::newRow("56, all digits") << "/play/qz56.php"
                                    << "56";
    QTest::newRow("sohu") << "/play/qzsohu.php"
                          << "sohu";
    QTest::newRow("code in capitals") << "/play/qzQVOD.php"
                                      << "";
    QTest::newRow("no code") << "/play/qz.php"
                             << "";
    QTest::newRow("unknown code") << "/play/qzbilibili.php"
                                  << "";
    QTest::newRow("outside /play") << "/qzqvod.php"
                                   << "";
    QTest::newRow("trailing path") << "/play/qzqvod.php/x"
                                   << "";
    QTest::newRow("other suffix") << "/play/qzqvod.asp"
                                  << "";
}

void TestPlayPage::pageCodeOf()
{
    QFETCH(QString, path);
    QFETCH(QString, code);
    // The result is the code without its "qz" prefix and ".php" suffix, or empty when the path is
    // not a play page.
    const std::optional<std::string> found = PlayPage::pageCodeOf(path.toStdString());
    QCOMPARE(found.has_value(), !code.isEmpty());
    if (found)
        QCOMPARE(QString::fromStdString(*found), code);
}

void TestPlayPage::render_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("qvod address") << "qvod" << QByteArray("/play/qzqvod.php?s=123&h=ABC&f=x.rmvb") << 200
                                  << QStringList{"qvod://123|ABC|x.rmvb|", "<h1>x.rmvb</h1>"} << QStringList{};
    // f arrives percent-encoded in code page 936, with + standing for a space; the page must show
    // the expected name with a real space, in UTF-8.
    QTest::newRow("name in code page 936 with a space")
        << "qvod" << QByteArray("/play/qzqvod.php?s=1&h=2&f=%D6%D0%CE%C4+%C3%FB.rmvb") << 200
        << QStringList{"qvod://1|2|中文 名.rmvb|"} << QStringList{};
    // "%%" stands for one literal percent sign, so the "25" after it is plain text and the name
    // becomes "100%25.avi".
    QTest::newRow("percent sign written twice") << "qvod" << QByteArray("/play/qzqvod.php?s=1&h=2&f=100%%25.avi") << 200
                                                << QStringList{"qvod://1|2|100%25.avi|"} << QStringList{};
    // A bdhd address ends right after the name with no closing bar; the quote expected after the
    // name closes the attribute that holds the address.
    QTest::newRow("bdhd address has no closing bar")
        << "bdhd" << QByteArray("/play/qzbdhd.php?s=9&h=FF&f=a.rmvb") << 200
        << QStringList{"bdhd://9|FF|a.rmvb\"", "百度影音"} << QStringList{"bdhd://9|FF|a.rmvb|"};
    // Markup in the name may reach the page only as entities, never as a live tag.
    QTest::newRow("markup in the name") << "qvod"
                                        << QByteArray("/play/qzqvod.php?s=1&h=2&f=%3Cscript%3Ealert(1)%3C/script%3E")
                                        << 200 << QStringList{"&lt;script&gt;alert(1)&lt;/script&gt;"}
                                        << QStringList{"<script>"};
    // A quote in the hash is written as &quot;, so it cannot close the attribute it sits in.
    QTest::newRow("quote in the hash") << "qvod" << QByteArray("/play/qzqvod.php?s=1&h=AB%22%3E%3Cimg&f=a") << 200
                                       << QStringList{"AB&quot;&gt;&lt;img"} << QStringList{"\"><img"};
    // Web kinds read vid instead of s and h and build the site's embed address from it; each row
    // checks that site's address.
    QTest::newRow("youku embed") << "youku" << QByteArray("/play/qzyouku.php?vid=XNjA1&f=%C6%AC") << 200
                                 << QStringList{"https://player.youku.com/embed/XNjA1", "<h1>片</h1>"} << QStringList{};
    QTest::newRow("tudou embed") << "tudou" << QByteArray("/play/qztudou.php?vid=abc&f=a") << 200
                                 << QStringList{"https://www.tudou.com/programs/view/html5embed.action?code=abc"}
                                 << QStringList{};
    QTest::newRow("qiyi embed") << "qiyi" << QByteArray("/play/qzqiyi.php?vid=abc&f=a") << 200
                                << QStringList{"iqiyi.com", "vid=abc"} << QStringList{};
    QTest::newRow("letv embed") << "letv" << QByteArray("/play/qzletv.php?vid=123&f=a") << 200
                                << QStringList{"https://www.le.com/ptv/vplay/123.html"} << QStringList{};
    QTest::newRow("sohu embed") << "sohu" << QByteArray("/play/qzsohu.php?vid=123&f=a") << 200
                                << QStringList{"https://tv.sohu.com/s/sohuplayer/iplay.html?vid=123"} << QStringList{};
    QTest::newRow("56 embed") << "56" << QByteArray("/play/qz56.php?vid=MTIz&f=a") << 200
                              << QStringList{"https://www.56.com/iframe/MTIz"} << QStringList{};
    // The embed address is held in a data-embed attribute with a button text, and no iframe is
    // written until the player is asked for.
    QTest::newRow("site player waits to be asked for")
        << "youku" << QByteArray("/play/qzyouku.php?vid=XNjA1&f=a") << 200
        << QStringList{"data-embed=\"https://player.youku.com/embed/XNjA1\"", "载入优酷视频播放器"}
        << QStringList{"<iframe src="};
    // s is also shown as a size: 1610612736 bytes is 1.5 × 1073741824, printed as "1.50 GB", while
    // the address keeps the raw number.
    QTest::newRow("file size as people read it")
        << "qvod" << QByteArray("/play/qzqvod.php?s=1610612736&h=ABC&f=a") << 200
        << QStringList{"文件大小 1.50 GB", "qvod://1610612736|ABC|a|"} << QStringList{};
    // An s that is not a number is not refused; it is shown as sent, escaped, in place of a size.
    QTest::newRow("size that is no number stays as sent")
        << "bdhd" << QByteArray("/play/qzbdhd.php?s=1%3C2&h=ABC&f=a") << 200 << QStringList{"文件大小 1&lt;2"}
        << QStringList{"1<2"};
    // The video id is percent-encoded again into the path, so "../" and "?" stay encoded and
    // cannot leave the embed path.
    QTest::newRow("video id cannot leave the embed path")
        << "youku" << QByteArray("/play/qzyouku.php?vid=..%2F..%2Fevil%3Fx%3D%22&f=a") << 200
        << QStringList{"https://player.youku.com/embed/..%2F..%2Fevil%3Fx%3D%22"} << QStringList{"evil?x="};
    // When vid is missing, a web kind takes the id from h.
    QTest::newRow("web kind with the id as h")
        << "youku" << QByteArray("/play/qzyouku.php?h=XNjA1&f=a") << 200 << QStringList{"embed/XNjA1"} << QStringList{};
    // A broken escape, a missing name, a missing size or a missing video id each give 400, and no
    // player address appears in the body.
    QTest::newRow("broken escape in the name")
        << "qvod" << QByteArray("/play/qzqvod.php?s=1&h=2&f=a%G1") << 400 << QStringList{} << QStringList{"qvod://"};
    QTest::newRow("no name") << "youku" << QByteArray("/play/qzyouku.php?vid=1") << 400 << QStringList{}
                             << QStringList{"embed"};
    QTest::newRow("no size") << "qvod" << QByteArray("/play/qzqvod.php?h=2&f=a") << 400 << QStringList{}
                             << QStringList{"qvod://"};
    QTest::newRow("no video id") << "sohu" << QByteArray("/play/qzsohu.php?f=a") << 400 << QStringList{}
                                 << QStringList{"iplay"};
}

void TestPlayPage::render()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    const qz::server::PageReply reply = PlayPage::render(code.toStdString(), target.toStdString());
    QCOMPARE(reply.status, status);
    // Every reply, the 400 ones included, is an HTML page in UTF-8.
    QCOMPARE(QString::fromStdString(reply.contentType), QStringLiteral("text/html; charset=utf-8"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString body = utf8.decode(QByteArray::fromStdString(reply.body));
    // The body must decode as UTF-8 without error before any text is searched.
    QVERIFY(!utf8.hasError());
    QVERIFY(body.startsWith(QLatin1String("<!DOCTYPE html>")));
    // A failure message prints the text that was looked for together with the whole body.
    for (const QString& text : present)
        QVERIFY2(body.contains(text), qPrintable(text + QLatin1String(" missing from\n") + body));
    for (const QString& text : absent)
        QVERIFY2(!body.contains(text), qPrintable(text + QLatin1String(" present in\n") + body));
}

QTEST_GUILESS_MAIN(TestPlayPage)
#include "TestPlayPage.moc"
