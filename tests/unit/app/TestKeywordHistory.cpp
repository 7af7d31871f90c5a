// Loading and clearing the keyword history file set/keyword.ini.
#include "KeywordHistory.h"

#include "AnsiCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

class TestKeywordHistory : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("keyword.ini")); }
    // Writes raw bytes over any earlier content, so each row controls the exact encoding on disk.
    void write(const QByteArray& bytes)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    // Runs before each test function and data row, so every row starts with no history file.
    void init() { QFile::remove(path()); }

    void loads_data()
    {
        QTest::addColumn<QString>("text");  // written in code page 936
        QTest::addColumn<QStringList>("entries");

        // count holds the highest index, not the number of entries: count=2 means count0 to
        // count2, three keys.
        QTest::newRow("three entries in index order")
            << "[main]\r\ncount=2\r\ncount0=功夫熊猫\r\ncount1=abc\r\ncount2=周星驰\r\n"
            << QStringList{"功夫熊猫", "abc", "周星驰"};
        // An empty count1 is skipped rather than giving an empty entry.
        QTest::newRow("empty values are skipped") << "[main]\r\ncount=2\r\ncount0=a\r\ncount1=\r\ncount2=c\r\n"
                                                  << QStringList{"a", "c"};
        QTest::newRow("keys beyond count are not read") << "[main]\r\ncount=0\r\ncount0=a\r\ncount1=b\r\n"
                                                        << QStringList{"a"};
        // Indexes past the last present key are simply absent, so count=4 with two keys gives two
        // entries.
        QTest::newRow("count beyond the keys") << "[main]\r\ncount=4\r\ncount0=a\r\ncount1=b\r\n"
                                               << QStringList{"a", "b"};
        // Without a valid non-negative count nothing is read, even though count0 exists.
        QTest::newRow("no count") << "[main]\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("count -1") << "[main]\r\ncount=-1\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("count not a number") << "[main]\r\ncount=x\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("other section") << "[other]\r\ncount=0\r\ncount0=a\r\n" << QStringList{};
        // The largest int as count must still give just the two entries present.
        QTest::newRow("a damaged huge count still loads the entries")
            << "[main]\r\ncount=2147483647\r\ncount0=a\r\ncount1=b\r\n"
            << QStringList{"a", "b"};
    }
    void loads()
    {
        QFETCH(QString, text);
        // Rows are written as code page 936 bytes, the encoding the history file is read in.
        write(qz::AnsiCodec::toAnsi(text));
        QTEST(qz::KeywordHistory(path()).load(), "entries");
    }

    void missingFileGivesNothing() { QVERIFY(qz::KeywordHistory(path()).load().isEmpty()); }

    void promoteSwapsIgnoringCaseAndCapsAtFive_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("after");
        // promote puts the keyword first: a new one is inserted at the front, while a known one,
        // matched ignoring case, swaps places with the first entry.
        QTest::newRow("empty history") << QStringList{} << "功夫" << QStringList{"功夫"};
        QTest::newRow("new keyword goes in front") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
        // Abc matches abc at index 3, which swaps with w at index 0, and the list keeps the
        // spelling abc.
        QTest::newRow("Abc swaps with abc at 3, keeping the held spelling")
            << QStringList{"w", "x", "y", "abc", "z"} << "Abc" << QStringList{"abc", "x", "y", "w", "z"};
        QTest::newRow("already first") << QStringList{"a", "b"} << "A" << QStringList{"a", "b"};
        QTest::newRow("a sixth keyword drops the last")
            << QStringList{"1", "2", "3", "4", "5"} << "6" << QStringList{"6", "1", "2", "3", "4"};
        // 5 is already held, so it swaps with 1 and nothing is dropped.
        QTest::newRow("a known keyword in a full list drops nothing")
            << QStringList{"1", "2", "3", "4", "5"} << "5" << QStringList{"5", "2", "3", "4", "1"};
        // 3 swaps with 1, giving 3,2,1,4,5,6,7, and then the list is cut to its first five.
        QTest::newRow("a longer list from a file is cut to five")
            << QStringList{"1", "2", "3", "4", "5", "6", "7"} << "3" << QStringList{"3", "2", "1", "4", "5"};
        // Case folding covers non-ASCII letters, so éCOLE matches École.
        QTest::newRow("letter case beyond ASCII") << QStringList{"x", "École"} << "éCOLE" << QStringList{"École", "x"};
    }
    void promoteSwapsIgnoringCaseAndCapsAtFive()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, keyword);
        QTEST(qz::KeywordHistory::promote(before, keyword), "after");
    }

    void saveWritesTheWholeFileInCodePage936_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");  // expected file text; empty: no file
        QTest::newRow("three entries") << QStringList{"功夫", "abc", "周星驰"}
                                       << "[main]\r\ncount=2\r\ncount0=功夫\r\ncount1=abc\r\ncount2=周星驰\r\n";
        QTest::newRow("one entry") << QStringList{"x"} << "[main]\r\ncount=0\r\ncount0=x\r\n";
        // Saving an empty list must succeed and leave no file at all.
        QTest::newRow("no entries: no file") << QStringList{} << QString();
    }
    void saveWritesTheWholeFileInCodePage936()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        // An older, longer history in UTF-8 with a mark is replaced whole.
        write("\xEF\xBB\xBF[main]\r\ncount=5\r\ncount5=old\r\n[other]\r\nk=v\r\n");
        const qz::KeywordHistory history(path());
        QVERIFY(history.save(entries));
        if (text.isEmpty()) {
            QVERIFY(!QFile::exists(path()));
            return;
        }
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), qz::AnsiCodec::toAnsi(text));
        QCOMPARE(history.load(), entries);
    }

    void clearDeletesTheFile()
    {
        write("[main]\r\ncount=0\r\ncount0=a\r\n");
        const qz::KeywordHistory history(path());
        QVERIFY(history.clear());
        QVERIFY(!QFile::exists(path()));
        QVERIFY(history.load().isEmpty());
        QVERIFY(history.clear());  // nothing to delete is fine
    }

    void saveOnFullDiskKeepsTheOldFile()
    {
        // Here the file is placed in a set folder on a small mounted filesystem, apart from the
        // path() used by the other tests.
        const QString set = dir_.filePath(QStringLiteral("set"));
        QVERIFY(QDir().mkpath(set));
        const qz::test::SmallFilesystem disk(set);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.why()));
        const QString file = QDir(set).filePath(QStringLiteral("keyword.ini"));
        const QByteArray old = "[main]\r\ncount=1\r\ncount0=a\r\ncount1=b\r\n";
        QVERIFY(qz::test::writeBytes(file, old));
        // The disk is filled only after the old file is written, so no new copy fits.
        QVERIFY(disk.fill());

        const qz::KeywordHistory history(file);
        // save must report the failure, keep the old bytes as they were and leave nothing beside
        // the old file and .filler.
        QVERIFY(!history.save({QStringLiteral("功夫"), QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(qz::test::readBytes(file), old);
        QVERIFY(qz::test::holdsOnly(set, {"keyword.ini", ".filler"}));
        QCOMPARE(history.load(), (QStringList{"a", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestKeywordHistory)
#include "TestKeywordHistory.moc"
