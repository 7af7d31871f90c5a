// The cost of calling the service the way the client does, on loopback, against qzserver's
// front and operations in this process:
//  (a) one user action: a fresh ServiceProxy reads the description and calls search2, its own
//      connection set-up included; its median beside a bare HTTP GET round trip on a fresh
//      connection to the same server (the floor), the two interleaved; --rounds repeats it;
//  (b) eight concurrent clients calling search2 over a catalogue of --size resources:
//      calls per second, median and 99th percentile latency.
//
//   bench_service_calls [--size 100000] [--seconds 5] [--threads 8] [--actions 300] [--rounds 1]
//                       [--dir /tmp]
#include "ServiceProxy.h"
#include "core/DemoCatalogue.h"
#include "core/Service.h"
#include "core/Utf8Text.h"
#include "front/ServiceFront.h"
#include "storage/SqliteStorage.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace qz::server;
using Steady = std::chrono::steady_clock;

namespace {

// Defaults used when a flag is absent; parse clamps rounds to at least 1, and the other values are
// taken as given.
struct Options {
    std::size_t size = 100'000;
    double seconds = 5;
    int threads = 8;
    int actions = 300;
    int rounds = 1;
    std::string dir = "/tmp";
};

// Unknown arguments are skipped silently, and a later repeat of a flag overrides an earlier one.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value so it is not read again as a flag; a flag given last gets an
        // empty string, which std::stoul, std::stod and std::stoi reject by throwing, while --dir
        // takes it as is.
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--size")
            o.size = std::stoul(next());
        else if (a == "--seconds")
            o.seconds = std::stod(next());
        else if (a == "--threads")
            o.threads = std::stoi(next());
        else if (a == "--actions")
            o.actions = std::stoi(next());
        else if (a == "--rounds")
            o.rounds = std::max(1, std::stoi(next()));
        else if (a == "--dir")
            o.dir = next();
    }
    return o;
}

double ms(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone. The index is floor(p·n),
// clamped to n−1: with 300 values p=0.5 picks index 150 and p=0.99 picks 297; with one value any p
// picks it; with none the result is 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// Keywords as users type them: an actor's name or a few characters of a title.
std::vector<QString> keywords(std::size_t catalogueSize)
{
    // A fixed seed gives the same keyword list on every run, so runs with equal --size are
    // comparable.
    std::mt19937 random(7);
    // Keywords come from at most 2000 resources, whatever the catalogue size, so a large --size
    // does not make this step slower.
    const auto sample = syntheticResources(0, std::min<std::size_t>(catalogueSize, 2000), 1);
    std::vector<QString> out;
    for (int i = 0; i < 200; ++i) {
        const ResourceFields& r = sample[random() % sample.size()];
        const QString actors = QString::fromStdString(r.actors);
        const QString title = QString::fromStdString(r.title);
        // Even turns take the first space-separated word of the actors, odd turns three characters
        // of the title from a random offset below max(1, length−2): a 10-character title gives
        // offsets 0 to 7, and mid(7, 3) ends exactly at the last character.
        QString pick = i % 2 == 0 ? actors.section(QLatin1Char(' '), 0, 0)
                                  : title.mid(qsizetype(random() % std::max<qsizetype>(1, title.size() - 2)), 3);
        pick = pick.trimmed();
        // Empty picks are dropped, so the list can hold fewer than 200 words; callers index it
        // modulo its size.
        if (!pick.isEmpty())
            out.push_back(pick);
    }
    return out;
}

// One GET on a fresh connection, read to the end: the floor of any call.
bool bareGet(int port)
{
    // The socket is used only through its blocking wait calls, so no event loop needs to run.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000))
        return false;
    // Connection: close makes the server end the connection after the reply, which is what ends
    // the read loop below, together with the 5-second wait.
    socket.write("GET /tv.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray data;
    while (socket.waitForReadyRead(5000))
        data += socket.readAll();
    // Picks up bytes that arrived together with the close, after the last wait returned.
    data += socket.readAll();
    // Counts as a success only when the status line is exactly HTTP/1.1 200.
    return data.startsWith("HTTP/1.1 200");
}

struct ActionFigures {
    double action = 0;  // median, ms
    double floor = 0;   // median, ms
    // Gives 0 rather than dividing by zero when no bare GET succeeded; for example 1.2 ms over 0.4
    // ms gives 3.0.
    double ratio() const { return floor > 0 ? action / floor : 0.0; }
};

// One round of (a): user actions and bare GETs, alternating so that both meet the same load.
ActionFigures userActionRound(const Options& o, int port, const std::vector<QString>& words, const QString& user,
                              const QString& password, bool print)
{
    std::vector<double> actions;
    std::vector<double> gets;
    // Twenty untimed GETs first, so the server's first connections do not weigh on the floor's
    // median.
    for (int i = 0; i < 20; ++i)  // warm up
        bareGet(port);
    // Each turn times one GET and then one action, so both meet the same server state. Failed GETs
    // and failed actions are left out of their lists, so the two sample counts can differ.
    for (int i = 0; i < o.actions; ++i) {
        auto start = Steady::now();
        if (bareGet(port))
            gets.push_back(ms(Steady::now() - start));
        start = Steady::now();
        try {
            // The timed span starts before the proxy is constructed, so its connection set-up and
            // whatever the constructor fetches count toward the action.
            qz::ServiceProxy proxy(QStringLiteral("127.0.0.1"), port);
            // Keywords are taken in turn and wrap around the list.
            proxy.search2(words[std::size_t(i) % words.size()], user, password);
            actions.push_back(ms(Steady::now() - start));
        } catch (const qz::ServiceError& e) {
            std::fprintf(stderr, "call failed: %s\n", e.what());
        }
    }
    const ActionFigures figures{percentile(actions, 0.5), percentile(gets, 0.5)};
    if (print) {
        std::printf("(a) one user action (description + search2), %zu runs: median %.3f ms, p90 %.3f ms\n",
                    actions.size(), figures.action, percentile(actions, 0.9));
        std::printf("    bare HTTP GET round trip, %zu runs:           median %.3f ms\n", gets.size(), figures.floor);
        std::printf("    ratio %.2fx (target within 3x)\n", figures.ratio());
    }
    return figures;
}

// Where the time goes: the description alone, a call alone, and the reply sizes.
void actionParts(const Options& o, int port, const std::vector<QString>& words, const QString& user,
                 const QString& password)
{
    std::vector<double> descriptions;
    std::vector<double> calls;
    std::vector<double> versionCalls;
    std::size_t replyBytes = 0;
    // One proxy is built and called before the loop, so its later calls are timed without any
    // set-up cost.
    qz::ServiceProxy warm(QStringLiteral("127.0.0.1"), port);
    warm.getversion();
    for (int i = 0; i < o.actions; ++i) {
        auto start = Steady::now();
        // A fresh proxy each turn: the span measures construction plus one getversion, the cost a
        // new client pays before its first real call.
        qz::ServiceProxy fresh(QStringLiteral("127.0.0.1"), port);
        fresh.getversion();
        descriptions.push_back(ms(Steady::now() - start));
        start = Steady::now();
        // Sums reply sizes as UTF-8 bytes; the printed average divides by the number of turns and
        // by 1024.
        replyBytes += std::size_t(warm.search2(words[std::size_t(i) % words.size()], user, password).toUtf8().size());
        calls.push_back(ms(Steady::now() - start));
        start = Steady::now();
        warm.getversion();
        versionCalls.push_back(ms(Steady::now() - start));
    }
    std::printf("    parts: description + getversion %.3f ms, search2 alone %.3f ms (reply %.1f KiB on average), "
                "getversion alone %.3f ms\n",
                percentile(descriptions, 0.5), percentile(calls, 0.5), double(replyBytes) / o.actions / 1024.0,
                percentile(versionCalls, 0.5));
}

void userAction(const Options& o, int port, const std::vector<QString>& words, const QString& user,
                const QString& password)
{
    // One round prints the full figures; several rounds print each round's medians and ratio, then
    // the median, minimum and maximum ratio. Either way the breakdown in actionParts runs once at
    // the end.
    if (o.rounds == 1) {
        userActionRound(o, port, words, user, password, true);
    } else {
        std::vector<double> ratios;
        for (int r = 1; r <= o.rounds; ++r) {
            const ActionFigures f = userActionRound(o, port, words, user, password, false);
            std::printf("(a) round %d: action median %.3f ms, bare GET median %.3f ms, ratio %.2fx\n", r, f.action,
                        f.floor, f.ratio());
            ratios.push_back(f.ratio());
        }
        // Reached only with two or more rounds, so ratios is never empty for min_element and
        // max_element.
        std::printf("(a) %d rounds of %d: ratio median %.2fx, min %.2fx, max %.2fx (target within 3x)\n", o.rounds,
                    o.actions, percentile(ratios, 0.5), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    actionParts(o, port, words, user, password);
}

void concurrentSearches(const Options& o, int port, const std::vector<QString>& words, const QString& user,
                        const QString& password)
{
    // Shared by all workers: stop is read before each call, and failures counts thrown calls from
    // every thread.
    std::atomic<bool> stop{false};
    std::atomic<long> failures{0};
    // One latency vector per worker, indexed by t, so pushes need no lock; they are merged only
    // after every join.
    std::vector<std::vector<double>> latencies(std::size_t(o.threads));
    std::vector<std::thread> clients;
    const auto started = Steady::now();
    for (int t = 0; t < o.threads; ++t) {
        clients.emplace_back([&, t] {
            // A worker's loop: one proxy, one description, then calls.
            qz::ServiceProxy proxy(QStringLiteral("127.0.0.1"), port);
            // Offsets each worker's start in the keyword list by 31 places (worker 2 starts at
            // 62), so concurrent clients mostly search different words.
            std::size_t i = std::size_t(t) * 31;
            // The flag is checked only between calls, so a call in flight when the time runs out
            // still completes and is counted.
            while (!stop) {
                const auto start = Steady::now();
                try {
                    proxy.search2(words[i++ % words.size()], user, password);
                    latencies[std::size_t(t)].push_back(ms(Steady::now() - start));
                } catch (const qz::ServiceError&) {
                    ++failures;
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    stop = true;
    for (std::thread& c : clients)
        c.join();
    // Elapsed time runs from before the threads started to after the last join, so it includes
    // each worker's proxy set-up and its final call.
    const double elapsed = std::chrono::duration<double>(Steady::now() - started).count();
    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::printf("(b) %d concurrent clients, search2 over %zu resources, %.1f s:\n", o.threads, o.size, elapsed);
    // Throughput counts completed calls only: 18000 calls over 6.0 s prints 3000 calls/s; failures
    // are reported separately.
    std::printf("    %.0f calls/s (target >= 3000), p50 %.3f ms, p99 %.3f ms (target < 20 ms), %ld failures\n",
                double(all.size()) / elapsed, percentile(all, 0.5), percentile(all, 0.99), failures.load());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(argc, argv);
    // The file name carries the catalogue size, so each --size keeps its own database, reused by
    // later runs.
    const std::string path = o.dir + "/bench_service_calls_" + std::to_string(o.size) + ".db";

    const auto loadStart = Steady::now();
    SqliteStorage storage(path);
    // Seeds only when the file holds fewer resources than asked for; a file that already holds
    // more is used as it is.
    if (storage.resourceCount() < o.size)
        seedSynthetic(storage, o.size);
    ServiceConfig config;
    Service service(storage, config);
    std::printf("catalogue of %zu resources ready in %.1f s (%s)\n", service.catalogueSize(),
                std::chrono::duration<double>(Steady::now() - loadStart).count(), path.c_str());

    FrontSettings settings;
    // Port 0 lets the system pick a free port; bind returns the port actually bound, which every
    // client below uses.
    settings.listenPort = 0;
    settings.logRequests = false;
    ServiceFront front(service, settings);
    const int port = front.bind();
    // The front serves on its own thread while this thread acts as the client.
    std::thread serving([&] { front.run(); });

    const QString user = QStringLiteral("bench_user_01");
    const QString password = QStringLiteral("bench-pass-01");
    {
        qz::ServiceProxy proxy(QStringLiteral("127.0.0.1"), port);
        // The registration reply is not checked; only the sign-in below decides whether a warning
        // is printed.
        proxy.userReg(user, password, QStringLiteral("bench-code-01"), QString());
        // Sign-in counts as accepted when the reply contains that character; otherwise the run
        // goes on with a warning.
        if (!proxy.UserLogin(user, password, QStringLiteral("3.073")).contains(QStringLiteral("功")))
            std::fprintf(stderr, "sign-in refused; searches will be refused too\n");
    }
    const std::vector<QString> words = keywords(o.size);

    // The single-client part runs to completion before the concurrent part, so neither measures
    // the other's load.
    userAction(o, port, words, user, password);
    concurrentSearches(o, port, words, user, password);

    // stop comes before join so that run returns and the serving thread can be joined.
    front.stop();
    serving.join();
    return 0;
}
