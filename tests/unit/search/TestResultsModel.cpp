// The results model: comparisons of the sort (numbers, text without ASCII case), a sort that
// survives inconsistent comparisons, and the colours and backgrounds the list draws with.
#include "ResultsLoader.h"
#include "ResultsModel.h"
#include "ResultsOrder.h"

#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using qz::ResultsModel;

namespace {

// One record per size text, named after its position.
std::vector<qz::ResultRow> rowsOfSizes(const QStringList& sizes)
{
    // Line i+1 reads "i+1|QVOD|size|H|a|t|n(i+1)". The count appended last is the total, so every
    // size line becomes a record and sizes[lineNumber - 1] recovers a row's size text.
    QStringList reply;
    for (int i = 0; i < sizes.size(); ++i)
        reply << QStringLiteral("%1|QVOD|%2|H|a|t|n%1").arg(i + 1).arg(sizes[i]);
    reply << QString::number(sizes.size());
    return qz::loadResultLines(reply).rows;
}

// Collects line numbers in display order, so a sort's result can be compared against reply
// positions.
QList<int> lineNumbers(const ResultsModel& model)
{
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers << model.rowAt(row).lineNumber;
    return numbers;
}

}  // namespace

class TestResultsModel : public QObject {
    Q_OBJECT
private slots:
    // Only a whole decimal with an optional sign that fits in a 32-bit int is a number. Overflow,
    // colons, empty text, a lone sign, hex and inner spaces all give no value.
    void numbersAreWhole32BitDecimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("number");
        QTest::newRow("plain") << "1234" << std::optional<int>(1234);
        QTest::newRow("negative") << "-15" << std::optional<int>(-15);
        QTest::newRow("plus sign") << "+7" << std::optional<int>(7);
        QTest::newRow("largest") << "2147483647" << std::optional<int>(2147483647);
        // It is written as -2147483647 - 1 because the literal 2147483648 does not fit in int
        // before the minus is applied.
        QTest::newRow("smallest") << "-2147483648" << std::optional<int>(-2147483647 - 1);
        QTest::newRow("too large") << "2147483648" << std::optional<int>();
        QTest::newRow("file size beyond 2 GB") << "4294967296" << std::optional<int>();
        QTest::newRow("duration") << "92:03" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
        QTest::newRow("sign only") << "-" << std::optional<int>();
        QTest::newRow("hex") << "0x1A" << std::optional<int>();
        QTest::newRow("space") << "1 2" << std::optional<int>();
    }
    void numbersAreWhole32BitDecimals()
    {
        QFETCH(QString, text);
        QTEST(qz::numberOfText(text), "number");
    }

    void textComparisonFoldsOnlyAsciiLetters_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case ignored") << "abc.RMVB"
                                      << "ABC.rmvb" << 0;
        QTest::newRow("letters in order") << "apple"
                                          << "Banana" << -1;
        QTest::newRow("prefix first") << "ab"
                                      << "abc" << -1;
        // Folding to upper case puts 'z' at 'Z' (0x5A), below '_' (0x5F), so "_" sorts after "z";
        // folding to lower case would give the opposite order.
        QTest::newRow("underscore after letters (upper-case folding)") << "_"
                                                                       << "z" << 1;
        // Full-width letters are compared by code unit, and U+FF21 comes before U+FF41.
        QTest::newRow("full-width letters are not folded") << "Ａ"
                                                           << "ａ" << -1;
        QTest::newRow("Chinese by code") << "一"
                                         << "丁" << -1;
    }
    void textComparisonFoldsOnlyAsciiLetters()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = qz::compareTextIgnoringAsciiCase(a, b);
        // The result is reduced to its sign, and the swapped call must give the opposite sign,
        // which checks that the comparison is antisymmetric.
        QCOMPARE((result > 0) - (result < 0), sign);
        const int reverse = qz::compareTextIgnoringAsciiCase(b, a);
        QCOMPARE((reverse > 0) - (reverse < 0), -sign);
    }

    void sizesSortByValue_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("order");
        // Sizes compare as numbers, 9 < 10 < 100, whereas text order would put "10" and "100"
        // before "9".
        QTest::newRow("9 before 10 ascending") << QStringList{"10", "9", "100"} << true << QList<int>{2, 1, 3};
        QTest::newRow("descending") << QStringList{"10", "9", "100"} << false << QList<int>{3, 1, 2};
        QTest::newRow("negative numbers") << QStringList{"5", "-3", "0"} << true << QList<int>{2, 3, 1};
        // Durations are not numbers and compare equal to everything, so the sort must be stable to
        // keep reply order.
        QTest::newRow("durations equal everything: reply order kept")
            << QStringList{"92:03", "1:10", "120:00"} << true << QList<int>{1, 2, 3};
        QTest::newRow("equal numbers keep their order")
            << QStringList{"7", "3", "7", "3"} << false << QList<int>{1, 3, 2, 4};
    }
    void sizesSortByValue()
    {
        QFETCH(QStringList, sizes);
        QFETCH(bool, ascending);
        ResultsModel model;
        model.setRows(rowsOfSizes(sizes));
        model.sortByColumn(ResultsModel::Size, ascending);
        QTEST(lineNumbers(model), "order");
    }

    // Numbers mixed with texts that equal everything give no consistent order; the sort must stay
    // inside the rows and keep every one of them, and the numbers that do compare stay in order
    // wherever no text sits between them.
    void mixedSizesSortSafely()
    {
        // The fixed seed makes the mix repeatable. About one entry in three is a duration such as
        // "12:00"; the rest are numbers below 1000 with many repeats.
        QStringList sizes;
        QRandomGenerator random(7);
        for (int i = 0; i < 5000; ++i)
            sizes << (random.bounded(3) == 0 ? QStringLiteral("%1:00").arg(i) : QString::number(random.bounded(1000)));
        ResultsModel model;
        model.setRows(rowsOfSizes(sizes));
        model.sortByColumn(ResultsModel::Size, true);
        QList<int> numbers = lineNumbers(model);
        QCOMPARE(numbers.size(), sizes.size());
        // Only adjacent pairs that both parse as numbers are checked, since a duration that equals
        // everything may sit between two numbers and break the chain.
        for (int i = 1; i < numbers.size(); ++i) {
            const QString& before = sizes[numbers[i - 1] - 1];
            const QString& after = sizes[numbers[i] - 1];
            if (qz::numberOfText(before) && qz::numberOfText(after))
                QVERIFY2(*qz::numberOfText(before) <= *qz::numberOfText(after),
                         qPrintable(QStringLiteral("%1 before %2 at %3").arg(before, after).arg(i)));
        }
        // The sorted line numbers must be exactly 1 to n, so the sort has lost, duplicated or
        // invented no row.
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], i + 1);
    }

    void orderColumnReversesAndRestores()
    {
        ResultsModel model;
        model.setRows(rowsOfSizes({"1", "2", "3", "4"}));
        // The Order column sorts by line number, so descending reverses the reply and ascending
        // restores it.
        model.sortByColumn(ResultsModel::Order, false);
        QCOMPARE(lineNumbers(model), (QList<int>{4, 3, 2, 1}));
        model.sortByColumn(ResultsModel::Order, true);
        QCOMPARE(lineNumbers(model), (QList<int>{1, 2, 3, 4}));
    }

    void selectionFollowsItsRowsThroughASort()
    {
        ResultsModel model;
        model.setRows(rowsOfSizes({"30", "10", "20"}));
        // The selection model holds persistent indexes, so the selected row follows its record
        // only if the sort moves those indexes.
        QItemSelectionModel selection(&model);
        selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Sizes 30, 10, 20 sort to 10, 20, 30, so the selected "30" row moves from row 0 to row 2.
        model.sortByColumn(ResultsModel::Size, true);
        const QModelIndexList rows = selection.selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(model.rowAt(rows.first().row()).record.filesize, QStringLiteral("30"));
        QCOMPARE(rows.first().row(), 2);
    }

    void sourceColoursByTheLabelTheCellContains_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("百度影音") << "百度影音" << QColor(0x0000FF);
        QTest::newRow("快播高清") << "快播高清" << QColor(0x008000);
        QTest::newRow("优酷视频") << "优酷视频" << QColor(0x3366FF);
        QTest::newRow("土豆视频") << "土豆视频" << QColor(0xFF0000);
        QTest::newRow("奇艺高清") << "奇艺高清" << QColor(0xFF66CC);
        QTest::newRow("乐视高清") << "乐视高清" << QColor(0x800000);
        QTest::newRow("56视频") << "56视频" << QColor(0x99AA88);
        // A label with no colour of its own, such as 搜狐视频, falls back to black, as does a cell
        // with no label.
        QTest::newRow("搜狐视频 is black") << "搜狐视频" << QColor(Qt::black);
        // A cell matches any label it contains, so brackets around the label still colour it.
        QTest::newRow("contained, not equal") << "[快播高清]" << QColor(0x008000);
        // Labels are tried in a fixed order, and 百度影音 is tried before 乐视高清, so the mixed cell is
        // blue.
        QTest::newRow("first label in the test order wins") << "乐视高清/百度影音" << QColor(0x0000FF);
        QTest::newRow("empty") << "" << QColor(Qt::black);
    }
    void sourceColoursByTheLabelTheCellContains()
    {
        QFETCH(QString, cell);
        QTEST(ResultsModel::sourceColour(cell), "colour");
    }

    void rowsAreDrawnWithTheirColours()
    {
        ResultsModel model;
        model.setRows(
            qz::loadResultLines({"1|QVOD|1|A|a|t|x", "2|SOHU|1:00|B|b|t|y", "3|LETV|1:00|C|c|t|z", "3"}).rows);
        const auto colour = [&](int row, int column) {
            return model.data(model.index(row, column), Qt::ForegroundRole).value<QColor>();
        };
        // Only the Source column is coloured by label: QVOD gives green, SOHU black and LETV dark
        // red.
        QCOMPARE(colour(0, ResultsModel::Source), QColor(0x008000));
        QCOMPARE(colour(1, ResultsModel::Source), QColor(Qt::black));
        QCOMPARE(colour(2, ResultsModel::Source), QColor(0x800000));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(colour(row, ResultsModel::Title), QColor(0xFF0000));
            QCOMPARE(colour(row, ResultsModel::Order), QColor(0x0000FF));
            // Columns 0, 1, 2 and 4 are drawn black in every row.
            for (int column : {0, 1, 2, 4})
                QCOMPARE(colour(row, column), QColor(Qt::black));
            const QVariant background = model.data(model.index(row, 0), Qt::BackgroundRole);
            // Odd display rows get the light blue band. Even rows return no value, so the view
            // paints its own background.
            if (row % 2 == 1)
                QCOMPARE(background.value<QColor>(), QColor(0xDE, 0xF2, 0xFE));
            else
                QVERIFY(!background.isValid());  // the list's own window colour
        }
        // Backgrounds follow the display position, not the record.
        model.sortByColumn(ResultsModel::Order, false);
        QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xDE, 0xF2, 0xFE));
        QCOMPARE(model.rowAt(1).lineNumber, 2);
        QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(model.rowAt(0).lineNumber, 3);
    }
};

QTEST_GUILESS_MAIN(TestResultsModel)
#include "TestResultsModel.moc"
