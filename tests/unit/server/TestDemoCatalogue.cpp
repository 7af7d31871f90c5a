// The demo catalogue and the synthetic generator: every entry would pass the publishing
// checks, all kinds are present, hashes look like the players' and seeding twice adds nothing.
#include <set>

#include <QRegularExpression>
#include <QtTest>

#include "ServiceFixture.h"
#include "core/DemoCatalogue.h"
#include "core/SourceKinds.h"

using namespace qz::server;
using namespace qz::server::test;

namespace {

// Publishes the entry through the operations, which apply every field check.
QString publishThroughService(ServiceFixture& f, const ResourceFields& r)
{
    // pubfile and pubyoukufile take the same fields in different orders: the hash or video id
    // comes fourth for pubfile but first for pubyoukufile, and the size or duration moves from
    // third place to last, so each branch maps ResourceFields by hand.
    if (SourceKinds::isCodeOf(r.kind, KindGroup::PeerToPeer))
        return q(f.service->pubfile(f.here, "checker", r.title, r.name, r.sizeOrTime, r.hashOrId, r.actors, r.kind));
    return q(f.service->pubyoukufile(f.here, "checker", r.hashOrId, r.title, r.actors, r.kind, r.sizeOrTime));
}

// All entries go through one fixture and one account. Besides passing the field checks, no two
// entries may repeat a hash under the same kind, or the later one would be refused as a duplicate
// and the comparison below would fail.
void checkEntries(const std::vector<ResourceFields>& entries)
{
    ServiceFixture f;
    f.signUp("checker", "123456", f.here);
    // This is stricter than publishing, which also takes lower-case and shorter hashes:
    // peer-to-peer entries must carry exactly 40 upper-case hexadecimal digits.
    const QRegularExpression hash40("^[0-9A-F]{40}$");
    std::set<std::string> kinds;
    for (const auto& r : entries) {
        kinds.insert(r.kind);
        if (SourceKinds::isCodeOf(r.kind, KindGroup::PeerToPeer))
            QVERIFY2(hash40.match(q(r.hashOrId)).hasMatch(), r.hashOrId.c_str());
        QCOMPARE(publishThroughService(f, r), q(reply::kPublished));
    }
    // Exactly eight distinct codes are required, matching the two peer-to-peer and six web codes
    // the catalogue tests publish. A list that misses one fails here.
    QCOMPARE(kinds.size(), std::size_t{8});
}

}  // namespace

class TestDemoCatalogue : public QObject {
    Q_OBJECT

private slots:
    void demoEntriesAreValidAndCoverAllKinds();
    void syntheticEntriesAreValidAndRepeatable();
    void seedingIsIdempotent();
    void demoIsSearchableInChineseAndLatin_data();
    void demoIsSearchableInChineseAndLatin();
};

void TestDemoCatalogue::demoEntriesAreValidAndCoverAllKinds()
{
    const auto entries = demoResources();
    QVERIFY(entries.size() >= 200);
    QVERIFY(entries.size() <= 500);
    checkEntries(entries);
}

void TestDemoCatalogue::syntheticEntriesAreValidAndRepeatable()
{
    // Entries depend only on their position and the third argument. Asking for 50 entries from
    // position 100 must reproduce first[100] through first[149] in both title and hash.
    const auto first = syntheticResources(0, 300, 3);
    checkEntries(first);
    const auto again = syntheticResources(100, 50, 3);
    for (std::size_t i = 0; i < again.size(); ++i) {
        QCOMPARE(q(again[i].title), q(first[100 + i].title));
        QCOMPARE(q(again[i].hashOrId), q(first[100 + i].hashOrId));
    }
    // Changing the third argument from 3 to 4 must change the hash at position 0.
    QVERIFY(syntheticResources(0, 1, 4)[0].hashOrId != first[0].hashOrId);
}

void TestDemoCatalogue::seedingIsIdempotent()
{
    QTemporaryDir dir;
    SqliteStorage storage(dir.filePath("demo.db").toStdString());
    DemoSeedOptions options;
    options.hashing = PasswordHashLimits::minimal();
    // The first seedDemo call creates the publishing account and adds every offered entry. The
    // second must create nothing and add nothing, leaving the stored count at the first run's
    // offer.
    const SeedResult first = seedDemo(storage, options);
    QVERIFY(first.publisherCreated);
    QCOMPARE(first.added, first.offered);
    const SeedResult second = seedDemo(storage, options);
    QVERIFY(!second.publisherCreated);
    QCOMPARE(second.added, std::size_t{0});
    QCOMPARE(storage.resourceCount(), first.offered);
    // Synthetic entries never collide with demo ones: 1000 are added on top, a repeat adds 0, and
    // the total ends at offered plus 1000.
    const SeedResult synthetic = seedSynthetic(storage, 1000, options);
    QCOMPARE(synthetic.added, std::size_t{1000});
    QCOMPARE(seedSynthetic(storage, 1000, options).added, std::size_t{0});
    QCOMPARE(storage.resourceCount(), first.offered + 1000);
    // the publisher's password is nobody's: a random one, never a built-in
    const auto publisher = storage.findUser(options.publisher);
    QVERIFY(publisher->passwordHash.starts_with("$argon2id$"));
}

void TestDemoCatalogue::demoIsSearchableInChineseAndLatin_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("actor") << "周润发";
    QTest::newRow("title") << "无间道";
    QTest::newRow("latin lower") << "inception";
    QTest::newRow("latin upper") << "MATRIX";
    QTest::newRow("latin actor") << "dicaprio";
}

void TestDemoCatalogue::demoIsSearchableInChineseAndLatin()
{
    QFETCH(QString, keyword);
    ServiceFixture f;
    DemoSeedOptions options;
    options.hashing = PasswordHashLimits::minimal();
    // Seeding writes to storage directly, so the service reloads its catalogue before its searches
    // can see the rows.
    seedDemo(*f.storage, options);
    f.service->reloadCatalogue();
    f.signUp("viewer", "123456", f.here);
    // search returns peer-to-peer records and search3 web ones, so each keyword needs at least two
    // demo hits in each group.
    const QStringList p2p = replyLines(f.service->search(f.here, keyword.toStdString(), "viewer", "123456"));
    const QStringList web = replyLines(f.service->search3(f.here, keyword.toStdString(), "viewer", "123456"));
    QVERIFY2(p2p.size() >= 3, qPrintable(p2p.join('/')));  // at least two records and the total
    QVERIFY2(web.size() >= 3, qPrintable(web.join('/')));
}

QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "TestDemoCatalogue.moc"
