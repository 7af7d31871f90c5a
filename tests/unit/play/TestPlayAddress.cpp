/*
 * Tests PlayAddress, which turns a PlayRequest into a page address on a play host, may start
 * QvodPlayer for qvod items, and rebuilds addresses from history. The request fields are label,
 * name, size, hash and actors. A Plan carries the kind, page address, caption and optional
 * QvodAddress; QvodPlayerStart turns a QvodAddress into a program, its arguments and a working
 * folder. Host choice depends on ClientState: results draw from the play-host list and update the
 * chosen host, while the bag keeps it. If no host is chosen, results fall back to the service host
 * and the bag to the configured default. WatchHistory entries store a page part that
 * fromStoredPagePart turns back into the same address.
 */
#include "ClientState.h"
#include "PlayAddress.h"
#include "ProgramConfig.h"
#include "QvodPlayerStart.h"
#include "ServiceProxy.h"
#include "WatchHistory.h"

#include <QDateTime>
#include <QSet>
#include <QTest>
#include <QUrl>

using qz::ClientState;
using qz::PlayAddress;
using qz::PlayRequest;
using qz::QvodAddress;
using qz::QvodPlayerStart;

namespace {

// Each page address is this base followed by "/qz<kind>.php?" and a query.
const QString kBase = QStringLiteral("http://play.example.com:8080/p");

// "让子弹飞 国语.rmvb" through code page 936, a space as "+".
const QString kChineseName = QStringLiteral("让子弹飞 国语.rmvb");
const QString kChineseEncoded = QStringLiteral("%C8%C3%D7%D3%B5%AF%B7%C9+%B9%FA%D3%EF.rmvb");

}  // namespace

class TestPlayAddress : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function, putting the process-wide default host and
    // program configuration back so tests do not depend on order.
    void cleanup()
    {
        PlayAddress::setDefaultPlayPageHost({});
        qz::applyProgramConfig(qz::ProgramConfig::buildDefaults());
    }

    void pageAddressOfEachKind_data();
    void pageAddressOfEachKind();
    void planStartsThePlayerOnlyForQvod_data();
    void planStartsThePlayerOnlyForQvod();

    void drawNeverTakesTheLastOfSeveralLines_data();
    void drawNeverTakesTheLastOfSeveralLines();
    void resultsDrawAgainOrFallBack_data();
    void resultsDrawAgainOrFallBack();
    void bagKeepsTheChosenHostOrTakesTheDefault_data();
    void bagKeepsTheChosenHostOrTakesTheDefault();
    void defaultHostComesFromTheRunsConfiguration();
    void fallbackIsPlayOnTheServiceHostsWebPort_data();
    void fallbackIsPlayOnTheServiceHostsWebPort();

    void qvodPlayerStart_data();
    void qvodPlayerStart();

    void replayAddressFromStoredPagePart_data();
    void replayAddressFromStoredPagePart();
    void qvodAddressOfPage_data();
    void qvodAddressOfPage();
    void historyEntryReplaysToThePlayedAddress_data();
    void historyEntryReplaysToThePlayedAddress();
};

void TestPlayAddress::pageAddressOfEachKind_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("expected");

    // qvod and bdhd pages take s=size&h=hash&f=name; the other kinds take vid=hash&f=name and drop
    // the size. In the name, a space becomes "+" and reserved characters are escaped, for example
    // "l~v" becomes "l%7Ev" and "s&h" becomes "s%26h".
    QTest::newRow("qvod") << "快播高清"
                          << "x.rmvb"
                          << "123"
                          << "ABC" << kBase + "/qzqvod.php?s=123&h=ABC&f=x.rmvb";
    QTest::newRow("qvod chinese and space")
        << "快播高清" << kChineseName << "734003200"
        << "9F3AB2" << kBase + "/qzqvod.php?s=734003200&h=9F3AB2&f=" + kChineseEncoded;
    QTest::newRow("bdhd") << "百度影音" << kChineseName << "1024"
                          << "d41d8cd98f" << kBase + "/qzbdhd.php?s=1024&h=d41d8cd98f&f=" + kChineseEncoded;
    QTest::newRow("youku") << "优酷视频"
                           << "优酷 视频"
                           << "92:03"
                           << "XMzY4NjE2" << kBase + "/qzyouku.php?vid=XMzY4NjE2&f=%D3%C5%BF%E1+%CA%D3%C6%B5";
    QTest::newRow("tudou") << "土豆视频"
                           << "a b"
                           << "10:00"
                           << "t1" << kBase + "/qztudou.php?vid=t1&f=a+b";
    QTest::newRow("qiyi") << "奇艺高清"
                          << "q"
                          << "1:00"
                          << "abc123" << kBase + "/qzqiyi.php?vid=abc123&f=q";
    QTest::newRow("letv") << "乐视高清"
                          << "l~v"
                          << ""
                          << "1500" << kBase + "/qzletv.php?vid=1500&f=l%7Ev";
    QTest::newRow("sohu") << "搜狐视频"
                          << "s&h"
                          << "2:00"
                          << "88" << kBase + "/qzsohu.php?vid=88&f=s%26h";
    QTest::newRow("56") << "56视频"
                        << "a/b=c"
                        << "3:00"
                        << "MTIz" << kBase + "/qz56.php?vid=MTIz&f=a%2Fb%3Dc";
}

void TestPlayAddress::pageAddressOfEachKind()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, hash);
    QFETCH(QString, expected);

    // The fifth field, actors, never appears in the page address.
    const PlayAddress::Plan plan = PlayAddress::plan(kBase, {label, name, size, hash, QStringLiteral("演员")});
    QVERIFY(plan.kind);
    QCOMPARE(plan.pageAddress, expected);
    // The caption is a fixed prefix plus the name, left unencoded.
    QCOMPARE(plan.caption, "正在播放:" + name);
}

void TestPlayAddress::planStartsThePlayerOnlyForQvod_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("qvodAddress");  // empty: the web player plays it

    QTest::newRow("qvod") << "快播高清" << true << "qvod://123|ABC|让子弹飞 国语.rmvb|";
    QTest::newRow("bdhd goes to the web player") << "百度影音" << true << "";
    QTest::newRow("web kind") << "优酷视频" << true << "";
    // Labels must match exactly; a kind code or a shortened label gives a null kind and an empty
    // page address, but the caption is still filled.
    QTest::newRow("kind code is not a label") << "QVOD" << false << "";
    QTest::newRow("unknown label") << "快播" << false << "";
}

void TestPlayAddress::planStartsThePlayerOnlyForQvod()
{
    QFETCH(QString, label);
    QFETCH(bool, known);
    QFETCH(QString, qvodAddress);

    const PlayAddress::Plan plan = PlayAddress::plan(kBase, {label, kChineseName, "123", "ABC", ""});
    QCOMPARE(plan.kind != nullptr, known);
    QCOMPARE(plan.pageAddress.isEmpty(), !known);
    QCOMPARE(plan.startsPlayer(), !qvodAddress.isEmpty());
    if (plan.startsPlayer())
        QCOMPARE(plan.qvodAddress->toString(), qvodAddress);
    QCOMPARE(plan.caption, "正在播放:" + kChineseName);
}

void TestPlayAddress::drawNeverTakesTheLastOfSeveralLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qsizetype>>("possible");

    // With n lines the draw gives -1 for none, 0 for one and two lines, and 0 to n-2 from three
    // lines up, so the last line is never drawn once there are several.
    QTest::newRow("none") << 0 << QList<qsizetype>{-1};
    QTest::newRow("one line is taken") << 1 << QList<qsizetype>{0};
    QTest::newRow("two lines: always the first") << 2 << QList<qsizetype>{0};
    QTest::newRow("three lines") << 3 << QList<qsizetype>{0, 1};
    QTest::newRow("five lines") << 5 << QList<qsizetype>{0, 1, 2, 3};
}

void TestPlayAddress::drawNeverTakesTheLastOfSeveralLines()
{
    QFETCH(int, count);
    QFETCH(QList<qsizetype>, possible);

    // A fixed seed makes the 400 draws repeat exactly, and the set of results must equal the
    // allowed indices, each one seen.
    QRandomGenerator random(20120507);
    QSet<qsizetype> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(PlayAddress::drawIndex(count, random));
    QCOMPARE(seen, QSet<qsizetype>(possible.cbegin(), possible.cend()));
}

void TestPlayAddress::resultsDrawAgainOrFallBack_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("possible");

    const QStringList three{"http://a/p", "http://b/p", "http://c/p"};
    // An empty or blank host falls back to the service host's "/play" on the default web port,
    // dropping port 8099.
    QTest::newRow("no host: the service host's /play") << three << "" << QStringList{"http://10.1.2.3/play"};
    QTest::newRow("blank host counts as none") << three << " \t" << QStringList{"http://10.1.2.3/play"};
    QTest::newRow("drawn again, never the last") << three << "http://c/p" << QStringList{"http://a/p", "http://b/p"};
    QTest::newRow("two lines: the first")
        << QStringList{"http://a/p", "http://b/p"} << "http://a/p" << QStringList{"http://a/p"};
    // A single line is returned as stored, surrounding spaces included.
    QTest::newRow("one line") << QStringList{" http://only/p "} << "x" << QStringList{" http://only/p "};
}

void TestPlayAddress::resultsDrawAgainOrFallBack()
{
    QFETCH(QStringList, list);
    QFETCH(QString, host);
    QFETCH(QStringList, possible);

    // The fallback follows the service host that proxies use.
    const qz::ServiceAddress saved = qz::ServiceProxy::defaultAddress();
    // The service address is process-wide, so it is saved, replaced for the fallback rows and
    // restored at the end.
    qz::ServiceProxy::setDefaultAddress({QStringLiteral("10.1.2.3"), 8099});
    ClientState state;
    state.setPlayHosts(list, host);
    QRandomGenerator random(7);
    for (int i = 0; i < 100; ++i) {
        const QString base = PlayAddress::baseForResults(state, random);
        QVERIFY2(possible.contains(base), qPrintable(base));
        const bool fellBack = host.trimmed().isEmpty();
        // Drawing also stores the drawn base as the chosen host; on fallback the given host stays
        // as it was.
        QCOMPARE(state.playHost(), fellBack ? host : base);
    }
    qz::ServiceProxy::setDefaultAddress(saved);
}

void TestPlayAddress::bagKeepsTheChosenHostOrTakesTheDefault_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");

    // baseForBag never draws: a non-blank host is returned untouched, leading space included; a
    // blank one gives the default host without its trailing slash, and the chosen host is left as
    // it was.
    QTest::newRow("chosen host unchanged") << " http://b/p"
                                           << "http://default/play"
                                           << " http://b/p";
    QTest::newRow("no host: the default") << ""
                                          << "http://default/play"
                                          << "http://default/play";
    QTest::newRow("blank host: the default") << "  "
                                             << "http://default/play/"
                                             << "http://default/play";
}

void TestPlayAddress::bagKeepsTheChosenHostOrTakesTheDefault()
{
    QFETCH(QString, host);
    QFETCH(QString, configured);
    QFETCH(QString, expected);

    PlayAddress::setDefaultPlayPageHost(configured);
    ClientState state;
    state.setPlayHosts({"http://a/p", "http://b/p", "http://c/p"}, host);
    QCOMPARE(PlayAddress::baseForBag(state), expected);
    QCOMPARE(state.playHost(), host);
}

void TestPlayAddress::defaultHostComesFromTheRunsConfiguration()
{
    qz::ProgramConfig config = qz::ProgramConfig::buildDefaults();
    config.playPageHost = QStringLiteral("https://play.example/p/");
    qz::applyProgramConfig(config);
    // Applying the configuration strips the trailing slash from the host.
    QCOMPARE(PlayAddress::defaultPlayPageHost(), QStringLiteral("https://play.example/p"));

    // A test's own host still wins.
    PlayAddress::setDefaultPlayPageHost(QStringLiteral("http://test.example/play"));
    QCOMPARE(PlayAddress::defaultPlayPageHost(), QStringLiteral("http://test.example/play"));
}

void TestPlayAddress::fallbackIsPlayOnTheServiceHostsWebPort_data()
{
    QTest::addColumn<QString>("serviceHost");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name") << "qz.example.com"
                          << "http://qz.example.com/play";
    QTest::newRow("IPv4") << "127.0.0.1"
                          << "http://127.0.0.1/play";
    QTest::newRow("IPv6 gets brackets") << "::1"
                                        << "http://[::1]/play";
}

void TestPlayAddress::fallbackIsPlayOnTheServiceHostsWebPort()
{
    QFETCH(QString, serviceHost);
    QFETCH(QString, expected);
    QCOMPARE(PlayAddress::fallbackBase(serviceHost), expected);
    const QUrl url(expected);
    // port(80) returns the fallback 80 only when the address names no port, so this confirms none
    // was written.
    QCOMPARE(url.port(80), 80);
}

void TestPlayAddress::qvodPlayerStart_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parameterText");
    QTest::addColumn<QString>("workingFolder");

    // parameterText is a leading space, "-qvodurl" and the address in double quotes; the working
    // folder is the player's own folder.
    QTest::newRow("plain") << "/opt/qvod/QvodPlayer.exe"
                           << "x.rmvb"
                           << " -qvodurl \"qvod://123|ABC|x.rmvb|\""
                           << "/opt/qvod";
    QTest::newRow("chinese and space stay unencoded")
        << "/home/u/快播/QvodPlayer" << kChineseName << " -qvodurl \"qvod://123|ABC|" + kChineseName + "|\""
        << "/home/u/快播";
    // The quote is not escaped in parameterText, but in the arguments list the whole address stays
    // one element.
    QTest::newRow("a quote in the name stays inside the one argument") << "/usr/bin/qvod"
                                                                       << "a\" -evil \"b"
                                                                       << " -qvodurl \"qvod://123|ABC|a\" -evil \"b|\""
                                                                       << "/usr/bin";
}

void TestPlayAddress::qvodPlayerStart()
{
    QFETCH(QString, player);
    QFETCH(QString, name);
    QFETCH(QString, parameterText);
    QFETCH(QString, workingFolder);

    const QvodAddress address{"123", "ABC", name};
    QCOMPARE(QvodPlayerStart::parameterText(address), parameterText);
    const QvodPlayerStart start = QvodPlayerStart::of(player, address);
    QCOMPARE(start.program, player);
    QCOMPARE(start.arguments, (QStringList{"-qvodurl", "qvod://123|ABC|" + name + "|"}));
    QCOMPARE(start.workingFolder, workingFolder);
}

void TestPlayAddress::replayAddressFromStoredPagePart_data()
{
    QTest::addColumn<QString>("pagePart");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("qvod");

    // A stored part is "<kind>[$$]<query>"; it is rebuilt as default host + "/qz" + kind + ".php?"
    // + query.
    QTest::newRow("qvod") << "qvod[$$]s=123&h=ABC&f=x.rmvb"
                          << "http://default/play/qzqvod.php?s=123&h=ABC&f=x.rmvb" << true;
    QTest::newRow("web") << "youku[$$]vid=XM1&f=%D3%C5%BF%E1"
                         << "http://default/play/qzyouku.php?vid=XM1&f=%D3%C5%BF%E1" << false;
    QTest::newRow("bdhd is not qvod") << "bdhd[$$]s=1&h=2&f=n"
                                      << "http://default/play/qzbdhd.php?s=1&h=2&f=n" << false;
    // Every "[$$]" is replaced, so "a[$$]b" becomes "a.php?b".
    QTest::newRow("every mark goes back") << "letv[$$]vid=1&f=a[$$]b"
                                          << "http://default/play/qzletv.php?vid=1&f=a.php?b" << false;
    // When ".php" already comes before the mark, it is not doubled.
    QTest::newRow("mark kept after .php, as older files have it")
        << "qvod.php[$$]s=1&h=2&f=n"
        << "http://default/play/qzqvod.php?s=1&h=2&f=n" << true;
    // An empty part gives the default host with a bare "/qz".
    QTest::newRow("no stored part: the bare /qz") << ""
                                                  << "http://default/play/qz" << false;
}

void TestPlayAddress::replayAddressFromStoredPagePart()
{
    QFETCH(QString, pagePart);
    QFETCH(QString, address);
    QFETCH(bool, qvod);

    PlayAddress::setDefaultPlayPageHost(QStringLiteral("http://default/play"));
    const QString built = PlayAddress::fromStoredPagePart(pagePart);
    QCOMPARE(built, address);
    // holdsQvodPage is true only for a qzqvod.php page, even though bdhd uses the same query form.
    QCOMPARE(PlayAddress::holdsQvodPage(built), qvod);
}

void TestPlayAddress::qvodAddressOfPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QString>("qvodAddress");

    // s and h are taken as they are and f is percent-decoded, with lowercase hex accepted; an
    // invalid escape such as "%of" or a trailing "%" gives no address at all.
    QTest::newRow("plain") << "http://h/qzqvod.php?s=123&h=ABC&f=x.rmvb" << true << "qvod://123|ABC|x.rmvb|";
    QTest::newRow("encoded chinese name")
        << "http://h/qzqvod.php?s=9&h=F0&f=" + kChineseEncoded << true << "qvod://9|F0|" + kChineseName + "|";
    QTest::newRow("lowercase hex decodes too") << "http://h/qzqvod.php?s=1&h=2&f=%c8%c3" << true << "qvod://1|2|让|";
    QTest::newRow("bad escape") << "http://h/qzqvod.php?s=1&h=2&f=50%off.rmvb" << false << "";
    QTest::newRow("percent at the end") << "http://h/qzqvod.php?s=1&h=2&f=x%" << false << "";
}

void TestPlayAddress::qvodAddressOfPage()
{
    QFETCH(QString, address);
    QFETCH(bool, decodes);
    QFETCH(QString, qvodAddress);

    const std::optional<QvodAddress> found = PlayAddress::qvodAddressOfPage(address);
    QCOMPARE(found.has_value(), decodes);
    if (found)
        QCOMPARE(found->toString(), qvodAddress);
}

void TestPlayAddress::historyEntryReplaysToThePlayedAddress_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("actors");

    QTest::newRow("qvod with actors") << "快播高清" << kChineseName << "姜文";
    QTest::newRow("web without actors") << "优酷视频"
                                        << "优酷 视频"
                                        << "";
    QTest::newRow("bdhd") << "百度影音"
                          << "b.rmvb"
                          << "x";
}

// A play recorded from the results replays, from the history, on the default host
// to the same page and, for QVOD, to the same player address.
void TestPlayAddress::historyEntryReplaysToThePlayedAddress()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, actors);

    // The replay uses this same host, so the stored part must rebuild the played address byte for
    // byte.
    const QString defaultHost = QStringLiteral("http://default:8099/play");
    PlayAddress::setDefaultPlayPageHost(defaultHost);
    const PlayRequest request{label, name, "734003200", "9F3AB2", actors};
    const PlayAddress::Plan played = PlayAddress::plan(defaultHost, request);

    qz::WatchHistory history(QString{});
    const auto added = history.AddEntry(name, actors, played.pageAddress,
                                        QDateTime(QDate(2012, 5, 7), QTime(21, 4, 5)));
    // AddEntry reports whether the entry was added and gives back the entry text that the history
    // stores.
    QVERIFY(added.added);

    // Round trip: the entry text yields the stored page part, which is rebuilt on the default
    // host.
    const QString replayed = PlayAddress::fromStoredPagePart(qz::WatchHistory::storedPagePart(added.entryText));
    QCOMPARE(replayed, played.pageAddress);
    QCOMPARE(qz::WatchHistory::titleOf(added.entryText), name);
    // Whether the replayed page is a qvod page must match whether the original plan started the
    // player.
    QCOMPARE(PlayAddress::holdsQvodPage(replayed), played.startsPlayer());
    if (played.startsPlayer()) {
        const std::optional<QvodAddress> qvod = PlayAddress::qvodAddressOfPage(replayed);
        QVERIFY(qvod);
        // Decoding the encoded name from the replayed address must give back the plan's own
        // QvodAddress, so encoding and decoding agree.
        QCOMPARE(*qvod, *played.qvodAddress);
    }
}

// No widgets are used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestPlayAddress)
#include "TestPlayAddress.moc"
