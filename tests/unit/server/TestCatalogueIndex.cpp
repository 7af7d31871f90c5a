// The in-memory search index: matching rules, reply lines, scope, limit and order, and
// agreement with a plain substring scan over many random catalogues and edits.
#include <map>
#include <random>
#include <set>

#include <QRegularExpression>
#include <QtTest>

#include "core/CatalogueIndex.h"
#include "core/DemoCatalogue.h"
#include "core/SourceKinds.h"

using namespace qz::server;

namespace {

// Builds a resource with the fixed size "123", a hash of "ABC" followed by the number, owner
// "owner" and two zero fields; only kind, title, actors and name vary.
StoredResource resource(std::int64_t idx, const std::string& kind, const std::string& title, const std::string& actors,
                        const std::string& name)
{
    return StoredResource{idx, ResourceFields{kind, "123", "ABC" + std::to_string(idx), actors, title, name}, "owner",
                          0, 0};
}

// total counts every match, while lines holds only the record lines written, which the limit can
// cut short.
struct Found {
    std::size_t total = 0;
    QStringList lines;
};

// search appends CR LF separated record lines to out and returns the total and the number shown.
// The Q_ASSERT ties the count of split lines to that shown count in debug builds.
Found find(const CatalogueIndex& index, const QString& keyword,
           CatalogueIndex::Scope scope = CatalogueIndex::Scope::All, std::size_t limit = 500)
{
    std::string out;
    const auto counts = index.search(keyword.toStdString(), scope, limit, out);
    Found found;
    found.total = counts.total;
    found.lines = QString::fromStdString(out).split("\r\n", Qt::SkipEmptyParts);
    Q_ASSERT(static_cast<std::size_t>(found.lines.size()) == counts.shown);
    return found;
}

// The first bar-separated field of a record line is the resource number.
QList<qint64> idxOf(const QStringList& lines)
{
    QList<qint64> out;
    for (const QString& line : lines)
        out << line.section('|', 0, 0).toLongLong();
    return out;
}

// The meaning of the search, written the slow way.
std::set<std::int64_t> naive(const std::map<std::int64_t, ResourceFields>& catalogue, const std::string& keyword,
                             CatalogueIndex::Scope scope)
{
    // A resource matches when the case-folded keyword is a substring of its title, actors or name.
    // PeerToPeer drops web video kinds, WebVideo keeps only them, and kind, size and hash are
    // never searched.
    const QString needle = QString::fromStdString(keyword).toCaseFolded();
    std::set<std::int64_t> out;
    for (const auto& [idx, f] : catalogue) {
        const bool web = SourceKinds::isCodeOf(f.kind, KindGroup::WebVideo);
        if ((scope == CatalogueIndex::Scope::PeerToPeer && web) || (scope == CatalogueIndex::Scope::WebVideo && !web))
            continue;
        for (const std::string* field : {&f.title, &f.actors, &f.name}) {
            if (QString::fromStdString(*field).toCaseFolded().contains(needle)) {
                out.insert(idx);
                break;
            }
        }
    }
    return out;
}

}  // namespace

class TestCatalogueIndex : public QObject {
    Q_OBJECT

private slots:
    void matchesTitleActorsAndName_data();
    void matchesTitleActorsAndName();
    void recordLineHasSevenFieldsInOrder();
    void scopeSelectsKindGroups();
    void limitKeepsNewestButCountsAll();
    void updateAndRemoveStayInStep();
    void agreesWithPlainScan();
};

void TestCatalogueIndex::matchesTitleActorsAndName_data()
{
    QTest::addColumn<QString>("keyword");
    // Higher numbers are newer, so each expected list runs from the highest number down.
    QTest::addColumn<QList<qint64>>("expected");  // newest first
    QTest::newRow("actor") << "周润发" << QList<qint64>{3, 1};
    QTest::newRow("title part") << "子弹" << QList<qint64>{1};
    QTest::newRow("one character") << "飞" << QList<qint64>{1};
    QTest::newRow("file name") << "BD1280" << QList<qint64>{1};
    // Latin letters match without regard to case, so both "inception" and "INCEP" find "Inception"
    // in record 2.
    QTest::newRow("latin lower finds mixed case") << "inception" << QList<qint64>{2};
    QTest::newRow("latin upper finds mixed case") << "INCEP" << QList<qint64>{2};
    QTest::newRow("latin inside name") << "dicaprio" << QList<qint64>{2};
    QTest::newRow("full-width latin folds") << "ＡＢＣ" << QList<qint64>{4};
    QTest::newRow("no match") << "周星驰" << QList<qint64>{};
    // 让子弹飞 holds 子弹 and 让 but never 弹让 side by side, so nothing matches.
    QTest::newRow("pairs present but not adjacent") << "弹让" << QList<qint64>{};
    // Record 4's actors "张国 国荣" hold both pairs of 张国荣 but not the whole word, so only record 3
    // matches.
    QTest::newRow("both pairs present apart") << "张国荣" << QList<qint64>{3};
    // 飞 ends record 1's title and 姜 starts its actors, but a match must lie inside a single field.
    QTest::newRow("not across fields") << "飞姜" << QList<qint64>{};
    QTest::newRow("whole title") << "让子弹飞" << QList<qint64>{1};
    // "aa" alone does not contain "aaa"; only "aaab" does, so record 5 matches once.
    QTest::newRow("repeated pair") << "aaa" << QList<qint64>{5};
}

void TestCatalogueIndex::matchesTitleActorsAndName()
{
    QFETCH(QString, keyword);
    QFETCH(QList<qint64>, expected);
    CatalogueIndex index;
    index.put(resource(1, "QVOD", "让子弹飞", "姜文 周润发", "让子弹飞.BD1280.rmvb"));
    index.put(resource(2, "YOUKU", "Inception 盗梦空间", "Leonardo DiCaprio", "Inception 盗梦空间"));
    index.put(resource(3, "BDHD", "英雄本色", "周润发 张国荣", "yxbs.mkv"));
    index.put(resource(4, "QIYI", "ＡＢＣ特辑", "张国 国荣", "abc"));
    index.put(resource(5, "LETV", "aa aaab", "", "x"));
    const Found found = find(index, keyword);
    QCOMPARE(idxOf(found.lines), expected);
    QCOMPARE(found.total, static_cast<std::size_t>(expected.size()));
}

void TestCatalogueIndex::recordLineHasSevenFieldsInOrder()
{
    // The name holds a bar. The lazy groups split only at the first six bars, so the seventh
    // capture keeps "a|b.rmvb".
    const ResourceFields f{"QVOD", "734003200", "0123ABCD", "姜文 周润发", "让子弹飞 [2010]", "a|b.rmvb"};
    const QString line = QString::fromStdString(CatalogueIndex::recordLine(17, f));
    QCOMPARE(line, QString("17|QVOD|734003200|0123ABCD|姜文 周润发|让子弹飞 [2010]|a|b.rmvb"));
    const QRegularExpression record("(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*)",
                                    QRegularExpression::CaseInsensitiveOption);
    const auto m = record.match(line);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1), QString("17"));
    QCOMPARE(m.captured(6), QString("让子弹飞 [2010]"));
    QCOMPARE(m.captured(7), QString("a|b.rmvb"));
}

void TestCatalogueIndex::scopeSelectsKindGroups()
{
    CatalogueIndex index;
    // QVOD and BDHD (numbers 1 and 2) are peer-to-peer, and the six others are web video.
    const char* kinds[] = {"QVOD", "BDHD", "YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"};
    for (int i = 0; i < 8; ++i)
        index.put(resource(i + 1, kinds[i], "天下无贼", "刘德华", "t"));
    QCOMPARE(idxOf(find(index, "天下", CatalogueIndex::Scope::PeerToPeer).lines), (QList<qint64>{2, 1}));
    QCOMPARE(idxOf(find(index, "天下", CatalogueIndex::Scope::WebVideo).lines), (QList<qint64>{8, 7, 6, 5, 4, 3}));
    QCOMPARE(find(index, "刘德华", CatalogueIndex::Scope::All).total, std::size_t{8});
    // 德 matches 刘德华 in all eight resources, but the web video scope counts only six.
    QCOMPARE(find(index, "德", CatalogueIndex::Scope::WebVideo).total, std::size_t{6});
}

void TestCatalogueIndex::limitKeepsNewestButCountsAll()
{
    CatalogueIndex index;
    // Odd numbers are QVOD and even ones YOUKU, so 15 of the 30 are peer-to-peer.
    for (int i = 1; i <= 30; ++i)
        index.put(resource(i, i % 2 ? "QVOD" : "YOUKU", "功夫熊猫 Kung Fu Panda", "Jack Black", "p"));
    // The keywords cover one character, two characters, and lower-case Latin against "Panda".
    for (const QString& keyword : {QString("熊"), QString("功夫"), QString("panda")}) {
        const Found all = find(index, keyword, CatalogueIndex::Scope::All, 4);
        QCOMPARE(all.total, std::size_t{30});
        // The limit keeps the four newest lines while total still counts all 30 matches.
        QCOMPARE(idxOf(all.lines), (QList<qint64>{30, 29, 28, 27}));
        const Found p2p = find(index, keyword, CatalogueIndex::Scope::PeerToPeer, 2);
        QCOMPARE(p2p.total, std::size_t{15});
        // Within peer-to-peer only odd numbers remain, so a limit of 2 keeps 29 and 27 out of 15.
        QCOMPARE(idxOf(p2p.lines), (QList<qint64>{29, 27}));
    }
    // A limit of 0 writes no lines.
    QCOMPARE(find(index, "熊", CatalogueIndex::Scope::All, 0).lines.size(), 0);
}

void TestCatalogueIndex::updateAndRemoveStayInStep()
{
    CatalogueIndex index;
    index.put(resource(1, "QVOD", "霸王别姬", "张国荣", "a"));
    index.put(resource(2, "QVOD", "阿飞正传", "张国荣", "b"));
    index.put(resource(1, "QVOD", "倩女幽魂", "王祖贤", "a"));  // the same number: an update
    QCOMPARE(index.size(), std::size_t{2});
    // Putting number 1 again replaces its texts, so the old title is no longer found and size
    // stays 2.
    QCOMPARE(find(index, "霸王").total, std::size_t{0});
    QCOMPARE(idxOf(find(index, "幽魂").lines), QList<qint64>{1});
    QCOMPARE(idxOf(find(index, "张国荣").lines), QList<qint64>{2});
    QVERIFY(index.remove(2));
    // remove reports whether the number was present: true the first time, then false.
    QVERIFY(!index.remove(2));
    QCOMPARE(find(index, "张国荣").total, std::size_t{0});
    // 阿 appeared only in the removed record, so its text is gone from the index as well.
    QCOMPARE(find(index, "阿").total, std::size_t{0});
    index.put(resource(3, "QVOD", "阿飞正传", "张国荣", "b"));
    QCOMPARE(idxOf(find(index, "阿飞").lines), QList<qint64>{3});
    // an update keeps the resource's place among the others
    index.put(resource(1, "QVOD", "阿飞外传", "王祖贤", "a"));
    QCOMPARE(idxOf(find(index, "阿飞").lines), (QList<qint64>{3, 1}));
}

// Fixed seeds make every round repeatable. Each round applies random edits to the index and to a
// map in step, then checks the index against naive.
void TestCatalogueIndex::agreesWithPlainScan()
{
    std::mt19937 random(20240611);
    const auto pool = syntheticResources(0, 400, 7);
    for (int round = 0; round < 5; ++round) {
        // The constructor argument alternates between 0 and 1 << 20 from round to round.
        CatalogueIndex index(round % 2 ? 0 : std::size_t{1} << 20);  // with and without frequent compaction
        std::map<std::int64_t, ResourceFields> catalogue;
        std::int64_t next = 1;
        for (int step = 0; step < 300; ++step) {
            const int action = static_cast<int>(random() % 10);
            // Of ten actions, seven add a new number (always when the map is empty), two replace a
            // present entry's fields and one removes it.
            if (action < 7 || catalogue.empty()) {
                const auto& f = pool[random() % pool.size()];
                catalogue[next] = f;
                index.put(StoredResource{next, f, "o", 0, 0});
                ++next;
            } else {
                auto it = catalogue.begin();
                std::advance(it, static_cast<long>(random() % catalogue.size()));
                if (action < 9) {
                    it->second = pool[random() % pool.size()];
                    index.put(StoredResource{it->first, it->second, "o", 0, 0});
                } else {
                    QVERIFY(index.remove(it->first));
                    catalogue.erase(it);
                }
            }
        }
        // keywords cut from stored texts (1 to 4 characters), in other letter case, plus misses
        for (int k = 0; k < 200; ++k) {
            const auto& f = pool[random() % pool.size()];
            const QString source = QString::fromStdString(k % 3 == 0 ? f.actors : (k % 3 == 1 ? f.title : f.name));
            const auto length = static_cast<qsizetype>(1 + random() % 4);
            // std::max keeps the modulus at least 1 when the text is shorter than the wanted
            // length, and mid then returns whatever text is left.
            const auto start = static_cast<qsizetype>(random() % std::max<qsizetype>(1, source.size() - length + 1));
            QString keyword = source.mid(start, length);
            // Every fifth keyword is turned to upper case to exercise case-insensitive matching.
            if (k % 5 == 0)
                keyword = keyword.toUpper();
            // Keywords made only of spaces, including empty cuts, are skipped.
            if (keyword.trimmed().isEmpty())
                continue;
            for (auto scope :
                 {CatalogueIndex::Scope::All, CatalogueIndex::Scope::PeerToPeer, CatalogueIndex::Scope::WebVideo}) {
                const auto expected = naive(catalogue, keyword.toStdString(), scope);
                // The limit of 1000 exceeds the at most 300 entries, so every match is shown and
                // the sets can be compared whole.
                const Found found = find(index, keyword, scope, 1000);
                QCOMPARE(found.total, expected.size());
                const auto lines = idxOf(found.lines);
                QCOMPARE(std::set<std::int64_t>(lines.begin(), lines.end()), expected);
                // Numbers must come in descending order, newest first.
                QVERIFY2(std::is_sorted(lines.rbegin(), lines.rend()), "newest first");
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestCatalogueIndex)
#include "TestCatalogueIndex.moc"
