// Loading and clearing the keyword history file set/keyword.ini.
#include "KeywordHistory.h"

#include "AnsiCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestKeywordHistory : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("keyword.ini")); }
    void write(const QByteArray& bytes) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void init() { QFile::remove(path()); }

    void loads_data() {
        QTest::addColumn<QString>("text");  // written in code page 936
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("three entries in index order")
            << "[main]\r\ncount=2\r\ncount0=功夫熊猫\r\ncount1=abc\r\ncount2=周星驰\r\n"
            << QStringList{"功夫熊猫", "abc", "周星驰"};
        QTest::newRow("empty values are skipped") << "[main]\r\ncount=2\r\ncount0=a\r\ncount1=\r\ncount2=c\r\n"
                                                  << QStringList{"a", "c"};
        QTest::newRow("keys beyond count are not read") << "[main]\r\ncount=0\r\ncount0=a\r\ncount1=b\r\n"
                                                         << QStringList{"a"};
        QTest::newRow("count beyond the keys") << "[main]\r\ncount=4\r\ncount0=a\r\ncount1=b\r\n"
                                               << QStringList{"a", "b"};
        QTest::newRow("no count") << "[main]\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("count -1") << "[main]\r\ncount=-1\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("count not a number") << "[main]\r\ncount=x\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("other section") << "[other]\r\ncount=0\r\ncount0=a\r\n" << QStringList{};
        QTest::newRow("a damaged huge count still loads the entries")
            << "[main]\r\ncount=2147483647\r\ncount0=a\r\ncount1=b\r\n" << QStringList{"a", "b"};
    }
    void loads() {
        QFETCH(QString, text);
        write(qz::AnsiCodec::toAnsi(text));
        QTEST(qz::KeywordHistory(path()).load(), "entries");
    }

    void missingFileGivesNothing() { QVERIFY(qz::KeywordHistory(path()).load().isEmpty()); }

    void clearDeletesTheFile() {
        write("[main]\r\ncount=0\r\ncount0=a\r\n");
        const qz::KeywordHistory history(path());
        QVERIFY(history.clear());
        QVERIFY(!QFile::exists(path()));
        QVERIFY(history.load().isEmpty());
        QVERIFY(history.clear());  // nothing to delete is fine
    }
};

QTEST_GUILESS_MAIN(TestKeywordHistory)
#include "TestKeywordHistory.moc"
