// The search option: the operation of each index and the stored "chkindex" with its clamping.
#include "SearchOption.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using qz::SearchOperation;
using qz::SearchOption;

// Each test works on one "search.ini" in a temporary folder that lives as long as the test object.
class TestSearchOption : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("search.ini")); }

private slots:
    // QTest runs init before each test function and each data row, so every case starts with no
    // file on disk.
    void init() { QFile::remove(path()); }

    void operationOfEachIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<SearchOperation>>("operation");
        // Indexes 0 to 2 map to the three operations, and anything outside that range gives no
        // operation.
        QTest::newRow("0 all kinds (search2)") << 0 << std::optional(SearchOperation::AllKinds);
        QTest::newRow("1 peer-to-peer (search)") << 1 << std::optional(SearchOperation::PeerToPeerOnly);
        QTest::newRow("2 web video (search3)") << 2 << std::optional(SearchOperation::WebVideoOnly);
        QTest::newRow("none selected") << -1 << std::optional<SearchOperation>();
        QTest::newRow("beyond the options") << 3 << std::optional<SearchOperation>();
    }
    void operationOfEachIndex()
    {
        QFETCH(int, index);
        QTEST(SearchOption::operationFor(index), "operation");
    }

    // The stored value is clamped to -1..2, so 5 becomes 2 and -9 becomes -1. A missing file, a
    // missing key or a non-number gives 0.
    void storedIndexIsClamped_data()
    {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<int>("option");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("no key") << QByteArray("[main]\r\nspeed1=x\r\n") << 0;
        QTest::newRow("1") << QByteArray("[main]\r\nchkindex=1\r\n") << 1;
        QTest::newRow("2") << QByteArray("[main]\r\nchkindex=2\r\n") << 2;
        QTest::newRow("5 selects the last") << QByteArray("[main]\r\nchkindex=5\r\n") << 2;
        QTest::newRow("-1 selects none") << QByteArray("[main]\r\nchkindex=-1\r\n") << -1;
        QTest::newRow("-9 selects none") << QByteArray("[main]\r\nchkindex=-9\r\n") << -1;
        QTest::newRow("no number") << QByteArray("[main]\r\nchkindex=abc\r\n") << 0;
    }
    void storedIndexIsClamped()
    {
        QFETCH(QByteArray, file);
        // An empty byte array means no file is written, so load finds the file gone after init
        // removed it.
        if (!file.isEmpty()) {
            QFile out(path());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QTEST(SearchOption::load(path()), "option");
    }

    void savedIndexReadsBack_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("none") << -1;
        QTest::newRow("web video") << 2;
    }
    void savedIndexReadsBack()
    {
        QFETCH(int, index);
        // Saving must succeed, and load must return the same index, including -1 for none
        // selected.
        QVERIFY(SearchOption::save(path(), index));
        QCOMPARE(SearchOption::load(path()), index);
    }
};

QTEST_GUILESS_MAIN(TestSearchOption)
#include "TestSearchOption.moc"
