// The disc bag window over a bag file that holds one line of several megabytes among ordinary
// entries: how long the event loop goes without turning (what the user feels as a frozen
// window) while the bag is read, the window shown and its list scrolled and resized.
//
// Run: bench_bag_window [megabytes of the long line] (offscreen unless QT_QPA_PLATFORM says
// otherwise).
#include "AppDir.h"
#include "DiscBagForm.h"
#include "PersonalCollections.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Lines of the bag file: one entry `longChars` long first (the row whose size every row takes),
// then `ordinary` entries.
QStringList bagLines(int ordinary, qsizetype longChars)
{
    QStringList lines;
    for (int i = 0; i < ordinary; ++i)
        lines << QStringLiteral("片%1.rmvb|734003200|9F3AB2%1|快播高清|姜文|让子弹飞 国语中字").arg(i);
    lines.insert(0, QStringLiteral("长.rmvb|1|AA|快播高清||")
                        + QStringLiteral("让子弹飞 Let the bullets fly ").repeated(longChars / 20));
    return lines;
}

// The longest time between two turns of the event loop while `work` runs in it.
double longestGapMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    QTimer::singleShot(0, work);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return longest / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("set"));
    qz::setAppDirForTesting(dir.path());
    qz::TextFile file(qz::appPath(qz::PersonalCollections::kBagFile.toString()));
    file.setLines(bagLines(299, qsizetype(megabytes) * 1024 * 1024));
    if (!file.save()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.path()));
        return 1;
    }

    qz::TForm12 window;
    const double gap = longestGapMs([&] {
        qz::personalCollections().loadBag();
        window.show();
        auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        list->scrollToItem(list->item(list->count() / 2));
        window.resize(window.width() + 40, window.height() + 40);
    });
    std::printf("bag window, one line of %d MB among 299: longest event-loop gap %.1f ms\n", megabytes, gap);
    qz::setAppDirForTesting(QString());
    return 0;
}
