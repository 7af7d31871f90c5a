// The watch history at 100,000 entries: loading and saving its outline file, and
// adding entries to it. Load and save should each stay under 0.5 s; the time of one
// AddEntry should not grow with the number of entries (compare the /10000 and
// /100000 runs).
#include "HistoryOutline.h"
#include "WatchHistory.h"

#include "TextForms.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntries = 100'000;
const QDateTime kToday(QDate(2012, 6, 7), QTime(21, 4, 5));

QString pick(QRandomGenerator& random, const QStringList& list)
{
    return list[random.bounded(int(list.size()))];
}

// Play-page addresses shaped like the real ones: Chinese names, encoded.
QString pageAddress(QRandomGenerator& random, const QString& name)
{
    static const QStringList web{"youku", "tudou", "qiyi", "letv", "sohu", "56"};
    const QString encodedName = qz::FormEncode(name);
    if (random.bounded(2) == 0)
        return QStringLiteral("http://play.example.com/play/qzqvod.php?s=%1&h=%2&f=%3")
            .arg(random.bounded(100'000'000, 2'000'000'000))
            .arg(random.generate64(), 16, 16, QLatin1Char('0'))
            .arg(encodedName);
    return QStringLiteral("http://play.example.com/play/qz%1.php?vid=XM%2&f=%3")
        .arg(pick(random, web))
        .arg(random.generate())
        .arg(encodedName);
}

// A history of `entries` entries. Spread over about a year, or all on today's
// day node (the worst case for the same-day duplicate rule).
qz::WatchHistory makeHistory(const QString& path, int entries, bool allToday)
{
    static const QStringList titles{"让子弹飞", "非诚勿扰", "唐山大地震", "赤壁",   "无间道", "大话西游之月光宝盒",
                                    "功夫",     "英雄",     "十面埋伏",   "投名状", "叶问",   "建国大业",
                                    "集结号"};
    static const QStringList notes{"国语中字", "DVD高清版", "1280超清", "粤语中字", "未删减版", ""};
    static const QStringList actors{"姜文,葛优", "周润发", "梁朝伟,刘德华", "周星驰", "", "章子怡"};
    QRandomGenerator random(20120607);
    qz::WatchHistory history(path);
    const int perDay = allToday ? entries : 274;
    for (int i = 0; i < entries; ++i) {
        const QDateTime when = kToday.addDays(-(entries - 1 - i) / perDay).addSecs(i % 3600);
        const QString title = pick(random, titles) + u' ' + pick(random, notes) + QString::number(i);
        history.AddEntry(title, pick(random, actors), pageAddress(random, title + QStringLiteral(".rmvb")), when);
    }
    return history;
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("v_record.ini"));
};

void BM_Load(benchmark::State& state)
{
    Fixture fixture;
    makeHistory(fixture.path, int(state.range(0)), false).Save();
    for (auto _ : state) {
        qz::WatchHistory history(fixture.path);
        benchmark::DoNotOptimize(history.Load());
    }
    state.counters["bytes"] = double(QFileInfo(fixture.path).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Save(benchmark::State& state)
{
    Fixture fixture;
    qz::WatchHistory history = makeHistory(fixture.path, int(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.Save());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// New films on a day that already holds `range` entries.
void BM_AddEntry(benchmark::State& state)
{
    Fixture fixture;
    qz::WatchHistory history = makeHistory(fixture.path, int(state.range(0)), true);
    const QString address = QStringLiteral("http://play.example.com/play/qzqvod.php?s=1&h=ABC&f=x.rmvb");
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(history.AddEntry(QStringLiteral("新片") + QString::number(n++), {}, address, kToday));
    state.SetItemsProcessed(state.iterations());
}

// The same film again: the duplicate is found without walking the day.
void BM_AddEntryDuplicate(benchmark::State& state)
{
    Fixture fixture;
    qz::WatchHistory history = makeHistory(fixture.path, int(state.range(0)), true);
    const QString address = QStringLiteral("http://play.example.com/play/qzqvod.php?s=1&h=ABC&f=x.rmvb");
    history.AddEntry(QStringLiteral("重看"), {}, address, kToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.AddEntry(QStringLiteral("重看"), {}, address, kToday));
    state.SetItemsProcessed(state.iterations());
}

// The first play after loading: today's node is found and its entries indexed once.
void BM_FirstAddEntryAfterLoad(benchmark::State& state)
{
    Fixture fixture;
    makeHistory(fixture.path, int(state.range(0)), true).Save();
    const QString address = QStringLiteral("http://play.example.com/play/qzqvod.php?s=1&h=ABC&f=x.rmvb");
    for (auto _ : state) {
        state.PauseTiming();
        auto history = std::make_unique<qz::WatchHistory>(fixture.path);
        history->Load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(history->AddEntry(QStringLiteral("新片"), {}, address, kToday));
        state.PauseTiming();
        history.reset();  // freeing the tree is not part of the addition
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Load)->Arg(kEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(kEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddEntry)->Arg(10'000)->Arg(kEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddEntryDuplicate)->Arg(10'000)->Arg(kEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstAddEntryAfterLoad)->Arg(kEntries)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
