// Loading a search reply into result rows: records and the total line, skipped lines that keep
// their numbers, labels by exact code, and the title texts.
#include "ResultsLoader.h"

#include <QTest>

using qz::LoadedResults;

class TestResultsLoader : public QObject {
    Q_OBJECT
private slots:
    // Each row feeds a reply as its lines. The last line is taken as the total and never loaded as
    // a row. Every row keeps its 1-based position in the reply, even when earlier lines are
    // skipped.
    void loadsRowsWithLineNumbers_data()
    {
        QTest::addColumn<QStringList>("reply");
        QTest::addColumn<bool>("hasTotal");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<int>>("lineNumbers");
        // lastRecordLine is the 0-based reply index of the last line that loaded as a row, so it
        // is that row's line number minus one, or -1 when no row loaded.
        QTest::addColumn<int>("lastRecordLine");

        QTest::newRow("empty reply: no total, nothing") << QStringList{} << false << QString() << QList<int>{} << -1;
        QTest::newRow("one line: the total only")
            << QStringList{"未找到任何结果"} << true << "未找到任何结果" << QList<int>{} << -1;
        QTest::newRow("two records and the total")
            << QStringList{"1|QVOD|1|A|a|t|x", "2|BDHD|2|B|b|t|y", "2"} << true << "2" << QList<int>{1, 2} << 1;
        QTest::newRow("a malformed third line keeps its number")
            << QStringList{"1|QVOD|1|A|a|t|x", "2|QVOD|2|B|b|t|y", "only|five|bars|here|x|", "4|QVOD|4|D|d|t|z", "4"}
            << true << "4" << QList<int>{1, 2, 4} << 3;
        QTest::newRow("last record line malformed")
            << QStringList{"1|QVOD|1|A|a|t|x", "broken", "9"} << true << "9" << QList<int>{1} << 0;
        // With only two lines, the second is well formed but, being the last line, it becomes the
        // total text as it stands.
        QTest::newRow("the total line is never a row, even when it looks like one")
            << QStringList{"1|QVOD|1|A|a|t|x", "2|QVOD|2|B|b|t|y"} << true << "2|QVOD|2|B|b|t|y" << QList<int>{1} << 0;
    }
    void loadsRowsWithLineNumbers()
    {
        QFETCH(QStringList, reply);
        const LoadedResults loaded = qz::loadResultLines(reply);
        QTEST(loaded.hasTotal, "hasTotal");
        QTEST(loaded.total, "total");
        QList<int> numbers;
        for (const qz::ResultRow& row : loaded.rows)
            numbers << row.lineNumber;
        QTEST(numbers, "lineNumbers");
        // lastRowNumber must equal the line number of the last row, or 0 when there is none.
        QCOMPARE(loaded.lastRowNumber, numbers.isEmpty() ? 0 : numbers.last());
        QTEST(loaded.lastRecordLine, "lastRecordLine");
    }

    void rowsCarryTheFieldsAndTheLabel_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");  // idx, code, size, hash, actors, title, name
        QTest::addColumn<QString>("label");
        QTest::newRow("QVOD") << "7|QVOD|123|ABC|甲 乙|片 [2010]|x.rmvb"
                              << QStringList{"7", "QVOD", "123", "ABC", "甲 乙", "片 [2010]", "x.rmvb"} << "快播高清";
        QTest::newRow("56") << "8|56|92:03|v1||t|y" << QStringList{"8", "56", "92:03", "v1", "", "t", "y"} << "56视频";
        QTest::newRow("SOHU") << "9|SOHU|1:00|s||t|z" << QStringList{"9", "SOHU", "1:00", "s", "", "t", "z"}
                              << "搜狐视频";
        // Labels come from an exact, case-sensitive match on the code, so "qvod" gets an empty
        // label.
        QTest::newRow("code in lower case has no label")
            << "1|qvod|1|A|a|t|x" << QStringList{"1", "qvod", "1", "A", "a", "t", "x"} << "";
        QTest::newRow("unknown code: later fields keep their places")
            << "1|FLV|1|A|a|t|x" << QStringList{"1", "FLV", "1", "A", "a", "t", "x"} << "";
        // Only the first six bars split fields; the name keeps everything after them, bars
        // included.
        QTest::newRow("a name holding bars keeps them")
            << "1|QVOD|1|A|a|t|x|y|z.rmvb" << QStringList{"1", "QVOD", "1", "A", "a", "t", "x|y|z.rmvb"} << "快播高清";
    }
    void rowsCarryTheFieldsAndTheLabel()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        // A total line is appended so that the tested line is loaded as a record rather than taken
        // as the total.
        const LoadedResults loaded = qz::loadResultLines({line, QStringLiteral("1")});
        QCOMPARE(loaded.rows.size(), std::size_t(1));
        const qz::ResourceRecord& r = loaded.rows.front().record;
        QCOMPARE((QStringList{r.idx, r.playertype, r.filesize, r.filehash, r.dyzhuyan, r.dytitle, r.filename}), fields);
        QTEST(loaded.rows.front().label, "label");
    }

    void titleTexts()
    {
        // The loading text has an ASCII comma after 结果 while the loaded text has a full-width one,
        // and both are compared exactly.
        QCOMPARE(qz::loadingResultsTitle("120", "功夫", 3),
                 QStringLiteral("共搜索到[120]条与[功夫]有关的结果,正在加载第[3]条，请稍等..."));
        QCOMPARE(qz::loadedResultsTitle("120", "功夫", 120),
                 QStringLiteral("共搜索到[120]条与[功夫]有关的结果，第120条结果已加载完毕。"));
        // The total is inserted as given, even when it is not a number.
        QCOMPARE(qz::loadedResultsTitle("未找到任何结果", "abc", 0),
                 QStringLiteral("共搜索到[未找到任何结果]条与[abc]有关的结果，第0条结果已加载完毕。"));
    }
};

QTEST_GUILESS_MAIN(TestResultsLoader)
#include "TestResultsLoader.moc"
