/*
 * Tests TextFile, which loads a file into text with a detected encoding and saves it back. Each
 * test builds its bytes in a fresh temporary folder, checks load, text, lines and encoding, then
 * saves and compares the exact bytes on disk. The rows expect the encoding to come from a leading
 * byte order mark, with code page 936 when there is none, and expect save to reuse the encoding
 * found at load. The failure tests use a size limit, folder permissions, a small mountable
 * filesystem and odd paths to show that a failed save keeps the old file and leaves nothing extra.
 */
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "TestFiles.h"

using qz::TextEncoding;
using qz::TextFile;
using qz::test::FileSizeLimit;
using qz::test::holdsOnly;
using qz::test::readBytes;
using qz::test::SmallFilesystem;
using qz::test::writeBytes;

// Every slot runs after init has given it a new temporary folder, removed again at the next init.
class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsAndWritesBackTheSameEncoding_data();
    void readsAndWritesBackTheSameEncoding();
    void decodesByMark_data();
    void decodesByMark();
    void missingFileGivesNothingAndIsCreatedInCodePage936();
    void unreadablePathReportsFailure();
    void linesAreReadAtAnyBreakAndWrittenWithCrLf();
    void noLinesWriteAnEmptyFile();
    void failedWriteKeepsTheOldFile();
    void writeIntoReadOnlyFolderKeepsTheOldFile();
    void saveOnFullFilesystemKeepsTheOldFile_data();
    void saveOnFullFilesystemKeepsTheOldFile();
    void saveOnReadOnlyFilesystemKeepsTheOldFile();
    void refusesToReadWhatIsNoSmallRegularFile_data();
    void refusesToReadWhatIsNoSmallRegularFile();

private:
    QString pathOf(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTextFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Each row gives raw file bytes, the encoding load must report and the decoded text; the test then
// saves and expects the very same bytes back.
void TestTextFile::readsAndWritesBackTheSameEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");

    const QString text = QStringLiteral("非诚勿扰.rmvb|1024|AB|快播高清|葛优|片名\r\n第二行\r\n");
    QTest::newRow("code page 936") << QByteArray::fromHex("b7c7b3cfcef0c8c52e726d76627c313032347c41427c"
                                                          "bfecb2a5b8dfc7e57cb8f0d3c57cc6acc3fb0d0a"
                                                          "b5dab6fed0d00d0a")
                                   << int(TextEncoding::Ansi) << text;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(TextEncoding::Utf8) << text;
    // UTF-16 marks are FF FE for little-endian and FE FF for big-endian; each QChar is split into
    // its low and high byte in the matching order. The text holds only characters that fit one
    // QChar, so each takes two bytes.
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    for (const QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 LE with mark") << le << int(TextEncoding::Utf16LE) << text;
    QTest::newRow("UTF-16 BE with mark") << be << int(TextEncoding::Utf16BE) << text;
    // A file holding only the UTF-8 mark decodes to empty text but still reports Utf8, so saving
    // writes the mark back.
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << int(TextEncoding::Utf8) << QString();
    const QString emoji = QString::fromUtf8("片\U0001F600");
    QTest::newRow("UTF-8 keeps what code page 936 cannot hold")
        << QByteArray("\xEF\xBB\xBF") + emoji.toUtf8() << int(TextEncoding::Utf8) << emoji;
}

// Overwriting the file between load and save shows that save writes from the loaded text and
// encoding rather than copying the file.
void TestTextFile::readsAndWritesBackTheSameEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);

    const QString path = pathOf(QStringLiteral("Favorites.txt"));
    QVERIFY(writeBytes(path, bytes));
    TextFile file(path);
    QVERIFY(file.load());
    QCOMPARE(int(file.encoding()), encoding);
    QCOMPARE(file.text(), text);

    QVERIFY(writeBytes(path, "overwritten"));
    QVERIFY(file.save());
    QCOMPARE(readBytes(path), bytes);
}

// Calls the static decode directly; found starts as Ansi, so rows expecting another encoding show
// that decode set it.
void TestTextFile::decodesByMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");

    // Only the first mark is taken as the mark; a second one stays in the text as U+FEFF.
    QTest::newRow("a second UTF-8 mark is content") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                  "a")
                                                    << int(TextEncoding::Utf8) << QStringLiteral("\uFEFFa");
    QTest::newRow("a second UTF-16 mark is content") << QByteArray("\xFF\xFE\xFF\xFE"
                                                                   "a\0",
                                                                   6)
                                                     << int(TextEncoding::Utf16LE) << QStringLiteral("\uFEFFa");
    // With no mark the bytes are decoded as code page 936 even though they form valid UTF-8, and
    // the incomplete last byte becomes U+FFFD.
    QTest::newRow("UTF-8 without mark is read as code page 936")
        << QByteArray("\xE4\xB8\xAD") << int(TextEncoding::Ansi) << QStringLiteral("涓\uFFFD");
    // After the mark, "a\0" is one code unit; the lone "b" left over becomes U+FFFD.
    QTest::newRow("odd byte at the end of UTF-16") << QByteArray("\xFF\xFE"
                                                                 "a\0b",
                                                                 5)
                                                   << int(TextEncoding::Utf16LE) << QStringLiteral("a\uFFFD");
    QTest::newRow("empty file") << QByteArray() << int(TextEncoding::Ansi) << QString();
}

void TestTextFile::decodesByMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);

    TextEncoding found = TextEncoding::Ansi;
    QCOMPARE(TextFile::decode(bytes, &found), text);
    QCOMPARE(int(found), encoding);
}

// A missing file loads as false with empty text and Ansi; saving then creates it in code page 936
// with CR LF after each line, and a character that code page cannot hold is expected as a
// substitute byte.
void TestTextFile::missingFileGivesNothingAndIsCreatedInCodePage936()
{
    const QString path = pathOf(QStringLiteral("new.txt"));
    TextFile file(path);
    QVERIFY(!file.exists());
    QVERIFY(!file.load());
    QVERIFY(file.text().isEmpty());
    QCOMPARE(file.encoding(), TextEncoding::Ansi);

    file.setLines({QStringLiteral("中文"), QStringLiteral("a\u0E01")});
    QVERIFY(file.save());
    QCOMPARE(readBytes(path), QByteArray::fromHex("d6d0cec40d0a613f0d0a"));
}

// The folder path fails both load and save, and a path under a missing folder fails save.
void TestTextFile::unreadablePathReportsFailure()
{
    TextFile folder(dir_->path());
    QVERIFY(!folder.load());
    QVERIFY(folder.text().isEmpty());
    QVERIFY(!folder.save());

    TextFile inMissingFolder(pathOf(QStringLiteral("no/such/folder.txt")));
    inMissingFolder.setText(QStringLiteral("x"));
    QVERIFY(!inMissingFolder.save());
}

// CR LF, a lone CR and a lone LF each end a line; the trailing break adds no empty last line while
// the blank line in the middle is kept, and saving ends every line with CR LF.
void TestTextFile::linesAreReadAtAnyBreakAndWrittenWithCrLf()
{
    const QString path = pathOf(QStringLiteral("lines.txt"));
    QVERIFY(writeBytes(path, "a\r\nb\rc\n\nd\n"));
    TextFile file(path);
    QVERIFY(file.load());
    const QStringList lines = file.lines();
    QCOMPARE(lines, (QStringList{"a", "b", "c", "", "d"}));

    file.setLines(lines);
    QVERIFY(file.save());
    QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n"));
}

// Setting no lines saves a file of zero bytes rather than removing it.
void TestTextFile::noLinesWriteAnEmptyFile()
{
    const QString path = pathOf(QStringLiteral("empty.txt"));
    QVERIFY(writeBytes(path, "old\r\n"));
    TextFile file(path);
    QVERIFY(file.load());
    file.setLines({});
    QVERIFY(file.save());
    QVERIFY(QFile::exists(path));
    QCOMPARE(readBytes(path), QByteArray());
}

// FileSizeLimit caps writes at 4096 bytes inside the braces, so saving 100000 characters fails;
// afterwards the folder must hold only the original file, with no partial or temporary copy.
void TestTextFile::failedWriteKeepsTheOldFile()
{
    const QString path = pathOf(QStringLiteral("Favorites.txt"));
    const QByteArray old("old entry\r\n");
    QVERIFY(writeBytes(path, old));

    TextFile file(path);
    QVERIFY(file.load());
    file.setText(QString(100000, u'x'));
    {
        const FileSizeLimit limit(4096);
        QVERIFY(!file.save());
    }
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"Favorites.txt"});
}

// Takes write permission off the folder and asks access() whether it still applies, since for root
// it does not. Permissions are restored before QSKIP so QTemporaryDir can still delete the folder.
void TestTextFile::writeIntoReadOnlyFolderKeepsTheOldFile()
{
    const QString path = pathOf(QStringLiteral("v_record.ini"));
    const QByteArray old("2012-06-07\r\n\t观看: 片\r\n");
    QVERIFY(writeBytes(path, old));
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool folderIsWritable = access(dir_->path().toLocal8Bit().constData(), W_OK) == 0;
    if (!folderIsWritable) {
        TextFile file(path);
        QVERIFY(file.load());
        file.setText(QStringLiteral("new"));
        QVERIFY(!file.save());
    }
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (folderIsWritable)
        QSKIP("permissions do not bind this user (root); the size-limit case covers failed writes");
    QCOMPARE(readBytes(path), old);
}

// The short row has 315 old bytes and 400 new characters; the other row's 200000 characters exceed
// what the filled filesystem has left.
void TestTextFile::saveOnFullFilesystemKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("newSize");
    // A short file is the usual case: its new bytes fit one write, which fails whole.
    QTest::newRow("short") << QByteArray(315, 'a') << 400;
    QTest::newRow("longer than the free space") << QByteArray("one entry\r\n") << 200000;
}

// The filesystem is filled only after load, so just the save runs out of space; the old bytes and
// the file list must be unchanged.
void TestTextFile::saveOnFullFilesystemKeepsTheOldFile()
{
    QFETCH(QByteArray, old);
    QFETCH(int, newSize);
    const QString disk = pathOf(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    const SmallFilesystem filesystem(disk);
    if (!filesystem.isMounted())
        QSKIP(qPrintable(filesystem.why()));
    const QString path = QDir(disk).filePath(QStringLiteral("Favorites.txt"));
    QVERIFY(writeBytes(path, old));

    TextFile file(path);
    QVERIFY(file.load());
    QVERIFY(filesystem.fill());
    file.setText(QString(newSize, u'x'));
    QVERIFY(!file.save());
    QCOMPARE(readBytes(path), old);
    QVERIFY(holdsOnly(disk, {"Favorites.txt", ".filler"}));
}

// Skipped when the helper cannot remount read-only; otherwise the save must fail with the file
// untouched and no other file made.
void TestTextFile::saveOnReadOnlyFilesystemKeepsTheOldFile()
{
    const QString disk = pathOf(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    const SmallFilesystem filesystem(disk);
    if (!filesystem.isMounted())
        QSKIP(qPrintable(filesystem.why()));
    const QString path = QDir(disk).filePath(QStringLiteral("v_record.ini"));
    const QByteArray old("2012-06-07\r\n\t观看: 片\r\n");
    QVERIFY(writeBytes(path, old));
    if (!filesystem.makeReadOnly())
        QSKIP("the tmpfs could not be remounted read-only here");

    TextFile file(path);
    QVERIFY(file.load());
    file.setText(QStringLiteral("new"));
    QVERIFY(!file.save());
    QCOMPARE(readBytes(path), old);
    QVERIFY(holdsOnly(disk, {"v_record.ini"}));
}

void TestTextFile::refusesToReadWhatIsNoSmallRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("larger than the bound") << QStringLiteral("large");
}

// Three kinds of path under the same name: a symlink to /dev/zero, a folder, and a sparse file one
// byte over kMaxReadBytes. Each must fail to load, give empty text and keep the encoding passed to
// the constructor.
void TestTextFile::refusesToReadWhatIsNoSmallRegularFile()
{
    QFETCH(QString, kind);
    const QString path = pathOf(QStringLiteral("qvodset.ini"));
    if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(TextFile::kMaxReadBytes + 1));  // sparse: no disk space taken
    }
    TextFile file(path, TextEncoding::Utf8);
    QVERIFY(!file.load());
    QVERIFY(file.text().isEmpty());
    QCOMPARE(file.encoding(), TextEncoding::Utf8);
}

// Runs without an application object; these tests use no widgets.
QTEST_APPLESS_MAIN(TestTextFile)
#include "TestTextFile.moc"
