// The remembered credentials in set\settings.ini: rewritten whole from the tick boxes and fields,
// read back exactly, and forgiving of damaged or foreign files.
#include "AnsiCodec.h"
#include "CredentialCipher.h"
#include "RememberedCredentials.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

using namespace Qt::StringLiterals;
using Values = qz::RememberedCredentials::Values;
// Lets whole Values structs sit in data-table columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Values)

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The key=value lines of the file, without the byte-order mark and the section line.
QStringList keyLines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // The UTF-8 mark decodes to U+FEFF, which is stripped here so it does not stick to the first
    // key line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splits on both LF and CR LF and drops blank lines, so line endings do not affect the
    // comparison.
    QStringList lines = text.split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts);
    // Only the [main] header is removed; any other section header stays in the list and would make
    // a comparison fail.
    lines.removeAll(u"[main]"_s);
    return lines;
}

QString cipherOf(const QString& password)
{
    // Expected uPass value: the password's code-page bytes encrypted with the credential key and
    // written as hex.
    return qz::EncryptHex(qz::AnsiCodec::toAnsi(password), qz::CredentialKey());
}

}  // namespace

class TestRememberedCredentials : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(u"set/settings.ini"_s); }

private slots:
    // Runs before every test function and every data row, so each row starts with no file, though
    // the set folder may remain.
    void init() { QFile::remove(path()); }

    void storeWritesOnlyTheTickedValues_data()
    {
        QTest::addColumn<bool>("rememberName");
        QTest::addColumn<bool>("rememberPassword");
        QTest::addColumn<QStringList>("lines");
        const QString hex = cipherOf(u"secret12"_s);
        // chk1 and chk2 mirror the name and password boxes and appear in every row; uName and
        // uPass appear only when their box is ticked.
        QTest::newRow("both") << true << true << QStringList{"chk1=1", "chk2=1", "uName=cuixiao01", "uPass=" + hex};
        QTest::newRow("name only") << true << false << QStringList{"chk1=1", "chk2=0", "uName=cuixiao01"};
        QTest::newRow("password only") << false << true << QStringList{"chk1=0", "chk2=1", "uPass=" + hex};
        QTest::newRow("neither") << false << false << QStringList{"chk1=0", "chk2=0"};
    }
    void storeWritesOnlyTheTickedValues()
    {
        QFETCH(bool, rememberName);
        QFETCH(bool, rememberPassword);
        QFETCH(QStringList, lines);
        // An older file with other content is replaced, not edited.
        QVERIFY(QDir().mkpath(dir_.filePath(u"set"_s)));
        // The old file has other values and an extra [other] section; since keyLines keeps foreign
        // lines, equal lists prove none of it survives.
        writeAll(path(), "[main]\r\nchk1=1\r\nchk2=1\r\nuName=old\r\nuPass=0011\r\n[other]\r\nx=1\r\n");

        qz::RememberedCredentials(path()).store({rememberName, rememberPassword, u"cuixiao01"_s, u"secret12"_s});

        const QByteArray bytes = readAll(path());
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF[main]"));
        QCOMPARE(keyLines(bytes), lines);
        // The file counts as private when neither group nor others may read it; this is expected
        // exactly when the password is remembered.
        const bool privateFile = !(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(privateFile, rememberPassword);
    }

    void passwordIsUppercaseHexOfItsCodePageBytes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("digits");
        // Eight bytes give 16 hex digits and nine give 32: the expected lengths follow the byte
        // count rounded up to a multiple of eight.
        QTest::newRow("8 bytes") << u"12345678"_s << 16;
        QTest::newRow("9 bytes") << u"123456789"_s << 32;
        QTest::newRow("Chinese, 4 characters = 8 bytes") << u"翠鸮快映"_s << 16;
    }
    void passwordIsUppercaseHexOfItsCodePageBytes()
    {
        QFETCH(QString, password);
        QFETCH(int, digits);
        const qz::RememberedCredentials store(path());
        store.store({false, true, QString(), password});
        const QString line = keyLines(readAll(path())).filter(u"uPass="_s).value(0);
        QVERIFY2(QRegularExpression(u"^uPass=[0-9A-F]{%1}$"_s.arg(digits)).match(line).hasMatch(), qPrintable(line));
        QCOMPARE(store.load({}).password, password);
    }

    void valuesReadBackExactly_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << u"cuixiao01"_s << u"secret12"_s;
        QTest::newRow("spaces at both ends") << u"  cuixiao  "_s << u" pass word "_s;
        QTest::newRow("quoted name") << u"\"cuixiao\""_s << u"secret12"_s;
        QTest::newRow("INI characters") << u"a=b;[c]"_s << u"p=w;[x]"_s;
        // Characters outside code page 936, including one beyond the Basic Multilingual Plane,
        // must still read back exactly in the name.
        QTest::newRow("outside code page 936") << u"영화😀翠鸮"_s << u"secret12"_s;
        QTest::newRow("empty values") << QString() << QString();
    }
    void valuesReadBackExactly()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        const qz::RememberedCredentials store(path());
        store.store({true, true, userName, password});
        // The current values differ in every field, so matching the stored ones proves each was
        // read from the file.
        const Values loaded = store.load({false, false, u"typed"_s, u"typed"_s});
        QCOMPARE(loaded, (Values{true, true, userName, password}));
    }

    void loadFromFile_data()
    {
        QTest::addColumn<QByteArray>("content");  // nothing: no file
        QTest::addColumn<Values>("current");
        QTest::addColumn<Values>("expected");
        const QByteArray hex = cipherOf(u"secret12"_s).toLatin1();
        const Values typed{false, false, u"typed"_s, QString()};
        // typed has both boxes clear and ticked has both set, so each row shows whether a tick
        // came from the file or from the current values.
        const Values ticked{true, true, u"typed"_s, QString()};
        QTest::newRow("no file") << QByteArray() << ticked << ticked;
        QTest::newRow("both remembered") << "[main]\r\nchk1=1\r\nchk2=1\r\nuName=abcdef\r\nuPass=" + hex + "\r\n"
                                         << typed << Values{true, true, u"abcdef"_s, u"secret12"_s};
        QTest::newRow("lowercase hex") << "[main]\nchk1=0\nchk2=1\nuPass=" + hex.toLower() + "\n"
                                       << typed << Values{false, true, u"typed"_s, u"secret12"_s};
        // A uPass that is not hex yields an empty password while the other values still load.
        QTest::newRow("not hexadecimal") << QByteArray("[main]\nchk1=1\nchk2=1\nuName=abcdef\nuPass=XYZ123\n") << typed
                                         << Values{true, true, u"abcdef"_s, QString()};
        QTest::newRow("empty uPass") << QByteArray("[main]\nchk2=1\nuPass=\n") << typed
                                     << Values{false, true, u"typed"_s, QString()};
        QTest::newRow("missing uPass and uName")
            << QByteArray("[main]\nchk1=1\nchk2=1\n") << typed << Values{true, true, u"typed"_s, QString()};
        // With both boxes cleared in the file, the stored name and password are ignored and the
        // typed name is kept, though current had both ticked.
        QTest::newRow("values not ticked are not read") << "[main]\nchk1=0\nchk2=0\nuName=abcdef\nuPass=" + hex + "\n"
                                                        << ticked << Values{false, false, u"typed"_s, QString()};
        // Absent chk keys leave the current boxes as they were, and the ticked name box lets uName
        // be read.
        QTest::newRow("missing ticks keep the boxes")
            << QByteArray("[main]\nuName=abcdef\n") << ticked << Values{true, true, u"abcdef"_s, QString()};
        // Tick values are parsed as integers, with any non-zero value counting as ticked, a
        // negative and a hexadecimal one included.
        QTest::newRow("any non-zero integer is true") << QByteArray("[main]\nchk1=-7\nchk2=0x10\nuName=abcdef\n")
                                                      << typed << Values{true, true, u"abcdef"_s, QString()};
        // A file without the UTF-8 mark, holding code page 936 bytes, must still decode the name
        // correctly.
        QTest::newRow("code page 936 file of an earlier run")
            << "[main]\r\nchk1=1\r\nchk2=0\r\nuName=" + qz::AnsiCodec::toAnsi(u"翠鸮用户01"_s) + "\r\n"
            << typed << Values{true, false, u"翠鸮用户01"_s, QString()};
    }
    void loadFromFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(Values, current);
        QFETCH(Values, expected);
        if (!content.isEmpty()) {
            QVERIFY(QDir().mkpath(dir_.filePath(u"set"_s)));
            writeAll(path(), content);
        }
        QCOMPARE(qz::RememberedCredentials(path()).load(current), expected);
    }

    void storeCreatesTheSetFolder()
    {
        QTemporaryDir fresh;
        const QString file = fresh.filePath(u"set/settings.ini"_s);
        qz::RememberedCredentials(file).store({true, false, u"abcdef"_s, QString()});
        QCOMPARE(keyLines(readAll(file)), (QStringList{"chk1=1", "chk2=0", "uName=abcdef"}));
    }

    void storeOnFullDiskKeepsTheOldFile()
    {
        QTemporaryDir fresh;
        const QString set = fresh.filePath(u"set"_s);
        QVERIFY(QDir().mkpath(set));
        // Mounts a small filesystem over set; where that cannot be done the test is skipped with
        // the reason given.
        const qz::test::SmallFilesystem disk(set);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.why()));
        const QString file = fresh.filePath(u"set/settings.ini"_s);
        const QByteArray old = "[main]\r\nchk1=1\r\nchk2=0\r\nuName=abcdef\r\n";
        writeAll(file, old);
        QVERIFY(disk.fill());

        QVERIFY(!qz::RememberedCredentials(file).store({true, true, u"abcdef"_s, u"secret"_s}));
        QCOMPARE(readAll(file), old);
        // Apart from the settings file and .filler, no temporary file may be left in the folder
        // after the failed write.
        QVERIFY(qz::test::holdsOnly(set, {"settings.ini", ".filler"}));
        QCOMPARE(qz::RememberedCredentials(file).load({}).userName, u"abcdef"_s);
    }
};

QTEST_APPLESS_MAIN(TestRememberedCredentials)
#include "TestRememberedCredentials.moc"
