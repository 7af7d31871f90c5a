/*
 * Tests DiscBag, a list of entries kept one pipe-separated line each in Favorites.txt inside a
 * fresh temporary folder per test. Each test writes the file bytes itself, loads a DiscBag from
 * that path, then calls add, removeRows or clear and checks both the lines held in memory and the
 * bytes written back. The helpers build entries, filler lines and the expected bytes for every
 * text encoding, with each line ending in CR LF. The disk tests use the small file system from
 * TestFiles.h, fill it or make it read-only only after loading, and expect every refused change to
 * be undone in memory and on disk.
 */
#include "DiscBag.h"

#include "AnsiCodec.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

using qz::BagEntry;
using qz::DiscBag;
using qz::TextEncoding;

using qz::test::holdsOnly;
using qz::test::readBytes;
using qz::test::SmallFilesystem;
using qz::test::writeBytes;

namespace {

// Every entry made here shares the same hash and other fields, so two of them differ only by name;
// the rows below show that names or hashes differing only in letter case still count as
// duplicates.
BagEntry row(const QString& name, const QString& hash = QStringLiteral("9F3AB2"))
{
    return {name,
            QStringLiteral("734003200"),
            hash,
            QStringLiteral("快播高清"),
            QStringLiteral("姜文"),
            QStringLiteral("让子弹飞 国语中字")};
}

// Each filler has its own name and hash, so none is a duplicate of another; entry i is named
// 片i.rmvb with hash Hi and ends in two empty fields.
QStringList fillers(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("片%1.rmvb|1|H%1|快播高清||").arg(i);
    return lines;
}

// The bytes a bag file holds in each encoding: code page 936 with no byte order mark, the Unicode
// forms with theirs.
QByteArray encoded(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return qz::AnsiCodec::toAnsi(text);
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case TextEncoding::Utf16LE:
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    case TextEncoding::Utf16BE:
        return "\xFE\xFF" + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
    }
    return {};
}

// Every line, the last included, ends in CR LF; an empty list gives an empty string.
QString withCrLf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The message of a full bag; the rows below expect it at 300 lines.
const QString kFull = QStringLiteral("盘包最多存放300张光盘！");
const QString kAllAdded = QStringLiteral("选中项已成功加入盘包！");

}  // namespace

// Each slot gets a fresh temporary folder from init, so no test sees another's bag file.
class TestDiscBag : public QObject {
    Q_OBJECT

private slots:
    void init();

    void addToBag_data();
    void addToBag();
    void stepsAreShownAsTheyHappen();
    void keepsTheEncodingItWasReadIn_data();
    void keepsTheEncodingItWasReadIn();
    void removesSelectedRowsAndWritesTheFile();
    void throwingEverythingAway_data();
    void throwingEverythingAway();
    void loadReplacesOnlyWhenTheFileIsRead();
    void fileTooLargeToReadIsNeverWrittenOver();
    void changesTheDiskRefusesAreUndoneAndReported_data();
    void changesTheDiskRefusesAreUndoneAndReported();

private:
    QString bagPath() const { return dir_->filePath(QStringLiteral("Favorites.txt")); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// QTest calls init before each test, so dir_ is replaced and the previous folder removed with it.
void TestDiscBag::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// saved is the file before the add, steps the statuses reported one per handled entry, message the
// final report text, and added the lines the add appends.
void TestDiscBag::addToBag_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QList<BagEntry>>("selected");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("added");  // the lines appended to the bag

    const QString a = row("a.rmvb").toLine();
    QTest::newRow("nothing selected") << QStringList{} << QList<BagEntry>{} << QStringList{} << "您未选取任何资源。"
                                      << QStringList{};
    // At 300 lines nothing is added and no step is reported, only the full message.
    QTest::newRow("full before the first row")
        << fillers(300) << QList<BagEntry>{row("a.rmvb")} << QStringList{} << kFull << QStringList{};
    QTest::newRow("hand-edited file beyond the cap")
        << fillers(305) << QList<BagEntry>{row("a.rmvb")} << QStringList{} << kFull << QStringList{};
    // The first entry takes the last place, making 300; each entry after it reports the full
    // message as its own step.
    QTest::newRow("three rows into 299") << fillers(299) << QList<BagEntry>{row("a.rmvb"), row("b.rmvb"), row("c.rmvb")}
                                         << QStringList{"a.rmvb已放入盘包。", kFull, kFull} << kFull << QStringList{a};
    // The hash differs only in letter case, so the entry counts as already saved: nothing is
    // added, yet the final message is the all-added one.
    QTest::newRow("a duplicate alone, hash in other letter case")
        << QStringList{row("a.rmvb", "9f3ab2").toLine()} << QList<BagEntry>{row("a.rmvb")}
        << QStringList{"a.rmvb发现重盘"} << kAllAdded << QStringList{};
    QTest::newRow("new then duplicate, Chinese name")
        << QStringList{row("让子弹飞.rmvb").toLine()} << QList<BagEntry>{row("赤壁.rmvb"), row("让子弹飞.RMVB")}
        << QStringList{"赤壁.rmvb已放入盘包。", "让子弹飞.RMVB发现重盘"} << kAllAdded
        << QStringList{row("赤壁.rmvb").toLine()};
    // The second copy is a duplicate of the first, already added in the same call.
    QTest::newRow("same row twice in one selection")
        << QStringList{} << QList<BagEntry>{row("a.rmvb"), row("a.rmvb")}
        << QStringList{"a.rmvb已放入盘包。", "a.rmvb发现重盘"} << kAllAdded << QStringList{a};
    // After the last place is taken, the duplicate of filler 0 reports full, not duplicate, so the
    // cap is checked first.
    QTest::newRow("last free place, then a duplicate")
        << fillers(299) << QList<BagEntry>{row("a.rmvb"), row("片0.rmvb")} << QStringList{"a.rmvb已放入盘包。", kFull}
        << kFull << QStringList{a};
}

// Checks the report, the lines in memory and, through a second DiscBag reading the same file, that
// the appended lines reached the disk.
void TestDiscBag::addToBag()
{
    QFETCH(QStringList, saved);
    QFETCH(QList<BagEntry>, selected);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    QFETCH(QStringList, added);

    QVERIFY(writeBytes(bagPath(), qz::AnsiCodec::toAnsi(withCrLf(saved))));
    DiscBag bag(bagPath());
    QVERIFY(bag.load());
    const DiscBag::AddReport report = bag.add(selected);

    // The status is cleared only when the selection holds at least one entry.
    QCOMPARE(report.statusCleared, !selected.isEmpty());
    QCOMPARE(report.steps, steps);
    QCOMPARE(report.message, message);
    // The last status equals the final message only when some step was shown; with no steps it
    // stays empty.
    QCOMPARE(report.status, steps.isEmpty() ? QString() : message);
    QCOMPARE(report.added, added.size());
    QCOMPARE(bag.lines(), saved + added);

    DiscBag reread(bagPath());
    QVERIFY(reread.load());
    QCOMPARE(reread.lines(), saved + added);
}

// No load is called and no file exists, so the bag starts empty; the callback runs during add, and
// the counts 1, 2, 2 show each entry is in the bag before its step is shown and that A, a
// duplicate of a, adds nothing.
void TestDiscBag::stepsAreShownAsTheyHappen()
{
    DiscBag bag(bagPath());
    QStringList shown;
    QList<qsizetype> countWhenShown;
    const DiscBag::AddReport report = bag.add({row("a"), row("b"), row("A")}, [&](const QString& status) {
        shown << status;
        countWhenShown << bag.count();
    });
    QCOMPARE(shown, report.steps);
    QCOMPARE(countWhenShown, (QList<qsizetype>{1, 2, 2}));
}

void TestDiscBag::keepsTheEncodingItWasReadIn_data()
{
    QTest::addColumn<TextEncoding>("encoding");

    QTest::newRow("code page 936, no mark") << TextEncoding::Ansi;
    QTest::newRow("UTF-8 with mark") << TextEncoding::Utf8;
    QTest::newRow("UTF-16LE with mark") << TextEncoding::Utf16LE;
    QTest::newRow("UTF-16BE with mark") << TextEncoding::Utf16BE;
}

// The bag must detect the encoding on load and rewrite the whole file in it, CR LF included, after
// an add.
void TestDiscBag::keepsTheEncodingItWasReadIn()
{
    QFETCH(TextEncoding, encoding);

    // An empty line is an entry of its own and stays.
    const QStringList saved{row("让子弹飞.rmvb").toLine(), QString(), "优酷 视频|92:03|XM1|优酷视频||"};
    QVERIFY(writeBytes(bagPath(), encoded(withCrLf(saved), encoding)));
    DiscBag bag(bagPath());
    QVERIFY(bag.load());
    QCOMPARE(bag.lines(), saved);
    QCOMPARE(bag.encoding(), encoding);

    bag.add({row("赤壁.rmvb")});
    QCOMPARE(readBytes(bagPath()), encoded(withCrLf(saved + QStringList{row("赤壁.rmvb").toLine()}), encoding));
}

// An empty list and indices outside 0..3 change nothing; {2, 0, 9, 0} removes rows 0 and 2 once
// each, ignoring 9, leaving rows 1 and 3.
void TestDiscBag::removesSelectedRowsAndWritesTheFile()
{
    const QStringList saved = fillers(4);
    QVERIFY(writeBytes(bagPath(), qz::AnsiCodec::toAnsi(withCrLf(saved))));
    DiscBag bag(bagPath());
    QVERIFY(bag.load());

    QCOMPARE(bag.removeRows({}), DiscBag::Change::None);
    QCOMPARE(bag.removeRows({-1, 4}), DiscBag::Change::None);
    QCOMPARE(bag.removeRows({2, 0, 9, 0}), DiscBag::Change::Saved);
    const QStringList left{saved[1], saved[3]};
    QCOMPARE(bag.lines(), left);
    QCOMPARE(readBytes(bagPath()), qz::AnsiCodec::toAnsi(withCrLf(left)));
}

// An emptied file in code page 936 is zero bytes, while a UTF-8 one keeps its mark alone, so a
// later load still finds UTF-8.
void TestDiscBag::throwingEverythingAway_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("code page 936: an empty file") << TextEncoding::Ansi << QByteArray();
    QTest::newRow("UTF-8: the mark alone") << TextEncoding::Utf8 << QByteArray("\xEF\xBB\xBF");
}

void TestDiscBag::throwingEverythingAway()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);

    // 300 lines, so the bag is full before clear empties it.
    QVERIFY(writeBytes(bagPath(), encoded(withCrLf(fillers(300)), encoding)));
    DiscBag bag(bagPath());
    QVERIFY(bag.load());
    QCOMPARE(bag.clear(), DiscBag::Change::Saved);
    QVERIFY(bag.isEmpty());
    QCOMPARE(readBytes(bagPath()), bytes);

    DiscBag reread(bagPath());
    QVERIFY(reread.load());
    QVERIFY(reread.isEmpty());
    QCOMPARE(reread.encoding(), encoding);
}

// A failed load leaves the lines as they were; the add on a missing file still creates it in code
// page 936.
void TestDiscBag::loadReplacesOnlyWhenTheFileIsRead()
{
    DiscBag bag(bagPath());
    QVERIFY(!bag.load());
    bag.add({row("a")});
    QCOMPARE(readBytes(bagPath()), qz::AnsiCodec::toAnsi(withCrLf({row("a").toLine()})));

    QVERIFY(QFile::remove(bagPath()));
    QVERIFY(!bag.load());
    QCOMPARE(bag.lines(), QStringList{row("a").toLine()});

    // A bare LF line break and a last line without one still give two lines.
    QVERIFY(writeBytes(bagPath(), "x|1|2|3|4|\nlast"));
    QVERIFY(bag.load());
    QCOMPARE(bag.lines(), (QStringList{"x|1|2|3|4|", "last"}));
}

// A file longer than TextFile::kMaxReadBytes fails to load; the add that follows must report
// kNotSaved, leave the bag empty and keep the file's size as it was.
void TestDiscBag::fileTooLargeToReadIsNeverWrittenOver()
{
    {
        QFile large(bagPath());
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(qz::TextFile::kMaxReadBytes + 1));  // sparse: takes no room
    }
    DiscBag bag(bagPath());
    QVERIFY(!bag.load());
    const DiscBag::AddReport report = bag.add({row("a")});
    QVERIFY(!report.saved);
    QCOMPARE(report.message, DiscBag::kNotSaved.toString());
    QVERIFY(bag.isEmpty());
    QCOMPARE(QFileInfo(bagPath()).size(), qz::TextFile::kMaxReadBytes + 1);
}

// Every change is tried on a full disk and on a read-only one.
void TestDiscBag::changesTheDiskRefusesAreUndoneAndReported_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("change");

    for (const bool readOnly : {false, true}) {
        const char* disk = readOnly ? "read-only disk" : "full disk";
        for (const char* change : {"add", "add a duplicate", "remove", "clear"}) {
            // An empty file needs no room, so a full disk still takes "clear".
            if (readOnly || QByteArrayView(change) != "clear")
                QTest::addRow("%s: %s", disk, change) << readOnly << QString::fromLatin1(change);
        }
    }
}

// Loads first and only then fills the disk or makes it read-only; each change must then report not
// saved, leave the lines and the file bytes as they were, and leave no stray file in the folder.
void TestDiscBag::changesTheDiskRefusesAreUndoneAndReported()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, change);

    const QString set = dir_->filePath(QStringLiteral("set"));
    QVERIFY(QDir().mkpath(set));
    const SmallFilesystem disk(set);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    const QString path = QDir(set).filePath(QStringLiteral("Favorites.txt"));
    const QStringList saved = fillers(5);
    const QByteArray old = qz::AnsiCodec::toAnsi(withCrLf(saved));
    QVERIFY(writeBytes(path, old));
    DiscBag bag(path);
    QVERIFY(bag.load());
    if (readOnly) {
        if (!disk.makeReadOnly())
            QSKIP("the tmpfs could not be remounted read-only here");
    } else {
        QVERIFY(disk.fill());
    }

    if (change.startsWith(u"add")) {
        // The duplicate matches filler 0 field by field, yet the test expects kNotSaved for it
        // too, with no entry added.
        const QString name = change == u"add" ? QStringLiteral("新片.rmvb") : QStringLiteral("片0.rmvb");
        const BagEntry entry = change == u"add" ? row(name) : BagEntry{name, "1", "H0", "快播高清", "", ""};
        const DiscBag::AddReport report = bag.add({entry});
        QVERIFY(!report.saved);
        QCOMPARE(report.added, 0);
        QCOMPARE(report.status, DiscBag::kNotSaved.toString());
        QCOMPARE(report.message, DiscBag::kNotSaved.toString());
    } else if (change == u"remove") {
        // Rows 1 and 3 would leave three of the five fillers.
        QCOMPARE(bag.removeRows({1, 3}), DiscBag::Change::NotSaved);
    } else {
        QCOMPARE(bag.clear(), DiscBag::Change::NotSaved);
    }
    QCOMPARE(bag.lines(), saved);
    QCOMPARE(readBytes(path), old);
    // Only the bag file remains, plus on the full disk the .filler that fill created.
    QVERIFY(holdsOnly(set, readOnly ? QStringList{"Favorites.txt"} : QStringList{"Favorites.txt", ".filler"}));
}

QTEST_GUILESS_MAIN(TestDiscBag)
#include "TestDiscBag.moc"
