// Parsing search-reply records: the ResourceRecord parser against the pattern it
// stands for, and against a plain split on "|" as the floor. Each run goes over
// the same 1,000,000 lines; compare the items-per-second figures.
#include "ResourceRecord.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Every benchmark walks this many lines per iteration. setLinesProcessed multiplies by it, and the
// two parse benchmarks check their count of accepted lines against it.
constexpr int kLineCount = 1'000'000;

QString pick(QRandomGenerator& random, const QStringList& list)
{
    return list[random.bounded(int(list.size()))];
}

// Returns count uppercase hex digits, each drawn on its own. Used for the 40-digit hashes of
// peer-to-peer records and the 12-digit tail of the XM ids.
QString hexDigits(QRandomGenerator& random, int count)
{
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    QString text;
    for (int i = 0; i < count; ++i)
        text += digits[random.bounded(16)];
    return text;
}

// Lines shaped like a search reply: Chinese titles, actors and file names, one
// name in twenty holding "|".
const QStringList& replyLines()
{
    // Built once, on the first call, by an immediately invoked lambda, so generating 1,000,000
    // lines stays outside every timed loop. The fixed seed gives all three benchmarks the same
    // lines on every run.
    static const QStringList lines = [] {
        const QStringList titles{"让子弹飞", "非诚勿扰", "唐山大地震", "赤壁",     "无间道",   "大话西游之月光宝盒",
                                 "功夫",     "英雄",     "十面埋伏",   "投名状",   "叶问",     "建国大业",
                                 "集结号",   "梅兰芳",   "疯狂的石头", "天下无贼", "卧虎藏龙", "霸王别姬"};
        const QStringList notes{"国语中字", "DVD高清版", "1280超清", "粤语中字", "未删减版", "双语字幕", ""};
        const QStringList actors{"姜文",   "葛优",   "周润发", "舒淇",   "徐帆",   "张静初", "梁朝伟", "刘德华",
                                 "周星驰", "李连杰", "章子怡", "甄子丹", "张涵予", "黎明",   "黄渤",   "巩俐"};
        const QStringList codes{"QVOD", "BDHD", "YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"};
        const QStringList extensions{".rmvb", ".mkv", ".avi", ".mp4"};
        QRandomGenerator random(20120607);
        QStringList result;
        result.reserve(kLineCount);
        for (int i = 0; i < kLineCount; ++i) {
            const QString code = pick(random, codes);
            // Peer-to-peer codes get a byte count, a 40-digit hash and a file extension on the
            // name. Other codes get a minutes:seconds length and an XM id: for example,
            // bounded(80)=15 and bounded(60)=7 give "75:07".
            const bool peerToPeer = code == u"QVOD" || code == u"BDHD";
            const QString title = pick(random, titles);
            QString cast = pick(random, actors);
            for (int n = random.bounded(3); n > 0; --n)
                cast += u',' + pick(random, actors);
            QString name = title + (random.bounded(2) ? QStringLiteral("[高清]") : QString());
            // The record has seven fields: id, code, size, hash, cast, title and name. About one
            // name in twenty gains a "|", so a plain split of that line yields eight parts instead
            // of seven.
            if (random.bounded(20) == 0)
                name += QStringLiteral("|上集");
            QStringList fields;
            fields << QString::number(100000 + i) << code;
            if (peerToPeer) {
                fields << QString::number(300'000'000 + random.bounded(900'000'000)) << hexDigits(random, 40);
                name += pick(random, extensions);
            } else {
                fields
                    << QStringLiteral("%1:%2").arg(60 + random.bounded(80)).arg(random.bounded(60), 2, 10, QChar(u'0'))
                    << QStringLiteral("XM") + hexDigits(random, 12);
            }
            // trimmed drops the trailing space left when the picked note is the empty string.
            fields << cast << (title + u' ' + pick(random, notes)).trimmed() << name;
            result << fields.join(u'|');
        }
        return result;
    }();
    return lines;
}

void setLinesProcessed(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kLineCount);
}

// This is the floor: it only splits each line on "|" and counts the parts, with no checks on the
// fields. DoNotOptimize on the parts and on the total keeps the work from being discarded.
void BM_SplitOnBar(benchmark::State& state)
{
    const QStringList& lines = replyLines();
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QString& line : lines) {
            const QStringList parts = line.split(u'|');
            fields += parts.size();
            benchmark::DoNotOptimize(parts.constData());
        }
        benchmark::DoNotOptimize(fields);
    }
    setLinesProcessed(state);
}

// Counts the lines that parse accepts. If any line is rejected, the run is reported as an error
// rather than as a speed over fewer records.
void BM_ParseRecord(benchmark::State& state)
{
    const QStringList& lines = replyLines();
    for (auto _ : state) {
        qsizetype parsed = 0;
        for (const QString& line : lines) {
            const std::optional<qz::ResourceRecord> record = qz::ResourceRecord::parse(line);
            parsed += record ? 1 : 0;
            benchmark::DoNotOptimize(record);
        }
        if (parsed != kLineCount)
            state.SkipWithError("a line did not parse");
    }
    setLinesProcessed(state);
}

// Runs the expression from ResourceRecord::pattern directly and builds the record from its seven
// captures in field order. This isolates what the hand parser saves over the pattern it stands
// for.
void BM_ParseRecordWithPattern(benchmark::State& state)
{
    const QStringList& lines = replyLines();
    const QRegularExpression& pattern = qz::ResourceRecord::pattern();
    for (auto _ : state) {
        qsizetype parsed = 0;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = pattern.match(line);
            if (!m.hasMatch())
                continue;
            const qz::ResourceRecord record{m.captured(1), m.captured(2), m.captured(3), m.captured(4),
                                            m.captured(5), m.captured(6), m.captured(7)};
            benchmark::DoNotOptimize(record);
            ++parsed;
        }
        if (parsed != kLineCount)
            state.SkipWithError("a line did not match");
    }
    setLinesProcessed(state);
}

}  // namespace

// Each benchmark runs for at least two seconds. With a million lines per iteration that means few
// iterations, so times are reported in milliseconds.
BENCHMARK(BM_SplitOnBar)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseRecordWithPattern)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
