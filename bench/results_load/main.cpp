// Loading a search reply of 100,000 records into the results window, against parsing the same
// lines alone. Loading is what the loading tick does: the lines to rows (with labels and line
// numbers), the model filled in one go, the columns fitted and the list laid out and painted.
// Also times a sort by the numeric "排序" column and by the name column on the loaded rows.
//
// Run: bench_results_load [records] (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "AppDir.h"
#include "ResourceRecord.h"
#include "ResultsForm.h"
#include "ResultsLoader.h"
#include "ResultsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds count lines of seven "|" fields plus a last line that holds only count. The parse lambda
// skips that last line, and loadedResultsTitle receives it.
QStringList makeReply(int count)
{
    const QStringList titles{"让子弹飞", "非诚勿扰",  "唐山大地震", "赤壁",   "无间道", "大话西游之月光宝盒",
                             "功夫",     "英雄",      "十面埋伏",   "投名状", "叶问",   "建国大业",
                             "集结号",   "疯狂的石头"};
    const QStringList actors{"姜文 葛优", "周润发", "舒淇 徐帆", "梁朝伟 刘德华", "周星驰 吴孟达", "李连杰", "章子怡"};
    const QStringList codes{"QVOD", "BDHD", "YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"};
    QRandomGenerator random(20120607);
    QStringList reply;
    reply.reserve(count + 1);
    for (int i = 0; i < count; ++i) {
        const QString code = codes[random.bounded(int(codes.size()))];
        const QString title = titles[random.bounded(int(titles.size()))];
        const bool p2p = code == u"QVOD" || code == u"BDHD";
        // For P2P the size is a byte count from 300,000,000 to 1,199,999,999; otherwise it is
        // mm:ss with minutes from 80 to 169. For example, bounded(90)=5 and bounded(60)=3 give
        // "85:03".
        const QString size =
            p2p ? QString::number(300'000'000 + random.bounded(900'000'000))
                : QStringLiteral("%1:%2").arg(80 + random.bounded(90)).arg(random.bounded(60), 2, 10, QLatin1Char('0'));
        // The P2P hash is the hex text of a 64-bit value, uppercased, doubled and capped at 40
        // characters. Other codes get "XM" plus a base-36 number.
        const QString hash = p2p ? QString::number(random.generate64(), 16).toUpper().repeated(2).left(40)
                                 : QStringLiteral("XM") + QString::number(random.generate(), 36);
        const QString name = p2p ? title + QStringLiteral(".HD高清版.rmvb") : title;
        reply << QStringLiteral("%1|%2|%3|%4|%5|%6 [2010][HD720高清]|%7")
                     .arg(100000 + i)
                     .arg(code, size, hash, actors[random.bounded(int(actors.size()))], title, name);
    }
    reply << QString::number(count);
    return reply;
}

// Calls before (when set) outside the timer, then times run, repeats times, and returns the
// median. With 7 sorted times that is index 3; with 1 it is the only time.
double milliseconds(const std::function<void()>& run, int repeats, const std::function<void()>& before = {})
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --no-first-run");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100'000;
    constexpr int kRepeats = 7;

    QTemporaryDir dir;
    // Redirects the application directory to the temporary one for the length of the run.
    qz::setAppDirForTesting(dir.path());
    const QStringList reply = makeReply(count);

    qz::TForm2 form;
    // The form is shown and pending events are flushed before any timing, so the first show's
    // layout and painting are not charged to the first load.
    form.show();
    QCoreApplication::processEvents();

    // Parsing and loading take turns, so that a busy machine weighs on both alike. The parsed
    // records are kept, as the list keeps its rows; both are freed outside the timing.
    std::vector<qz::ResourceRecord> parsed;
    // Stops one line short because the last reply line is the count, not a record. Lines that
    // parse rejects are dropped, and the size check in the loop reports the loss.
    const auto parse = [&] {
        parsed.reserve(reply.size());
        for (int i = 0; i + 1 < reply.size(); ++i)
            if (std::optional<qz::ResourceRecord> record = qz::ResourceRecord::parse(reply[i]))
                parsed.push_back(std::move(*record));
    };
    // Follows the loading tick: the title is set before and after, the model is filled with one
    // setRows, the columns are fitted, the viewport is repainted synchronously and pending events
    // are flushed. That puts layout and painting inside the measured time.
    const auto load = [&] {
        qz::LoadedResults loaded = qz::loadResultLines(reply);
        form.setWindowTitle(qz::loadingResultsTitle(loaded.total, QStringLiteral("功夫"), loaded.lastRecordLine));
        form.model()->setRows(std::move(loaded.rows));
        form.setWindowTitle(qz::loadedResultsTitle(reply.last(), QStringLiteral("功夫"), loaded.lastRowNumber));
        form.FitColumns();
        form.listView()->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    qz::LoadedResults rowsOnly;
    const auto toRows = [&] { rowsOnly = qz::loadResultLines(reply); };
    std::vector<double> parseTimes, rowTimes, loadTimes;
    // Each round releases the previous results outside the timer. Swapping with an empty vector
    // frees parsed's storage, assigning {} drops the loader's rows, and ClearResults empties the
    // list before the next load.
    for (int r = 0; r < kRepeats; ++r) {
        std::vector<qz::ResourceRecord>().swap(parsed);
        parseTimes.push_back(milliseconds(parse, 1));
        rowsOnly = {};
        rowTimes.push_back(milliseconds(toRows, 1));
        rowsOnly = {};
        if (int(parsed.size()) != count)
            std::fprintf(stderr, "parsing lost records\n");
        form.ClearResults();
        QCoreApplication::processEvents();
        loadTimes.push_back(milliseconds(load, 1));
        if (form.model()->rowCount() != count)
            std::fprintf(stderr, "loading lost rows: %d\n", form.model()->rowCount());
    }
    std::vector<qz::ResourceRecord>().swap(parsed);
    std::sort(parseTimes.begin(), parseTimes.end());
    std::sort(loadTimes.begin(), loadTimes.end());
    std::sort(rowTimes.begin(), rowTimes.end());
    // Index kRepeats / 2 = 3 is the median of the seven sorted times.
    const double rows = rowTimes[kRepeats / 2];
    const double parsing = parseTimes[kRepeats / 2];
    const double loading = loadTimes[kRepeats / 2];

    // Both sorts run on the rows left by the final load, and each is timed kRepeats times with a
    // synchronous repaint so that redrawing the sorted view is counted.
    const double sortOrder = milliseconds(
        [&] {
            form.ListView1ColumnClick(qz::ResultsModel::Order);
            form.listView()->viewport()->repaint();
        },
        kRepeats);
    const double sortName = milliseconds(
        [&] {
            form.ListView1ColumnClick(qz::ResultsModel::Name);
            form.listView()->viewport()->repaint();
        },
        kRepeats);

    std::printf("records                       %d\n", count);
    std::printf("parsing alone                 %8.1f ms\n", parsing);
    std::printf("lines to rows (loader alone)  %8.1f ms\n", rows);
    std::printf("loading into the list         %8.1f ms  (%.2f x parsing)\n", loading, loading / parsing);
    std::printf("sort by 排序 (numeric)         %8.1f ms\n", sortOrder);
    std::printf("sort by name (text)           %8.1f ms\n", sortName);
    // The target is met only when both tests hold. For example, parsing at 200 ms and loading at
    // 650 ms fails, because 650 exceeds 3 × 200.
    std::printf("target: loading within 3 x parsing and under 1000 ms: %s\n",
                loading <= 3 * parsing && loading < 1000 ? "met" : "NOT met");
    return 0;
}
