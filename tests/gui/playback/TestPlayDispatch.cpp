// Play dispatch in the program's window stack against a real qzserver with its demo catalogue:
// the player start through the recording platform, the web player on the server's play pages,
// the history entry and the telling of the service from the results, the disc bag's plays that
// record and tell nothing, and replays from the watch history.
#include "PlaybackFixture.h"

#include "IniFile.h"
#include "ResourceRecord.h"
#include "ServerProcess.h"
#include "SourceKind.h"
#include "TextFile.h"
#include "TextForms.h"

#include "qzconfig.h"

#include <QListWidget>
#include <QTreeWidget>

using qz::PlayOrigin;
using qz::PlayRequest;
using qz::RecordingPlatform;
using qz::ServiceProxy;
using qz::test::PlaybackFixture;
using qz::test::ServerProcess;

namespace {

// The account each server test registers and signs in with; viewsOf keeps only the getView lines
// that begin with this user's name.
const QString kUser = QStringLiteral("player01");
const QString kPassword = QStringLiteral("secret01");

// Maps a parsed record to a PlayRequest in the order label, name, size, hash, actors. The label is
// the source kind's label found by the record's player type code, or empty when no kind has that
// code.
PlayRequest requestOf(const qz::ResourceRecord& record)
{
    const qz::SourceKind* kind = qz::SourceKind::byCode(record.playertype);
    return {kind ? kind->label : QString(), record.filename, record.filesize, record.filehash, record.dyzhuyan};
}

// The demo catalogue's rows for a title, as the results window lists them.
QList<PlayRequest> demoRows(const QString& keyword)
{
    // The search answer is split into lines, and the loop stops one short of the end, so the last
    // line is never parsed as a record. Lines that fail to parse are skipped.
    const QStringList lines = qz::SplitLines(ServiceProxy().search2(keyword, kUser, kPassword));
    QList<PlayRequest> rows;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (const std::optional<qz::ResourceRecord> record = qz::ResourceRecord::parse(lines[i]))
            rows << requestOf(*record);
    }
    return rows;
}

// Returns the first row in list order whose label matches. When none does it returns a default
// PlayRequest with an empty name, which callers test with row.name.isEmpty().
PlayRequest firstOfKind(const QList<PlayRequest>& rows, const QString& label)
{
    for (const PlayRequest& row : rows)
        if (row.label == label)
            return row;
    return {};
}

// What getView lists for the user: one line per telling.
QStringList viewsOf(const QString& user)
{
    // getView can answer lines for several users. Only lines starting with the user and "$$" are
    // kept, so "player01$$..." counts but a line for any other user does not.
    QStringList mine;
    for (const QString& line : qz::SplitLines(ServiceProxy().getView(user)))
        if (line.startsWith(user + QStringLiteral("$$")))
            mine << line;
    return mine;
}

// The command line the player sees: its switch and the quoted address after a space each.
QString parameterTextOf(const QStringList& arguments)
{
    return arguments.size() == 2 ? QStringLiteral(" ") + arguments[0] + QStringLiteral(" \"") + arguments[1] + '"'
                                 : QString();
}

}  // namespace

// Each test gets a fresh PlaybackFixture from init. Only the tests that need the service start a
// server, and cleanup waits out any running telling before both are torn down.
class TestPlayDispatch : public QObject {
    Q_OBJECT
    std::unique_ptr<PlaybackFixture> fx_;
    // Stays null in tests that never call startServerSignedIn. cleanup resets it after the
    // fixture.
    std::unique_ptr<ServerProcess> server_;

    // The server with its demo catalogue, our user signed in from here, its play hosts in use.
    void startServerSignedIn()
    {
        // The login reply must contain "成功". The hosts from getplayurl become the client's play
        // hosts, with the first one in use. The default play page host is pointed at this server's
        // /play, so plays that use the default host also load from it.
        server_ = std::make_unique<ServerProcess>();
        QVERIFY2(server_->start({QStringLiteral("--seed-demo")}), qPrintable(server_->errorText()));
        ServiceProxy proxy;
        proxy.userReg(kUser, kPassword, QStringLiteral("safecode01"), QString());
        QVERIFY(proxy.UserLogin(kUser, kPassword, QStringLiteral(QZ_CLIENT_VERSION)).contains(QStringLiteral("成功")));
        const QStringList hosts = qz::SplitLines(proxy.getplayurl());
        QVERIFY(!hosts.isEmpty());
        qz::clientState().setPlayHosts(hosts, hosts.first());
        qz::PlayAddress::setDefaultPlayPageHost(server_->baseUrl() + QStringLiteral("/play"));
    }

    // Builds the window stack signed in as kUser. It needs no running server, as the path and
    // caption tests show.
    void createWindows() { fx_->app.createSignedIn(kUser, kPassword); }

    // A play that tells the service leaves a telling worker. Waiting until TellingWorker() returns
    // null means the telling has finished before getView is read or the next play starts.
    void waitForTelling() { QTRY_VERIFY_WITH_TIMEOUT(!qz::TellingWorker(), qz::test::kServerWait); }

private slots:
    void init() { fx_ = std::make_unique<PlaybackFixture>(); }
    // A running telling is waited out first, so the fixture (whose destructor restarts the
    // personal collections and clears the test hooks) and the server are not torn down beneath it.
    void cleanup()
    {
        if (auto telling = qz::TellingWorker())
            QTRY_VERIFY_WITH_TIMEOUT(!telling->running(), qz::test::kServerWait);
        fx_.reset();
        server_.reset();
    }

    // In both first rows the output is the same whether the path comes from the system or from the
    // dialog. The Chinese-name row shows the player getting the raw name while the history stores
    // it form-encoded, with the space as '+'. The quote row keeps the whole name inside one quoted
    // address.
    void qvodStartsThePlayerInItsFolder_data()
    {
        QTest::addColumn<bool>("chosenInTheDialog");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parameterText");
        QTest::addColumn<QString>("storedPagePart");

        QTest::newRow("found by the system") << false << "x.rmvb"
                                             << R"( -qvodurl "qvod://123|ABC|x.rmvb|")"
                                             << "qvod[$$]s=123&h=ABC&f=x.rmvb";
        QTest::newRow("chosen in the dialog") << true << "x.rmvb"
                                              << R"( -qvodurl "qvod://123|ABC|x.rmvb|")"
                                              << "qvod[$$]s=123&h=ABC&f=x.rmvb";
        QTest::newRow("Chinese and a space, unencoded for the player")
            << false << "让子弹飞 x.rmvb"
            << R"( -qvodurl "qvod://123|ABC|让子弹飞 x.rmvb|")"
            << "qvod[$$]s=123&h=ABC&f=%C8%C3%D7%D3%B5%AF%B7%C9+x.rmvb";
        QTest::newRow("a quote in the name stays inside the one address")
            << false << R"(a" -x ".rmvb)"
            << R"( -qvodurl "qvod://123|ABC|a" -x ".rmvb|")"
            << "qvod[$$]s=123&h=ABC&f=a%22+-x+%22.rmvb";
    }

    // Two player files are made. In the dialog case the platform reports the other one, so a start
    // of `player` proves that the chooser's answer from Label4Click overrides what the system
    // finds.
    void qvodStartsThePlayerInItsFolder()
    {
        QFETCH(bool, chosenInTheDialog);
        QFETCH(QString, name);
        QFETCH(QString, parameterText);
        QFETCH(QString, storedPagePart);
        const QString player = fx_->makeFile(QStringLiteral("Qvod Player/QvodPlayer.exe"));
        const QString other = fx_->makeFile(QStringLiteral("elsewhere/QvodPlayer.exe"));
        createWindows();
        if (chosenInTheDialog) {
            // The dialog's choice counts at once, even before the dialog is closed.
            fx_->app.platform.SetQvodPlayerPath(other);
            qz::TForm19::setFileChooserForTesting([player](QWidget*) { return std::optional<QString>(player); });
            qz::test::form<qz::TForm19>()->Label4Click();
        } else {
            fx_->app.platform.SetQvodPlayerPath(player);
        }

        // The PlayRequest fields in order: label, name, size "123", hash "ABC", and no actors.
        // This is the same order requestOf fills.
        qz::PlayResource({QStringLiteral("快播高清"), name, QStringLiteral("123"), QStringLiteral("ABC"), QString()},
                         PlayOrigin::Results);

        const auto starts = fx_->starts();
        QCOMPARE(starts.size(), 1);
        // Exactly one start is expected: at the chosen player, with its own folder as the working
        // folder, and with neither the web player nor the path dialog left showing.
        QCOMPARE(starts[0].target, player);
        QCOMPARE(parameterTextOf(starts[0].arguments), parameterText);
        QCOMPARE(starts[0].workingFolder, QFileInfo(player).absolutePath());
        QVERIFY(!qz::test::form<qz::TForm13>()->isVisible());
        QVERIFY(!qz::test::form<qz::TForm19>()->isVisible());
        const QStringList entries = PlaybackFixture::historyEntries();
        QCOMPARE(entries.size(), 1);
        // There are no actors, so nothing stands between " ||" and the arrow. The stored part
        // after it is the form-encoded query shown in the data.
        QVERIFY2(entries[0].endsWith(name + QStringLiteral(" ||---------->") + storedPagePart), qPrintable(entries[0]));
    }

    // In one row no path is known at all. In the other, qvodset.ini names a player file that is
    // never created.
    void missingPlayerOpensThePathDialogAfterTheEntry_data()
    {
        QTest::addColumn<QString>("chosenPath");
        QTest::newRow("nothing chosen, nothing found") << QString();
        QTest::newRow("chosen file gone") << QStringLiteral("gone/QvodPlayer.exe");
    }

    void missingPlayerOpensThePathDialogAfterTheEntry()
    {
        QFETCH(QString, chosenPath);
        if (!chosenPath.isEmpty()) {
            // The settings file is removed first and then written with only a qvod/path key, which
            // points at the missing file.
            QDir(fx_->app.path(QStringLiteral("set"))).remove(QStringLiteral("qvodset.ini"));
            qz::IniFile(fx_->app.path(QStringLiteral("set/qvodset.ini")))
                .writeString(u"qvod", u"path", fx_->app.path(chosenPath));
        }
        createWindows();
        qz::PlayResource({QStringLiteral("快播高清"), QStringLiteral("x.rmvb"), QStringLiteral("1"),
                          QStringLiteral("2"), QString()},
                         PlayOrigin::Results);
        // The path dialog opens with its Panel1 showing, and no player starts. The history entry
        // has still been written, one of it.
        qz::TForm19* dialog = qz::test::form<qz::TForm19>();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("Panel1"))->isVisibleTo(dialog));
        QVERIFY(fx_->starts().isEmpty());
        QCOMPARE(PlaybackFixture::historyEntries().size(), 1);
    }

    // The page code is the part of the play page name that follows "/qz". For example, bdhd gives
    // "/qzbdhd.php?".
    void demoPlaysShowTheirPageInTheWebPlayer_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pageCode");
        QTest::newRow("BDHD") << QStringLiteral("百度影音") << QStringLiteral("bdhd");
        QTest::newRow("Youku") << QStringLiteral("优酷视频") << QStringLiteral("youku");
        QTest::newRow("Tudou") << QStringLiteral("土豆视频") << QStringLiteral("tudou");
    }

    void demoPlaysShowTheirPageInTheWebPlayer()
    {
        QFETCH(QString, label);
        QFETCH(QString, pageCode);
        startServerSignedIn();
        createWindows();
        // The row comes from the server's demo catalogue, so its name, hash and actors are the
        // server's own. The check after it fails the test if the title has no row of this kind.
        const PlayRequest row = firstOfKind(demoRows(QStringLiteral("让子弹飞")), label);
        QVERIFY2(!row.name.isEmpty(), "the demo catalogue has this kind for the title");

        qz::PlayResource(row, PlayOrigin::Results);

        qz::TForm13* player = qz::test::form<qz::TForm13>();
        QVERIFY(player->isVisible());
        QVERIFY(player->isMaximized());
        QCOMPARE(player->windowTitle(), QStringLiteral("正在播放:") + row.name);
        const QString page = player->webView()->url().toString(QUrl::FullyEncoded);
        // The page is on the host in use (the first host from getplayurl) and carries the name
        // form-encoded after "&f=". The page's h1 heading is expected to equal the name.
        QVERIFY2(page.startsWith(qz::clientState().playHost() + QStringLiteral("/qz") + pageCode
                                 + QStringLiteral(".php?")),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("&f=") + qz::FormEncode(row.name)));
        QCOMPARE(qz::test::headingOf(player->webView()), row.name);
        QVERIFY(fx_->starts().isEmpty());
        waitForTelling();
    }

    // Playing the same row twice leaves one history entry but two tellings on the service.
    void samePlayTwiceOneEntryTwoTellings()
    {
        startServerSignedIn();
        createWindows();
        const PlayRequest row = firstOfKind(demoRows(QStringLiteral("让子弹飞")), QStringLiteral("优酷视频"));
        QVERIFY(!row.name.isEmpty());

        qz::PlayResource(row, PlayOrigin::Results);
        // Waiting here lets the first telling finish before the second play starts.
        waitForTelling();
        qz::PlayResource(row, PlayOrigin::Results);
        waitForTelling();

        QCOMPARE(PlaybackFixture::historyEntries().size(), 1);
        const QStringList views = viewsOf(kUser);
        QCOMPARE(views.size(), 2);
        const QString page = qz::test::form<qz::TForm13>()->webView()->url().toString(QUrl::FullyEncoded);
        for (const QString& view : views) {
            // Each view line splits on "$$". Its first five fields must be the user, the name, the
            // page URL the web player shows, the label and the actors.
            const QStringList fields = view.split(QStringLiteral("$$"));
            QCOMPARE(fields.mid(0, 5), QStringList({kUser, row.name, page, row.label, row.actors}));
        }
    }

    void failedTellingSaysSoInTheResultsCaption()
    {
        // No service: the proxy's default address is a closed port.
        createWindows();
        // With no play hosts and no host in use, the play falls back to the fallback address
        // checked below.
        qz::clientState().setPlayHosts({}, QString());
        qz::PlayResource({QStringLiteral("优酷视频"), QStringLiteral("片"), QStringLiteral("90:00"),
                          QStringLiteral("XNjA1"), QString()},
                         PlayOrigin::Results);
        // The telling fails, and the results window's caption becomes the busy text. The wait
        // lasts up to kServerWait.
        QTRY_COMPARE_WITH_TIMEOUT(qz::test::form<qz::TForm2>()->windowTitle(),
                                  QStringLiteral("服务器繁忙,请稍后重试。"), qz::test::kServerWait);
        // The play itself went on, to the service host's fallback page.
        QVERIFY(qz::test::form<qz::TForm13>()->isVisible());
        QVERIFY(qz::test::form<qz::TForm13>()->webView()->url().toString().startsWith(
            QStringLiteral("http://127.0.0.1/play/qzyouku.php?")));
        // The failed telling does not stop the history entry from being written.
        QCOMPARE(PlaybackFixture::historyEntries().size(), 1);
    }

    // hostChosen decides whether a host in use is set before the bag play. The labels cover a web
    // kind, a peer-to-peer kind shown on a page, and the kind that starts the player.
    void discBagPlaysWithoutHistoryOrTelling_data()
    {
        QTest::addColumn<bool>("hostChosen");
        QTest::addColumn<QString>("label");
        QTest::newRow("web kind, the host in use") << true << QStringLiteral("优酷视频");
        QTest::newRow("web kind, the default host") << false << QStringLiteral("优酷视频");
        QTest::newRow("peer-to-peer kind on its page") << true << QStringLiteral("百度影音");
        QTest::newRow("QVOD starts the player") << true << QStringLiteral("快播高清");
    }

    void discBagPlaysWithoutHistoryOrTelling()
    {
        QFETCH(bool, hostChosen);
        QFETCH(QString, label);
        startServerSignedIn();
        const PlayRequest row = firstOfKind(demoRows(QStringLiteral("让子弹飞")), label);
        QVERIFY(!row.name.isEmpty());
        const QString player = fx_->makeFile(QStringLiteral("qvod/QvodPlayer.exe"));
        fx_->app.platform.SetQvodPlayerPath(player);
        createWindows();
        // A results play would draw the first of these two; the bag keeps the one in use.
        const QString inUse = server_->baseUrl() + QStringLiteral("/play/");
        if (hostChosen)
            qz::clientState().setPlayHosts({server_->baseUrl() + QStringLiteral("/play"), inUse}, inUse);
        else
            qz::clientState().setPlayHosts({}, QString());
        // The bag entry's fields are name, size, hash, label, actors, and the title the row was
        // found under.
        qz::personalCollections().addToBag(
            {qz::BagEntry{row.name, row.size, row.hash, row.label, row.actors, QStringLiteral("让子弹飞")}});

        qz::TForm12* bag = qz::test::form<qz::TForm12>();
        bag->show();
        QVERIFY(QTest::qWaitForWindowExposed(bag));
        auto* list = bag->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        qz::test::doubleClickRow(list, list->visualItemRect(list->item(0)));

        QVERIFY(PlaybackFixture::historyEntries().isEmpty());
        QVERIFY(!qz::TellingWorker());
        // A bag play leaves the host in use as it was: inUse, or empty when none was set.
        QCOMPARE(qz::clientState().playHost(), hostChosen ? inUse : QString());
        if (label == QStringLiteral("快播高清")) {
            QCOMPARE(fx_->starts().size(), 1);
            QCOMPARE(fx_->starts()[0].arguments.value(1),
                     QStringLiteral("qvod://") + row.size + '|' + row.hash + '|' + row.name + '|');
        } else {
            qz::TForm13* web = qz::test::form<qz::TForm13>();
            QVERIFY(web->isVisible() && web->isMaximized());
            QCOMPARE(web->windowTitle(), QStringLiteral("正在播放:") + row.name);
            const QString base = hostChosen ? inUse : server_->baseUrl() + QStringLiteral("/play");
            QVERIFY2(web->webView()->url().toString().startsWith(base + QStringLiteral("/qz")),
                     qPrintable(web->webView()->url().toString()));
            QVERIFY(fx_->starts().isEmpty());
        }
        QVERIFY(viewsOf(kUser).isEmpty());
    }

    // Each entry is a time, "观看:", the name, " ||" with optional "主演:" and actors, then
    // "---------->", the kind, "[$$]" and a query. The last row's "%G1" is not a valid escape, so
    // nothing at all is expected to happen.
    void replayFromTheHistory_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("playerAddress");  // empty: none started
        QTest::addColumn<QString>("pagePath");       // empty: no page shown
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");

        QTest::newRow("QVOD entry starts the player with the decoded name")
            << "20:01:02观看:中 x.rmvb ||---------->qvod[$$]s=123&h=ABC&f=%D6%D0+x.rmvb"
            << "qvod://123|ABC|中 x.rmvb|" << QString() << QString() << QString();
        QTest::newRow("web entry opens its page on the default host")
            << "20:01:02观看:片名 ||主演:演员---------->youku[$$]vid=XNjA1&f=%C6%AC" << QString()
            << "/qzyouku.php?vid=XNjA1&f=%C6%AC"
            << "正在播放:片名"
            << "片";
        QTest::newRow("BDHD entry is a web page too")
            << "20:01:02观看:b ||---------->bdhd[$$]s=9&h=FF&f=a.mkv" << QString() << "/qzbdhd.php?s=9&h=FF&f=a.mkv"
            << "正在播放:b"
            << "a.mkv";
        QTest::newRow("undecodable name abandons silently")
            << "20:01:02观看:x ||---------->qvod[$$]s=1&h=2&f=a%G1" << QString() << QString() << QString() << QString();
    }

    void replayFromTheHistory()
    {
        QFETCH(QString, entry);
        QFETCH(QString, playerAddress);
        QFETCH(QString, pagePath);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        startServerSignedIn();
        // The history file holds a day heading line, then the entry after a tab. Both lines end in
        // CRLF, and the text is encoded as Ansi.
        fx_->app.platform.SetQvodPlayerPath(fx_->makeFile(QStringLiteral("qvod/QvodPlayer.exe")));
        fx_->makeFile(QStringLiteral("set/v_record.ini"),
                      qz::TextFile::encode(QStringLiteral("2012年05月07日观看记录\r\n\t") + entry
                                               + QStringLiteral("\r\n"),
                                           qz::TextEncoding::Ansi));
        createWindows();
        // Replay never uses the host of the results' plays.
        qz::clientState().setPlayHosts({QStringLiteral("http://elsewhere/play")},
                                       QStringLiteral("http://elsewhere/play"));

        qz::TForm18* history = qz::test::form<qz::TForm18>();
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        auto* tree = history->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        // A day node only opens and closes.
        tree->setCurrentItem(tree->topLevelItem(0));
        history->TreeView1DblClick();
        QVERIFY(fx_->starts().isEmpty() && !qz::test::form<qz::TForm13>()->isVisible());

        // The entry is the first child of the one day node.
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
        tree->setCurrentItem(item);
        qz::test::doubleClickRow(tree, tree->visualItemRect(item));

        const auto starts = fx_->starts();
        // At most one start is expected, with "-qvodurl" and the address with the name decoded.
        // The web window is shown only for rows that have a page.
        QCOMPARE(starts.size(), playerAddress.isEmpty() ? 0 : 1);
        if (!playerAddress.isEmpty())
            QCOMPARE(starts[0].arguments, QStringList({QStringLiteral("-qvodurl"), playerAddress}));
        qz::TForm13* web = qz::test::form<qz::TForm13>();
        QCOMPARE(web->isVisible(), !pagePath.isEmpty());
        QVERIFY(!qz::test::form<qz::TForm19>()->isVisible());
        if (!pagePath.isEmpty()) {
            QVERIFY(web->isMaximized());
            QCOMPARE(web->windowTitle(), caption);
            QCOMPARE(web->webView()->url().toString(QUrl::FullyEncoded),
                     server_->baseUrl() + QStringLiteral("/play") + pagePath);
            QCOMPARE(qz::test::headingOf(web->webView()), heading);
        }
        QVERIFY(!qz::TellingWorker());
        // The history still holds exactly the one entry, so a replay adds none.
        QCOMPARE(PlaybackFixture::historyEntries(), QStringList{entry});
    }
};

QTEST_MAIN(TestPlayDispatch)
#include "TestPlayDispatch.moc"
