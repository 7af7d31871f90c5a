/*
 * Holds the hand-written parsers for resource records, bag entries and view records against each
 * type's own regular expression, and tests the qvod and bdhd address forms. patternGroups runs a
 * pattern and lists its capture groups. The fieldsOf overloads flatten a parsed value into a list
 * in the same field order, with an empty list for nullopt. This lets a parser and its pattern be
 * compared with one QCOMPARE, on a hand-made list of tricky lines and on lines from a fixed-seed
 * random generator. Table tests then fix exact field layouts, bag lines that shift when a name
 * holds a bar, and address round trips.
 */
#include "BagEntry.h"
#include "BdhdAddress.h"
#include "QvodAddress.h"
#include "ResourceRecord.h"
#include "SourceKind.h"
#include "ViewRecord.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qz;

namespace {

// The groups the pattern itself reads from the line, or an empty list when it
// does not match: the reference every fast parser is held against.
QStringList patternGroups(const QRegularExpression& pattern, const QString& line)
{
    // A failed match gives an empty list, which is the same value fieldsOf gives for nullopt, so
    // "no match" compares equal on both sides.
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return {};
    QStringList groups;
    // Groups start at 1 because group 0 is the whole match and no field corresponds to it.
    for (int i = 1; i <= pattern.captureCount(); ++i)
        groups << m.captured(i);
    return groups;
}

QStringList fieldsOf(const std::optional<ResourceRecord>& r)
{
    if (!r)
        return {};
    // The order must follow the capture groups of ResourceRecord::pattern(), or the comparison
    // with patternGroups fails on every line.
    return {r->idx, r->playertype, r->filesize, r->filehash, r->dyzhuyan, r->dytitle, r->filename};
}

QStringList fieldsOf(const std::optional<BagEntry>& e)
{
    if (!e)
        return {};
    return {e->name, e->size, e->hash, e->label, e->actors, e->title};
}

QStringList fieldsOf(const std::optional<ViewRecord>& v)
{
    if (!v)
        return {};
    return {v->uName, v->dyname, v->playurl, v->playtype, v->zhuyan, v->time};
}

// A high half with no low half after it, and a low half with no high half before it.
const QChar kLoneHigh(char16_t(0xD800));
const QChar kLoneLow(char16_t(0xDC00));

// Lines that probe every way the lazy patterns can go wrong.
QStringList trickyLines()
{
    // One character that takes two UTF-16 units.
    const QString emoji = QString::fromUtf8("\U0001F600");
    // The runs of bare separators sit at the edges of the counts. "||||||" has six bars, the
    // fewest that give seven record fields. Ten dollar signs make the five "$$" separators that a
    // six-field view record needs, and nine or eleven probe one short and one odd sign over.
    return {
        QString(),
        QStringLiteral("|"),
        QStringLiteral("||||"),
        QStringLiteral("|||||"),
        QStringLiteral("||||||"),
        QStringLiteral("|||||||||"),
        QStringLiteral("a|b|c|d|e"),
        QStringLiteral("a|b|c|d|e|"),
        QStringLiteral("a|b|c|d|e|f"),
        QStringLiteral("a|b|c|d|e|f|"),
        QStringLiteral("a|b|c|d|e|f|g"),
        QStringLiteral("a|b|c|d|e|f|g|h|i"),
        QStringLiteral("1|QVOD|123|ABC|张三|片名|x|y.rmvb"),
        QStringLiteral("a|b|c\n|d|e|f|g"),          // LF splits the only candidate
        QStringLiteral("a|b\nc|d|e|f|g|h|i"),       // second stretch matches
        QStringLiteral("x\n\n1|2|3|4|5|6|7\n8|9"),  // later stretch, rest stops at LF
        QStringLiteral("1|2|3|4|5|6|7\r\n"),        // CR is an ordinary character
        QStringLiteral("1|2|3\r|4|5|6|7\r"),
        QStringLiteral("\r\n1|2|3|4|5|6|7"),
        QStringLiteral("1|2|3|4|5|6\n|7"),
        QStringLiteral("1|2|3|4|5|6|7") + QChar(0x2028) + QStringLiteral("8"),
        QStringLiteral("1|2|3|4|5|6|7") + QChar(0x85) + QStringLiteral("8"),
        QStringLiteral("1|2|3|4|5|6|") + emoji + QStringLiteral("|") + emoji,
        QStringLiteral("1|2|3|4|5|6|7") + kLoneHigh,
        kLoneLow + QStringLiteral("1|2|3|4|5|6|7"),
        QStringLiteral("1|2|3|4|5|6|7\n") + kLoneHigh,
        QStringLiteral("1|2|3|4|5|6|7") + QChar(0xFFFF) + QChar(0xFFFE),
        QStringLiteral("u$$n$$http://h/qzqvod.php?s=1$$快播高清$$$$2012-01-01 10:00"),
        QStringLiteral("u$$$n$$$p$$l$$a$$t"),
        QStringLiteral("$$$$$$$$$$"),
        QStringLiteral("$$$$$$$$$"),
        QStringLiteral("$$$$$$$$$$$"),
        QStringLiteral("a$b$$c$$d$$e$$f$$g"),
        QStringLiteral("a$$b$$c\n$$d$$e$$f"),
        QStringLiteral("a$$b$$c$$d$$e$$f\r\ng$$h"),
        QStringLiteral("x|y$$a|b$$c|d$$e|f$$g|h$$i|j"),
    };
}

// Random lines over an alphabet of separators, line breaks and odd UTF-16.
QStringList randomLines(int count)
{
    // The bar appears three times to weight the draw toward it, so many lines carry enough bars to
    // match. Entries 10 and 11 are the lone surrogates.
    const QList<QString> alphabet{QStringLiteral("a"),  QStringLiteral("|"),
                                  QStringLiteral("|"),  QStringLiteral("|"),
                                  QStringLiteral("$"),  QStringLiteral("$$"),
                                  QStringLiteral("\n"), QStringLiteral("\r"),
                                  QStringLiteral("中"), QString::fromUtf8("\U0001F600"),
                                  QString(kLoneHigh),   QString(kLoneLow),
                                  QStringLiteral(" "),  QStringLiteral("Q")};
    // With a fixed seed, every run builds the same lines, so a failing line can be reproduced.
    QRandomGenerator random(20120607);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // bounded(40) gives lengths from 0 to 39, so empty lines occur too.
        const int length = random.bounded(40);
        for (int j = 0; j < length; ++j) {
            // Rare odd characters keep most lines valid UTF-16.
            int pick = random.bounded(alphabet.size());
            // A drawn lone surrogate is kept only when bounded(8) returns 0, one time in eight.
            // Otherwise it becomes a bar.
            if ((pick == 10 || pick == 11) && random.bounded(8) != 0)
                pick = 1;
            line += alphabet[pick];
        }
        lines << line;
    }
    return lines;
}

}  // namespace

class TestResourceText : public QObject {
    Q_OBJECT

private slots:
    void resourceRecordFields_data();
    void resourceRecordFields();
    void lowerCaseKindCodeMatchesButHasNoLabel();

    void fastParsersMatchThePatterns_data();
    void fastParsersMatchThePatterns();
    void fastParsersMatchThePatternsOnRandomLines();

    void bagEntryFields_data();
    void bagEntryFields();
    void bagLineOfNameWithBarReadsBackShifted();

    void viewRecordFields();

    void qvodAddress_data();
    void qvodAddress();
    void bdhdAddress_data();
    void bdhdAddress();
    void addressesRoundTrip();
};

void TestResourceText::resourceRecordFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("peer-to-peer")
        << "1024|QVOD|734003200|5F3C2A9B8E7D6C5B4A39281706F5E4D3C2B1A098|葛优,舒淇|非诚勿扰 国语中字|非诚勿扰.rmvb"
        << QStringList{"1024",         "QVOD",
                       "734003200",    "5F3C2A9B8E7D6C5B4A39281706F5E4D3C2B1A098",
                       "葛优,舒淇",    "非诚勿扰 国语中字",
                       "非诚勿扰.rmvb"};
    QTest::newRow("web video, empty actors")
        << "77|YOUKU|92:03|XMjQ1NTY3ODk2||让子弹飞|让子弹飞 高清"
        << QStringList{"77", "YOUKU", "92:03", "XMjQ1NTY3ODk2", "", "让子弹飞", "让子弹飞 高清"};
    // The seventh field takes the rest of the line, including any further bars.
    QTest::newRow("bar in the name stays in the last field")
        << "5|QVOD|1|AB|甲|片|上集|下集.rmvb" << QStringList{"5", "QVOD", "1", "AB", "甲", "片", "上集|下集.rmvb"};
    QTest::newRow("all fields empty") << "||||||" << QStringList{"", "", "", "", "", "", ""};
    // Six fields separated by five bars are one short of a record.
    QTest::newRow("five bars do not match") << "1|QVOD|1|AB|甲|片" << QStringList{};
    QTest::newRow("the total line does not match") << "1234" << QStringList{};
    QTest::newRow("empty line") << "" << QStringList{};
}

void TestResourceText::resourceRecordFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(ResourceRecord::parse(line)), fields);
}

void TestResourceText::lowerCaseKindCodeMatchesButHasNoLabel()
{
    // The parser accepts a lower-case kind. byCode compares exactly, so "qvod" finds no row, and
    // no label can be looked up for it.
    const auto record = ResourceRecord::parse(u"9|qvod|1|AB|甲|片|x.rmvb");
    QVERIFY(record);
    QCOMPARE(record->playertype, QStringLiteral("qvod"));
    QCOMPARE(SourceKind::byCode(record->playertype), nullptr);
}

void TestResourceText::fastParsersMatchThePatterns_data()
{
    QTest::addColumn<QString>("line");
    int i = 0;
    for (const QString& line : trickyLines())
        QTest::addRow("%d", i++) << line;
}

void TestResourceText::fastParsersMatchThePatterns()
{
    QFETCH(QString, line);
    // All three parsers run on every line, including lines written for another form, so false
    // matches are caught as well.
    QCOMPARE(fieldsOf(ResourceRecord::parse(line)), patternGroups(ResourceRecord::pattern(), line));
    QCOMPARE(fieldsOf(BagEntry::parse(line)), patternGroups(BagEntry::pattern(), line));
    QCOMPARE(fieldsOf(ViewRecord::parse(line)), patternGroups(ViewRecord::pattern(), line));
}

void TestResourceText::fastParsersMatchThePatternsOnRandomLines()
{
    int matched = 0;
    for (const QString& line : randomLines(20000)) {
        const QStringList expected = patternGroups(ResourceRecord::pattern(), line);
        QCOMPARE(fieldsOf(ResourceRecord::parse(line)), expected);
        QCOMPARE(fieldsOf(BagEntry::parse(line)), patternGroups(BagEntry::pattern(), line));
        QCOMPARE(fieldsOf(ViewRecord::parse(line)), patternGroups(ViewRecord::pattern(), line));
        // The count follows the resource record pattern only.
        matched += expected.isEmpty() ? 0 : 1;
    }
    // The alphabet must produce matching and non-matching lines alike, or the
    // comparison proves little.
    QVERIFY(matched > 1000);
    QVERIFY(matched < 19000);
}

void TestResourceText::bagEntryFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // Six fields give five bars, and the sixth group still reads empty even though text follows
    // the last bar.
    QTest::newRow("six fields: the sixth reads empty")
        << "非诚勿扰.rmvb|734003200|5F3C|快播高清|葛优,舒淇|非诚勿扰 国语中字"
        << QStringList{"非诚勿扰.rmvb", "734003200", "5F3C", "快播高清", "葛优,舒淇", ""};
    QTest::newRow("five bars are enough") << "n|s|h|l|a|" << QStringList{"n", "s", "h", "l", "a", ""};
    QTest::newRow("four bars are not") << "n|s|h|l|a" << QStringList{};
}

void TestResourceText::bagEntryFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(BagEntry::parse(line)), fields);
}

void TestResourceText::bagLineOfNameWithBarReadsBackShifted()
{
    // toLine joins the fields with bars without escaping them. The bar inside the name therefore
    // splits it when the line is read back.
    const BagEntry saved{QStringLiteral("上集|下集.rmvb"), QStringLiteral("1024"), QStringLiteral("AB12"),
                         QStringLiteral("快播高清"),       QStringLiteral("甲"),   QStringLiteral("片名")};
    QCOMPARE(saved.toLine(), QStringLiteral("上集|下集.rmvb|1024|AB12|快播高清|甲|片名"));

    const auto read = BagEntry::parse(saved.toLine());
    QVERIFY(read);
    // Every field after the name moves one place to the right, and the saved title "片名" is
    // dropped, because the sixth group reads empty.
    QCOMPARE(fieldsOf(read), (QStringList{"上集", "下集.rmvb", "1024", "AB12", "快播高清", ""}));
}

void TestResourceText::viewRecordFields()
{
    // The bars and the percent escape inside the play URL stay in the third field, since view
    // records split only on "$$". The "$$$$" leaves the fifth field empty.
    const QString line = QStringLiteral(
        "小明$$非诚勿扰.rmvb$$http://play.example/qzqvod.php?s=1|AB|x.rmvb&f=%B7%C7$$快播高清$$$$2012-06-07 20:15:00");
    QCOMPARE(fieldsOf(ViewRecord::parse(line)),
             (QStringList{"小明", "非诚勿扰.rmvb", "http://play.example/qzqvod.php?s=1|AB|x.rmvb&f=%B7%C7", "快播高清",
                          "", "2012-06-07 20:15:00"}));
    // Four separators give only five fields, so the line does not match.
    QCOMPARE(ViewRecord::parse(u"a$$b$$c$$d$$e"), std::nullopt);
}

void TestResourceText::qvodAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("fileName");

    // A qvod address ends with a bar after the file name. The row without it does not match.
    QTest::newRow("plain") << "qvod://734003200|5F3C2A9B|非诚勿扰.rmvb|" << true << "734003200"
                           << "5F3C2A9B"
                           << "非诚勿扰.rmvb";
    QTest::newRow("scheme in capitals") << "QVOD://1|AB|x.rmvb|" << true << "1"
                                        << "AB"
                                        << "x.rmvb";
    // The address may sit inside other text, and the scheme is matched regardless of letter case.
    QTest::newRow("text before the scheme") << "复制这个地址 qvod://123|ABC|x.rmvb| 谢谢" << true << "123"
                                            << "ABC"
                                            << "x.rmvb";
    QTest::newRow("without the trailing bar") << "qvod://123|ABC|x.rmvb" << false << ""
                                              << ""
                                              << "";
    // A line break inside a field prevents the match.
    QTest::newRow("line break inside") << "qvod://123|ABC|x\n.rmvb|" << false << ""
                                       << ""
                                       << "";
    QTest::newRow("empty groups") << "qvod://|||" << true << ""
                                  << ""
                                  << "";
    QTest::newRow("other scheme") << "bdhd://123|ABC|x.rmvb|" << false << ""
                                  << ""
                                  << "";
}

void TestResourceText::qvodAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QFETCH(QString, size);
    QFETCH(QString, hash);
    QFETCH(QString, fileName);

    const auto address = QvodAddress::parse(text);
    QCOMPARE(address.has_value(), matches);
    if (matches)
        QCOMPARE(*address, (QvodAddress{size, hash, fileName}));
}

void TestResourceText::bdhdAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << "bdhd://1024|AB12|片.rmvb" << true << "1024"
                           << "AB12"
                           << "片.rmvb";
    // A bdhd address has no closing bar, so the file name runs to the end of the text or to a line
    // break, bars included.
    QTest::newRow("bar in the name") << "bdhd://123|ABC|x|y.rmvb" << true << "123"
                                     << "ABC"
                                     << "x|y.rmvb";
    QTest::newRow("scheme in capitals, text before") << "地址：BDHD://9|F|z.mp4" << true << "9"
                                                     << "F"
                                                     << "z.mp4";
    QTest::newRow("name stops at a line break") << "bdhd://1|A|x.rmvb\nnext" << true << "1"
                                                << "A"
                                                << "x.rmvb";
    QTest::newRow("one bar only") << "bdhd://123|ABC" << false << ""
                                  << ""
                                  << "";
    QTest::newRow("the hdhd of the message is no scheme") << "hdhd://1|2|3" << false << ""
                                                          << ""
                                                          << "";
}

void TestResourceText::bdhdAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QFETCH(QString, size);
    QFETCH(QString, hash);
    QFETCH(QString, fileName);

    const auto address = BdhdAddress::parse(text);
    QCOMPARE(address.has_value(), matches);
    if (matches)
        QCOMPARE(*address, (BdhdAddress{size, hash, fileName}));
}

void TestResourceText::addressesRoundTrip()
{
    const QvodAddress qvod{QStringLiteral("734003200"), QStringLiteral("5F3C"), QStringLiteral("非诚勿扰.rmvb")};
    QCOMPARE(qvod.toString(), QStringLiteral("qvod://734003200|5F3C|非诚勿扰.rmvb|"));
    // Parsing the text that toString gives must return an equal address for both forms, even when
    // the bdhd name contains a bar.
    QCOMPARE(QvodAddress::parse(qvod.toString()), qvod);

    const BdhdAddress bdhd{QStringLiteral("1024"), QStringLiteral("AB"), QStringLiteral("x|y.rmvb")};
    QCOMPARE(bdhd.toString(), QStringLiteral("bdhd://1024|AB|x|y.rmvb"));
    QCOMPARE(BdhdAddress::parse(bdhd.toString()), bdhd);
}

QTEST_APPLESS_MAIN(TestResourceText)
#include "TestResourceText.moc"
