/*
 * Checks IniFile and IniDocument against profile-style reading and writing rules. Each test writes
 * raw bytes into a fresh temporary folder, opens the file through IniFile, and compares either the
 * values returned or the exact bytes left on disk. The shared kSettings lines feed both an
 * in-memory IniDocument and a file built from them with a UTF-8 mark and CR LF breaks, so the two
 * readers are held to the same answers. Writing tests compare whole files byte for byte, which
 * pins down where new lines land, which spelling survives and which encoding is kept.
 */
#include "IniDocument.h"
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

using qz::IniDocument;
using qz::IniFile;
using qz::TextEncoding;

using qz::test::readBytes;
using qz::test::writeBytes;

namespace {

// Sample lines with deliberate traps: a repeated key chk1 whose first value must win, a name
// padded with spaces, quoted and half-quoted values, a commented-out key, a line without '=', a
// padded section header with a trailing comment, and a second [main] header whose keys the rows
// expect to be unreachable.
const QStringList kSettings{
    QStringLiteral("; remembered sign-in"),
    QStringLiteral("[main]"),
    QStringLiteral("chk1=1"),
    QStringLiteral("  uName = 小明  "),
    QStringLiteral("quoted=\"  spaced  \""),
    QStringLiteral("single='x'"),
    QStringLiteral("half=\"x"),
    QStringLiteral("lonequote=\""),
    QStringLiteral("expr=a=b"),
    QStringLiteral("empty="),
    QStringLiteral(";hidden=1"),
    QStringLiteral("no equals sign"),
    QStringLiteral("chk1=0"),
    QStringLiteral(""),
    QStringLiteral("[ Other ] ; note"),
    QStringLiteral("path=C:\\Program Files\\QvodPlayer\\QvodPlayer.exe"),
    QStringLiteral("[main]"),
    QStringLiteral("late=1"),
};

// Encodes each line as UTF-8 and puts CR LF after every one, the last included, so {"a", "b"}
// gives "a\r\nb\r\n"; this is the form the writing tests expect IniFile to leave on disk.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

}  // namespace

// Every slot runs after init has given it a new temporary folder, so no file carries over between
// tests or between data rows.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsLikeTheProfileFunctions_data();
    void readsLikeTheProfileFunctions();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void missingFileGivesDefaults();

    void writesTouchOnlyTheirLine_data();
    void writesTouchOnlyTheirLine();
    void writtenValuesReadBack();
    void lineBreaksCannotInjectLines();
    void eraseAndDelete();
    void removingNothingCreatesNoFile();
    void removeFile();
    void keepsTheFileEncoding();
    void unwritableFileReportsFailure();
    void writeOnFullDiskKeepsTheOldFile();
    void linkToADeviceReadsAsMissing();

private:
    // Resolves a name inside the current test's temporary folder; valid only after init has run.
    QString pathOf(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt calls init before every test function and every data row; replacing dir_ deletes the previous
// folder with all its files.
void TestIniFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Rows give section, key, whether the key must be found and the expected value; when found is
// false the value column is not used.
void TestIniFile::readsLikeTheProfileFunctions_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("first of repeated keys") << "main"
                                            << "chk1" << true << "1";
    QTest::newRow("names ignore ASCII case") << "MAIN"
                                             << "UNAME" << true << "小明";
    QTest::newRow("double quotes stripped, inner spaces kept") << "main"
                                                               << "quoted" << true << "  spaced  ";
    QTest::newRow("single quotes stripped") << "main"
                                            << "single" << true << "x";
    QTest::newRow("unmatched quote kept") << "main"
                                          << "half" << true << "\"x";
    QTest::newRow("a lone quote is kept") << "main"
                                          << "lonequote" << true << "\"";
    QTest::newRow("value is everything after the first =") << "main"
                                                           << "expr" << true << "a=b";
    QTest::newRow("empty value is found") << "main"
                                          << "empty" << true << "";
    QTest::newRow("comment line is no key") << "main"
                                            << ";hidden" << false << "";
    QTest::newRow("line without = is no key") << "main"
                                              << "no equals sign" << false << "";
    // The header "[ Other ] ; note" must answer to section "other": the spaces inside the brackets
    // and the trailing comment are not part of the name.
    QTest::newRow("trimmed section name") << "other"
                                          << "PATH" << true << "C:\\Program Files\\QvodPlayer\\QvodPlayer.exe";
    QTest::newRow("key of another section") << "other"
                                            << "chk1" << false << "";
    // late sits under a second [main] header; the row expects lookups to use only the first
    // section of that name, so late is not found.
    QTest::newRow("first of repeated sections") << "main"
                                                << "late" << false << "";
    QTest::newRow("missing section") << "qvod"
                                     << "path" << false << "";
}

// Runs each row twice: against IniDocument built straight from the lines, then through IniFile on
// a file with a UTF-8 mark and CR LF breaks, so decoding and line splitting must not change any
// answer.
void TestIniFile::readsLikeTheProfileFunctions()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const IniDocument document(kSettings);
    QCOMPARE(document.value(section, key), found ? std::optional<QString>(value) : std::nullopt);

    const QString path = pathOf(QStringLiteral("settings.ini"));
    QVERIFY(writeBytes(path, QByteArray("\xEF\xBB\xBF") + crlfLines(kSettings)));
    const IniFile ini(path);
    // The default "<default>" may come back only for a missing key; the row "empty value is found"
    // must yield "" rather than the default.
    QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), found ? value : QStringLiteral("<default>"));
    QCOMPARE(ini.valueExists(section, key), found);
}

// Each row stores a string under chkindex and gives what readInteger must return with 77 as the
// default; 77 in the value column means the text was rejected.
void TestIniFile::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");

    const int fallback = 77;
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("spaces around") << "  3  " << 3;
    QTest::newRow("quoted") << "\"4\"" << 4;
    QTest::newRow("0x hexadecimal") << "0x1f" << 31;
    QTest::newRow("$ hexadecimal") << "$10" << 16;
    // Hexadecimal is taken as 32 bits and read as signed: 0xFFFFFFFF is 4294967295 unsigned, which
    // becomes -1.
    QTest::newRow("hexadecimal uses all 32 bits") << "0xFFFFFFFF" << -1;
    QTest::newRow("smallest int") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("largest int") << "2147483647" << std::numeric_limits<int>::max();
    // One past the int maximum gives the default rather than wrapping; "0x100000000" needs 33 bits
    // and is rejected the same way.
    QTest::newRow("too large") << "2147483648" << fallback;
    QTest::newRow("too large hexadecimal") << "0x100000000" << fallback;
    QTest::newRow("fraction") << "1.5" << fallback;
    QTest::newRow("text") << "abc" << fallback;
    QTest::newRow("digits then text") << "12abc" << fallback;
    QTest::newRow("bare 0x") << "0x" << fallback;
    QTest::newRow("sign only") << "-" << fallback;
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("full-width digits") << "１２" << fallback;
}

// The file is opened as UTF-8 so the full-width digits row reaches readInteger as those
// characters, which must be rejected.
void TestIniFile::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, value);

    const QString path = pathOf(QStringLiteral("search.ini"));
    QVERIFY(writeBytes(path, "[main]\r\nchkindex=" + stored.toUtf8() + "\r\n"));
    QCOMPARE(IniFile(path, TextEncoding::Utf8).readInteger(u"main", u"chkindex", 77), value);
}

// Rows show that readBool reads an integer and tests it against zero; text that is no integer
// gives the default, which is why the two columns differ only for "true" and the empty value.
void TestIniFile::readBool_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("whenDefaultFalse");
    QTest::addColumn<bool>("whenDefaultTrue");

    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("any non-zero integer") << "2" << true << true;
    QTest::newRow("negative") << "-1" << true << true;
    QTest::newRow("hexadecimal zero") << "0x0" << false << false;
    QTest::newRow("words are not integers") << "true" << false << true;
    QTest::newRow("empty") << "" << false << true;
}

void TestIniFile::readBool()
{
    QFETCH(QString, stored);
    QFETCH(bool, whenDefaultFalse);
    QFETCH(bool, whenDefaultTrue);

    const QString path = pathOf(QStringLiteral("chkset.ini"));
    QVERIFY(writeBytes(path, "[chk]\r\nchk1=" + stored.toUtf8() + "\r\n"));
    const IniFile ini(path);
    QCOMPARE(ini.readBool(u"chk", u"chk1", false), whenDefaultFalse);
    QCOMPARE(ini.readBool(u"chk", u"chk1", true), whenDefaultTrue);
}

// With no file at all every read returns its default, and the last check shows reading does not
// create the file.
void TestIniFile::missingFileGivesDefaults()
{
    const IniFile ini(pathOf(QStringLiteral("qvodset.ini")));
    QCOMPARE(ini.readString(u"qvod", u"path", QStringLiteral("当前未手动指定快播安装路径")),
             QStringLiteral("当前未手动指定快播安装路径"));
    QCOMPARE(ini.readInteger(u"main", u"count", -1), -1);
    QCOMPARE(ini.readBool(u"chk", u"chk1", true), true);
    QVERIFY(!ini.sectionExists(u"main"));
    QVERIFY(!QFile::exists(ini.path()));
}

// Each row writes one value into the same seven-line file and lists the whole expected result, so
// any change to comments, blank lines or spacing elsewhere fails the comparison.
void TestIniFile::writesTouchOnlyTheirLine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    // Writing MAIN/count replaces the existing "Count=1" line in place, keeping the file's own
    // spelling "Count" and its "[main]" header.
    QTest::newRow("existing key: same line, file's spelling")
        << "MAIN"
        << "count"
        << "2" << QStringList{"; keyword history", "[main]", "Count=2", "  count0 = 旧", "", "[other]", "x=1"};
    // The new key goes right after "  count0 = 旧", the last key line of [main], ahead of the blank
    // line before [other].
    QTest::newRow("new key: after the section's last line")
        << "main"
        << "count1"
        << "新"
        << QStringList{"; keyword history", "[main]", "Count=1", "  count0 = 旧", "count1=新", "", "[other]", "x=1"};
    QTest::newRow("new key in the last section")
        << "other"
        << "y"
        << "2" << QStringList{"; keyword history", "[main]", "Count=1", "  count0 = 旧", "", "[other]", "x=1", "y=2"};
    // A missing section is appended as a header after the file's last line; no blank line is added
    // before it.
    QTest::newRow("new section: at the end")
        << "qvod"
        << "path"
        << "/usr/bin/qvod" << QStringList{"; keyword history", "[main]", "Count=1", "  count0 = 旧",     "",
                                          "[other]",           "x=1",    "[qvod]",  "path=/usr/bin/qvod"};
}

void TestIniFile::writesTouchOnlyTheirLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    const QStringList before{"; keyword history", "[main]", "Count=1", "  count0 = 旧", "", "[other]", "x=1"};
    const QString path = pathOf(QStringLiteral("keyword.ini"));
    QVERIFY(writeBytes(path, "\xEF\xBB\xBF" + crlfLines(before)));
    IniFile ini(path);
    QVERIFY(ini.writeString(section, key, value));
    // The expected bytes keep the UTF-8 mark, so a write must keep the encoding the file was read
    // with.
    QCOMPARE(readBytes(path), "\xEF\xBB\xBF" + crlfLines(expected));
}

// Starting without a file, the first write creates it; the comparison expects booleans as 1 and 0,
// keys in the order first written, and text in code page 936 because a new file has no mark saying
// otherwise.
void TestIniFile::writtenValuesReadBack()
{
    IniFile ini(pathOf(QStringLiteral("settings.ini")));
    QVERIFY(ini.writeBool(u"main", u"chk1", true));
    QVERIFY(ini.writeBool(u"main", u"chk2", false));
    QVERIFY(ini.writeInteger(u"main", u"count", -1));
    QVERIFY(ini.writeString(u"main", u"uName", u"小明"));
    QVERIFY(ini.writeString(u"main", u"uPass", u"0123456789ABCDEF"));

    // Written in code page 936 with CR LF, as a Windows program writes it.
    QCOMPARE(readBytes(ini.path()), QByteArray("[main]\r\nchk1=1\r\nchk2=0\r\ncount=-1\r\nuName=\xD0\xA1\xC3\xF7\r\n"
                                               "uPass=0123456789ABCDEF\r\n"));
    QCOMPARE(ini.readBool(u"main", u"chk1", false), true);
    QCOMPARE(ini.readBool(u"main", u"chk2", true), false);
    QCOMPARE(ini.readInteger(u"main", u"count", 5), -1);
    QCOMPARE(ini.readString(u"main", u"uName", QString()), QStringLiteral("小明"));
}

// Each break character in the value is expected to become one space, so "\r\n" turns into two
// spaces and "\n" into one; the value stays on its line and no [evil] section or count key
// appears.
void TestIniFile::lineBreaksCannotInjectLines()
{
    IniFile ini(pathOf(QStringLiteral("keyword.ini")));
    QVERIFY(ini.writeString(u"main", u"count0", u"片\r\n[evil]\ncount=99"));
    QCOMPARE(ini.readString(u"main", u"count0", QString()), QStringLiteral("片  [evil] count=99"));
    QVERIFY(!ini.sectionExists(u"evil"));
    QCOMPARE(ini.readInteger(u"main", u"count", -1), -1);
}

// The duplicates check that removal reaches every match ignoring ASCII case: deleteKey drops both
// "count=1" and "COUNT=2", and eraseSection drops both [main] and [MAIN] together with their keys.
void TestIniFile::eraseAndDelete()
{
    const QString path = pathOf(QStringLiteral("keyword.ini"));
    QVERIFY(writeBytes(path, crlfLines({"[main]", "count=1", "count0=a", "COUNT=2", "[x]", "k=1", "[MAIN]", "z=1"})));
    IniFile ini(path);

    QVERIFY(ini.deleteKey(u"main", u"count"));
    QCOMPARE(readBytes(path), crlfLines({"[main]", "count0=a", "[x]", "k=1", "[MAIN]", "z=1"}));
    QCOMPARE(ini.readInteger(u"main", u"count", -1), -1);

    QVERIFY(ini.eraseSection(u"Main"));
    QCOMPARE(readBytes(path), crlfLines({"[x]", "k=1"}));
    QVERIFY(!ini.sectionExists(u"main"));
    QVERIFY(ini.sectionExists(u"X"));
}

// Removing from a missing file counts as success and must not create the file.
void TestIniFile::removingNothingCreatesNoFile()
{
    IniFile ini(pathOf(QStringLiteral("none.ini")));
    QVERIFY(ini.deleteKey(u"main", u"count"));
    QVERIFY(ini.eraseSection(u"main"));
    QVERIFY(!QFile::exists(ini.path()));
}

// A second removeFile on a file already gone still returns true, and reads afterwards fall back to
// defaults.
void TestIniFile::removeFile()
{
    IniFile ini(pathOf(QStringLiteral("settings.ini")));
    QVERIFY(ini.writeBool(u"main", u"chk1", true));
    QVERIFY(QFile::exists(ini.path()));
    QVERIFY(ini.removeFile());
    QVERIFY(!QFile::exists(ini.path()));
    QVERIFY(ini.removeFile());
    QCOMPARE(ini.readBool(u"main", u"chk1", false), false);
}

// A character outside code page 936 survives in a file that starts with a UTF-8 mark or is created
// with TextEncoding::Utf8, but a new default file stores it as "?".
void TestIniFile::keepsTheFileEncoding()
{
    const QString emoji = QString::fromUtf8("\U0001F600");

    const QString unicodePath = pathOf(QStringLiteral("unicode.ini"));
    QVERIFY(writeBytes(unicodePath, "\xEF\xBB\xBF[main]\r\n"));
    IniFile unicode(unicodePath);
    QVERIFY(unicode.writeString(u"main", u"uName", emoji));
    QCOMPARE(readBytes(unicodePath), "\xEF\xBB\xBF[main]\r\nuName=" + emoji.toUtf8() + "\r\n");

    IniFile createdAsUtf8(pathOf(QStringLiteral("utf8.ini")), TextEncoding::Utf8);
    QVERIFY(createdAsUtf8.writeString(u"main", u"uName", emoji));
    QCOMPARE(createdAsUtf8.readString(u"main", u"uName", QString()), emoji);

    IniFile ansi(pathOf(QStringLiteral("ansi.ini")));
    QVERIFY(ansi.writeString(u"main", u"uName", emoji));
    QCOMPARE(ansi.readString(u"main", u"uName", QString()), QStringLiteral("?"));
}

// Two failures: the parent folder does not exist, and the path is the temporary folder itself.
void TestIniFile::unwritableFileReportsFailure()
{
    IniFile inMissingFolder(pathOf(QStringLiteral("set/search.ini")));
    QVERIFY(!inMissingFolder.writeInteger(u"main", u"chkindex", 1));

    // A path that exists but cannot be read as a file is left alone.
    IniFile folder(dir_->path());
    QVERIFY(!folder.writeInteger(u"main", u"chkindex", 1));
    QCOMPARE(folder.readInteger(u"main", u"chkindex", 9), 9);
}

// Needs a small filesystem the helper can mount and fill, and is skipped otherwise. Once the disk
// is full both a change and a key removal must fail, the old bytes must stay, and only
// settings.ini and the filler may remain in the folder.
void TestIniFile::writeOnFullDiskKeepsTheOldFile()
{
    const QString set = pathOf(QStringLiteral("set"));
    QVERIFY(QDir().mkpath(set));
    const qz::test::SmallFilesystem disk(set);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    const QString path = QDir(set).filePath(QStringLiteral("settings.ini"));
    const QByteArray old("[main]\r\nchk1=1\r\nchk2=1\r\nuName=abcdef\r\n");
    QVERIFY(writeBytes(path, old));
    QVERIFY(disk.fill());

    IniFile settings(path);
    QVERIFY(!settings.writeString(u"main", u"uName", u"other"));
    QVERIFY(!settings.deleteKey(u"main", u"chk2"));
    QCOMPARE(readBytes(path), old);
    QVERIFY(qz::test::holdsOnly(set, {"settings.ini", ".filler"}));
    QCOMPARE(settings.readString(u"main", u"uName", QString()), QStringLiteral("abcdef"));
}

// A symlink to /dev/zero must read like a missing file rather than as endless zero bytes, and a
// write must fail instead of replacing the link.
void TestIniFile::linkToADeviceReadsAsMissing()
{
    const QString path = pathOf(QStringLiteral("qvodset.ini"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    IniFile settings(path);
    QCOMPARE(settings.readString(u"main", u"path", QStringLiteral("none")), QStringLiteral("none"));
    QVERIFY(!settings.sectionExists(u"main"));
    // Never written through: the link is not replaced by a file.
    QVERIFY(!settings.writeString(u"main", u"path", u"x"));
    QVERIFY(QFileInfo(path).isSymLink());
}

// The file tests need no widgets, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
