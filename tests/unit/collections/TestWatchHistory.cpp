/*
 * Tests WatchHistory, a tree of day nodes whose children are viewing entries, kept as an indented
 * outline in v_record.ini, together with HistoryOutline, which turns lines into nested nodes and
 * back. Entries are added through AddEntry at fixed clock times from at(), and the resulting tree
 * is compared as the outline text that HistoryOutline::write produces, tabs and CR LF included.
 * File tests write raw bytes, call Load, then Save, and compare the bytes that reach the disk,
 * including the encoding the history picks. The disk tests use the small file system from
 * TestFiles.h and expect a refused Save to leave the old file and no other file behind.
 */
#include "HistoryOutline.h"
#include "WatchHistory.h"

#include "AnsiCodec.h"
#include "TextFile.h"
#include "TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

using qz::HistoryNode;
using qz::HistoryOutline;
using qz::TextEncoding;
using qz::TextFile;
using qz::WatchHistory;

using qz::test::holdsOnly;
using qz::test::readBytes;
using qz::test::SmallFilesystem;
using qz::test::writeBytes;

namespace {

// A time on a given day of one fixed month and year, so day texts differ only by day.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2012, 5, day), QTime(hour, minute, second));
}

// Two play-page addresses; the entry body takes the word between /qz and .php as the page kind and
// the query after [$$].
const QString kQvodPage = QStringLiteral("http://h:8099/play/qzqvod.php?s=123&h=ABC&f=x.rmvb");
const QString kWebPage = QStringLiteral("http://h/p/qzyouku.php?vid=XM1&f=%D3%C5%BF%E1");

// The tree as its outline, which shows both texts and nesting.
QString outlineOf(const WatchHistory& history)
{
    // The outline puts one node per line, children indented one tab deeper, each line ending in CR
    // LF.
    return HistoryOutline::write(history.days());
}

}  // namespace

// Each slot gets a fresh temporary folder from init, so v_record.ini never carries over between
// tests.
class TestWatchHistory : public QObject {
    Q_OBJECT

private slots:
    void init();

    void entryBody_data();
    void entryBody();
    void entryTextAndDayNode();
    void duplicateRule_data();
    void duplicateRule();
    void duplicatesOfLoadedEntriesAndAfterRemoval();
    void modifiedFlagFollowsDeletionsOnly();

    void outlineReading_data();
    void outlineReading();
    void nestingBeyondTheCapKeepsEveryLine();
    void loadsByMarkAndSavesInItsEncodingWithTabs_data();
    void loadsByMarkAndSavesInItsEncodingWithTabs();
    void emptyTreeSavesZeroBytes();
    void missingFileAndFailedSaveChangeNothing();
    void savesInUtf8WhatCodePage936CannotHold_data();
    void savesInUtf8WhatCodePage936CannotHold();
    void saveTheDiskRefusesKeepsTheOldFile_data();
    void saveTheDiskRefusesKeepsTheOldFile();
    void unreadableFileIsNeverWrittenOver();

private:
    QString pathOf(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestWatchHistory::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// A body is the title, " ||", 主演: followed by the actors when there are any, the arrow, then the
// page part taken from the address.
void TestWatchHistory::entryBody_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("actors");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("body");

    QTest::newRow("with actors") << "让子弹飞"
                                 << "姜文,葛优" << kQvodPage
                                 << "让子弹飞 ||主演:姜文,葛优---------->qvod[$$]s=123&h=ABC&f=x.rmvb";
    QTest::newRow("without actors") << "优酷"
                                    << "" << kWebPage << "优酷 ||---------->youku[$$]vid=XM1&f=%D3%C5%BF%E1";
    // .php? inside the title is replaced by [$$] just as in the page part.
    QTest::newRow("title holding .php? is marked too")
        << "a.php?b"
        << "" << kWebPage << "a[$$]b ||---------->youku[$$]vid=XM1&f=%D3%C5%BF%E1";
    // Without /qz in the address the page part is empty and the body ends at the arrow.
    QTest::newRow("no /qz: no page part") << "t"
                                          << ""
                                          << "http://h/other.php?x=1"
                                          << "t ||---------->";
    // Only the first /qz counts; the later /qzx stays inside the query as it is.
    QTest::newRow("page part after the first /qz") << "t"
                                                   << ""
                                                   << "http://h/qzsohu.php?vid=1&f=/qzx"
                                                   << "t ||---------->sohu[$$]vid=1&f=/qzx";
}

void TestWatchHistory::entryBody()
{
    QFETCH(QString, title);
    QFETCH(QString, actors);
    QFETCH(QString, address);
    QFETCH(QString, body);
    QCOMPARE(WatchHistory::entryBody(title, actors, address), body);
}

// The entry text is the time as hh:mm:ss, 观看:, then the body; the first entry of a day also
// creates the day node, and titleOf gives the title back from the entry text.
void TestWatchHistory::entryTextAndDayNode()
{
    WatchHistory history(pathOf("v_record.ini"));
    const WatchHistory::Added added = history.AddEntry("让子弹飞", "姜文", kQvodPage, at(7, 9, 5, 3));
    QVERIFY(added.added);
    QVERIFY(added.dayCreated);
    QCOMPARE(added.dayText, "2012年05月07日观看记录");
    QCOMPARE(added.entryText, "09:05:03观看:让子弹飞 ||主演:姜文---------->qvod[$$]s=123&h=ABC&f=x.rmvb");
    QCOMPARE(history.days(), (QList<HistoryNode>{{"2012年05月07日观看记录", {{added.entryText, {}}}}}));
    QCOMPARE(WatchHistory::titleOf(added.entryText), "让子弹飞");
    // A year below 1000 is padded with zeros to four digits.
    QCOMPARE(WatchHistory::dayText(QDate(987, 1, 2)), "0987年01月02日观看记录");
}

// Plays as (day of May, title, actors); the outline the history holds afterwards,
// with the time of every play 10:00:00.
void TestWatchHistory::duplicateRule_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("actors");
    QTest::addColumn<QString>("outline");

    // One entry line: a tab of indent, the title in %1 and the actors part in %2.
    const QString e = QStringLiteral("\t10:00:00观看:%1 ||%2---------->qvod[$$]s=123&h=ABC&f=x.rmvb\r\n");
    const QString may7 = QStringLiteral("2012年05月07日观看记录\r\n");
    const QString may8 = QStringLiteral("2012年05月08日观看记录\r\n");

    QTest::newRow("same play twice on one day: one entry")
        << QList<int>{7, 7} << QStringList{"a", "a"} << QStringList{"", ""} << may7 + e.arg("a", "");
    // A later day's node goes above the earlier one, so the newest day comes first.
    QTest::newRow("next day: new day node above the older one")
        << QList<int>{7, 7, 8} << QStringList{"a", "a", "a"} << QStringList{"", "", ""}
        << may8 + e.arg("a", "") + may7 + e.arg("a", "");
    // Returning to day 7 reuses its node; b is appended there and the second a is a duplicate of
    // the entry already under it.
    QTest::newRow("back on an older day: its own node, still no duplicate")
        << QList<int>{7, 8, 7, 7} << QStringList{"a", "a", "b", "a"} << QStringList{"", "", "", ""}
        << may8 + e.arg("a", "") + may7 + e.arg("a", "") + e.arg("b", "");
    // Different actors make a different body, so both entries stay.
    QTest::newRow("other actors make another body") << QList<int>{7, 7} << QStringList{"a", "a"} << QStringList{"", "x"}
                                                    << may7 + e.arg("a", "") + e.arg("a", "主演:x");
    QTest::newRow("entries of a day in the order added")
        << QList<int>{7, 7, 7} << QStringList{"c", "a", "b"} << QStringList{"", "", ""}
        << may7 + e.arg("c", "") + e.arg("a", "") + e.arg("b", "");
    // Leading blanks of a title are kept, so " a" matches only " a".
    QTest::newRow("a title with a leading space matches itself")
        << QList<int>{7, 7} << QStringList{" a", " a"} << QStringList{"", ""} << may7 + e.arg(" a", "");
}

void TestWatchHistory::duplicateRule()
{
    QFETCH(QList<int>, days);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, actors);
    QFETCH(QString, outline);

    WatchHistory history(pathOf("v_record.ini"));
    for (qsizetype i = 0; i < days.size(); ++i)
        history.AddEntry(titles[i], actors[i], kQvodPage, at(days[i], 10));
    QCOMPARE(outlineOf(history), outline);
}

// The loaded entry at 08:00 blocks the same play at 09:00, so the time is not part of the match;
// once the entry is removed the same play goes back under the existing day node.
void TestWatchHistory::duplicatesOfLoadedEntriesAndAfterRemoval()
{
    const QString path = pathOf("v_record.ini");
    const QString stored = QStringLiteral("08:00:00观看:a ||---------->qvod[$$]s=123&h=ABC&f=x.rmvb");
    QVERIFY(writeBytes(path, qz::AnsiCodec::toAnsi(QStringLiteral("2012年05月07日观看记录\r\n\t") + stored
                                                   + QStringLiteral("\r\n"))));
    WatchHistory history(path);
    QCOMPARE(history.Load(), WatchHistory::LoadStatus::Loaded);

    QVERIFY(!history.AddEntry("a", "", kQvodPage, at(7, 9)).added);
    QVERIFY(history.removeNode({0, 0}));
    const WatchHistory::Added again = history.AddEntry("a", "", kQvodPage, at(7, 10));
    QVERIFY(again.added);
    QVERIFY(!again.dayCreated);
    QCOMPARE(history.days().size(), 1);
    QCOMPARE(history.days()[0].children.size(), 1);
}

// AddEntry leaves the modified flag unset; removeNode sets it only when the path names an existing
// node, and clear always sets it.
void TestWatchHistory::modifiedFlagFollowsDeletionsOnly()
{
    WatchHistory history(pathOf("v_record.ini"));
    history.AddEntry("a", "", kQvodPage, at(7, 9));
    history.AddEntry("b", "", kQvodPage, at(8, 9));
    QVERIFY(!history.isModified());

    QVERIFY(!history.removeNode({5}));
    QVERIFY(!history.removeNode({0, 3}));
    QVERIFY(!history.removeNode({}));
    QVERIFY(!history.isModified());

    // Day 8 sits at index 0, so index 1 is day 7, removed together with its entry.
    QVERIFY(history.removeNode({1}));  // the older day, with its entry
    QVERIFY(history.isModified());
    QCOMPARE(history.days().size(), 1);
    QCOMPARE(history.days()[0].text, "2012年05月08日观看记录");
    history.clearModified();

    history.clear();
    QVERIFY(history.isModified());
    QVERIFY(history.days().isEmpty());
}

// invalidLine is the zero-based index of the first line indented more than one level below the
// line before it, or -1.
void TestWatchHistory::outlineReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outline");  // as written back
    QTest::addColumn<int>("invalidLine");

    QTest::newRow("tabs") << "d1\r\n\te1\r\n\te2\r\nd2\r\n\te3\r\n"
                          << "d1\r\n\te1\r\n\te2\r\nd2\r\n\te3\r\n"
                          << -1;
    QTest::newRow("spaces give the same tree, written with tabs") << "d1\n e1\n e2\nd2\n e3\n"
                                                                  << "d1\r\n\te1\r\n\te2\r\nd2\r\n\te3\r\n"
                                                                  << -1;
    // " \tc d" has two indent characters, so c d is a child of b at level 2.
    QTest::newRow("a tab and a space count one each, the text keeps its inner spaces") << "a\n\tb\n \tc d\n"
                                                                                       << "a\r\n\tb\r\n\t\tc d\r\n"
                                                                                       << -1;
    QTest::newRow("first line is top level whatever its indent") << "\t\td\n\te\n"
                                                                 << "d\r\n\te\r\n"
                                                                 << -1;
    QTest::newRow("shallower climbs to the ancestor of that level") << "a\n\tb\n\t\tc\n\t\t\td\n\te\nf\n"
                                                                    << "a\r\n\tb\r\n\t\tc\r\n\t\t\td\r\n\te\r\nf\r\n"
                                                                    << -1;
    QTest::newRow("more than one deeper: kept under the line before, reported") << "d1\n\t\t\tx\n\ty\nd2\n\t\t\tz\n"
                                                                                << "d1\r\n\tx\r\n\ty\r\nd2\r\n\tz\r\n"
                                                                                << 1;
    QTest::newRow("deeper than one after an entry nests under it") << "d\n\te\n\t\t\t\tn\n\tf\n"
                                                                   << "d\r\n\te\r\n\t\tn\r\n\tf\r\n"
                                                                   << 2;
    QTest::newRow("empty lines are nodes") << "d\n\n\te\n"
                                           << "d\r\n\r\n\te\r\n"
                                           << -1;
    // A lone CR also ends a line.
    QTest::newRow("CR line breaks, trailing spaces of a text kept") << "d \r\te  \r"
                                                                    << "d \r\n\te  \r\n"
                                                                    << -1;
    QTest::newRow("no lines") << ""
                              << "" << -1;
}

// Splits the text into lines, reads them into nodes, and writes the nodes back so that both
// nesting and texts are compared.
void TestWatchHistory::outlineReading()
{
    QFETCH(QString, text);
    QFETCH(QString, outline);
    QFETCH(int, invalidLine);

    const HistoryOutline::Read read = HistoryOutline::read(qz::SplitLines(text));
    QCOMPARE(read.invalidLine, invalidLine);
    QCOMPARE(HistoryOutline::write(read.nodes), outline);
}

// Line i is indented i tabs; past HistoryOutline::kMaxLevel the level is held at the cap instead
// of being reported, and every line is kept; line kMaxLevel + 3, say, is written with kMaxLevel
// tabs.
void TestWatchHistory::nestingBeyondTheCapKeepsEveryLine()
{
    const int lineCount = HistoryOutline::kMaxLevel + 500;
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
        lines << QString(i, u'\t') + QString::number(i);
    const HistoryOutline::Read read = HistoryOutline::read(lines);
    QCOMPARE(read.invalidLine, -1);

    const QStringList written = qz::SplitLines(HistoryOutline::write(read.nodes));
    QCOMPARE(written.size(), lineCount);
    for (int i = 0; i < lineCount; ++i) {
        const int level = std::min(i, HistoryOutline::kMaxLevel);
        QCOMPARE(written[i], QString(level, u'\t') + QString::number(i));
    }
}

void TestWatchHistory::loadsByMarkAndSavesInItsEncodingWithTabs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<WatchHistory::LoadStatus>("status");
    QTest::addColumn<TextEncoding>("encoding");

    // The entry is indented with a space, which Save writes back as a tab.
    const QString text = QStringLiteral("2012年05月07日观看记录\r\n 09:00:00观看:赤壁 ||---------->\r\n");
    QTest::newRow("code page 936") << TextFile::encode(text, TextEncoding::Ansi) << WatchHistory::LoadStatus::Loaded
                                   << TextEncoding::Ansi;
    QTest::newRow("UTF-8 with mark") << TextFile::encode(text, TextEncoding::Utf8) << WatchHistory::LoadStatus::Loaded
                                     << TextEncoding::Utf8;
    QTest::newRow("UTF-16LE with mark") << TextFile::encode(text, TextEncoding::Utf16LE)
                                        << WatchHistory::LoadStatus::Loaded << TextEncoding::Utf16LE;
    QTest::newRow("UTF-16BE with mark") << TextFile::encode(text, TextEncoding::Utf16BE)
                                        << WatchHistory::LoadStatus::Loaded << TextEncoding::Utf16BE;
    QTest::newRow("invalid indentation still keeps every line")
        << qz::AnsiCodec::toAnsi(u"2012年05月07日观看记录\r\n\t\t09:00:00观看:赤壁 ||---------->\r\n")
        << WatchHistory::LoadStatus::InvalidIndentation << TextEncoding::Ansi;
}

void TestWatchHistory::loadsByMarkAndSavesInItsEncodingWithTabs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(WatchHistory::LoadStatus, status);
    QFETCH(TextEncoding, encoding);

    const QString path = pathOf("v_record.ini");
    QVERIFY(writeBytes(path, bytes));
    WatchHistory history(path);
    QCOMPARE(history.Load(), status);
    QCOMPARE(history.invalidLine(), status == WatchHistory::LoadStatus::Loaded ? -1 : 1);
    QVERIFY(history.Save());
    QCOMPARE(readBytes(path),
             TextFile::encode(u"2012年05月07日观看记录\r\n\t09:00:00观看:赤壁 ||---------->\r\n", encoding));
}

// Bytes with no mark load as code page 936, so the emptied tree saves as a file of zero bytes that
// still exists.
void TestWatchHistory::emptyTreeSavesZeroBytes()
{
    const QString path = pathOf("v_record.ini");
    QVERIFY(writeBytes(path, "d\r\n\te\r\n"));
    WatchHistory history(path);
    QCOMPARE(history.Load(), WatchHistory::LoadStatus::Loaded);
    history.clear();
    QVERIFY(history.Save());
    QVERIFY(QFile::exists(path));
    QCOMPARE(readBytes(path), QByteArray());
}

// Load on a missing file returns NoFile and keeps the tree in memory; Save into a folder that does
// not exist fails without creating it.
void TestWatchHistory::missingFileAndFailedSaveChangeNothing()
{
    WatchHistory history(pathOf("v_record.ini"));
    history.AddEntry("a", "", kQvodPage, at(7, 9));
    const QList<HistoryNode> before = history.days();
    QCOMPARE(history.Load(), WatchHistory::LoadStatus::NoFile);
    QCOMPARE(history.days(), before);

    WatchHistory nowhere(pathOf("no-set-folder/v_record.ini"));
    nowhere.AddEntry("a", "", kQvodPage, at(7, 9));
    QVERIFY(!nowhere.Save());
    QCOMPARE(nowhere.days(), before);
    QVERIFY(!QFile::exists(pathOf("no-set-folder")));
}

// A file that code page 936 cannot hold is saved in UTF-8; a Unicode file left unchanged keeps its
// encoding, and new Chinese text stays in code page 936.
void TestWatchHistory::savesInUtf8WhatCodePage936CannotHold_data()
{
    QTest::addColumn<QByteArray>("bytes");  // the file before; none when empty
    QTest::addColumn<QString>("title");     // of an entry added before saving; none when empty
    QTest::addColumn<TextEncoding>("written");

    const QString korean = QStringLiteral("2012年05月07日观看记录\r\n\t09:00:00观看:기생충 🎬 ||---------->\r\n");
    const QByteArray chinese = qz::AnsiCodec::toAnsi(
        u"2012年05月07日观看记录\r\n\t09:00:00观看:赤壁 ||---------->\r\n");
    QTest::newRow("UTF-8 file, nothing changed")
        << TextFile::encode(korean, TextEncoding::Utf8) << QString() << TextEncoding::Utf8;
    QTest::newRow("UTF-16LE file, nothing changed")
        << TextFile::encode(korean, TextEncoding::Utf16LE) << QString() << TextEncoding::Utf16LE;
    QTest::newRow("code page 936 file, Korean title added")
        << chinese << QStringLiteral("기생충 🎬") << TextEncoding::Utf8;
    QTest::newRow("code page 936 file, Chinese title added")
        << chinese << QStringLiteral("让子弹飞") << TextEncoding::Ansi;
    QTest::newRow("new file, Korean title added") << QByteArray() << QStringLiteral("기생충 🎬") << TextEncoding::Utf8;
    QTest::newRow("new file, Chinese title added") << QByteArray() << QStringLiteral("让子弹飞") << TextEncoding::Ansi;
}

void TestWatchHistory::savesInUtf8WhatCodePage936CannotHold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(TextEncoding, written);

    const QString path = pathOf("v_record.ini");
    // With no bytes the file is never created, so Load returns NoFile and the history starts
    // empty.
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(path, bytes));
    WatchHistory history(path);
    history.Load();
    if (!title.isEmpty())
        QVERIFY(history.AddEntry(title, QString(), kWebPage, at(8, 21)).added);
    const QString outline = outlineOf(history);
    QVERIFY(history.Save());
    QCOMPARE(history.encoding(), written);
    QCOMPARE(readBytes(path), TextFile::encode(outline, written));
    // With nothing added, saving must reproduce the file byte for byte.
    if (title.isEmpty())
        QCOMPARE(readBytes(path), bytes);

    // A second history must find the encoding from the bytes and read back the same outline.
    WatchHistory reread(path);
    QCOMPARE(reread.Load(), WatchHistory::LoadStatus::Loaded);
    QCOMPARE(outlineOf(reread), outline);
}

void TestWatchHistory::saveTheDiskRefusesKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full disk") << false;
    QTest::newRow("read-only disk") << true;
}

// After a successful Load and an AddEntry, a refused Save must return false, keep the old bytes
// and leave only the history file, plus the .filler on a full disk.
void TestWatchHistory::saveTheDiskRefusesKeepsTheOldFile()
{
    QFETCH(bool, readOnly);
    const QString set = pathOf("set");
    QVERIFY(QDir().mkpath(set));
    const SmallFilesystem disk(set);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    const QString path = QDir(set).filePath(QStringLiteral("v_record.ini"));
    const QByteArray old = qz::AnsiCodec::toAnsi(
        QStringLiteral("2012年05月07日观看记录\r\n\t09:00:00观看:赤壁 ||---------->\r\n").repeated(10));
    QVERIFY(writeBytes(path, old));
    WatchHistory history(path);
    QCOMPARE(history.Load(), WatchHistory::LoadStatus::Loaded);
    history.AddEntry("让子弹飞", "", kQvodPage, at(9, 20));
    if (readOnly)
        QVERIFY2(disk.makeReadOnly(), "the tmpfs could not be remounted read-only");
    else
        QVERIFY(disk.fill());

    QVERIFY(!history.Save());
    QCOMPARE(readBytes(path), old);
    QVERIFY(holdsOnly(set, readOnly ? QStringList{"v_record.ini"} : QStringList{"v_record.ini", ".filler"}));
}

// Load of the /dev/zero link reports Unreadable, and Save afterwards must fail without replacing
// the link.
void TestWatchHistory::unreadableFileIsNeverWrittenOver()
{
    const QString path = pathOf("v_record.ini");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    WatchHistory history(path);
    QCOMPARE(history.Load(), WatchHistory::LoadStatus::Unreadable);
    history.AddEntry("a", "", kQvodPage, at(7, 9));
    QVERIFY(!history.Save());
    QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/zero"));
}

QTEST_GUILESS_MAIN(TestWatchHistory)
#include "TestWatchHistory.moc"
