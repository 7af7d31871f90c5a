// search2 through the Service over synthetic catalogues of growing size: load time, memory,
// latency of one caller and throughput of eight concurrent callers. With --fts5 the same
// keywords also run against an SQLite FTS5 trigram table of the same catalogue, for comparison.
//
//   bench_server_search [--sizes 10000,100000,1000000] [--seconds 5] [--threads 8] [--fts5] [--dir /tmp]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "core/DemoCatalogue.h"
#include "core/Service.h"
#include "core/Utf8Text.h"
#include "storage/SqliteStorage.h"

using namespace qz::server;
using Steady = std::chrono::steady_clock;

namespace {

// Defaults used when the corresponding flag is absent: three catalogue sizes, five seconds of
// concurrent load, eight threads, FTS5 off, databases in /tmp.
struct Options {
    std::vector<std::size_t> sizes{10'000, 100'000, 1'000'000};
    double seconds = 5;
    int threads = 8;
    bool fts5 = false;
    std::string dir = "/tmp";
};

// Flags may come in any order, and unknown arguments are ignored. A flag given without a value
// receives an empty string, on which std::stoul, std::stod and std::stoi throw
// std::invalid_argument.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--sizes") {
            o.sizes.clear();
            // --sizes replaces the default list: for example, "1000,5000" gives {1000, 5000}.
            std::stringstream list(next());
            for (std::string item; std::getline(list, item, ',');)
                o.sizes.push_back(std::stoul(item));
        } else if (a == "--seconds") {
            o.seconds = std::stod(next());
        } else if (a == "--threads") {
            o.threads = std::stoi(next());
        } else if (a == "--fts5") {
            o.fts5 = true;
        } else if (a == "--dir") {
            o.dir = next();
        }
    }
    return o;
}

// Reads the Linux VmRSS line, in kB. std::stol skips the spaces after "VmRSS:" and stops at " kB".
// Returns 0 when the file or the line is absent.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double ms(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Keywords as users type them: actor names, pieces of titles, Latin words in any case, single
// characters and titles that are not there.
struct Keyword {
    const char* kind;
    std::string text;
};

// Draws 400 candidates from the first min(size, 5000) synthetic resources with seed 42, so one
// size always gives the same list. i % 10 picks the kind: four in ten are actors, three are title
// parts, and one each is a Latin word, a single character or a missing title. Candidates that are
// empty after trimming are dropped, so the list can be shorter than 400.
std::vector<Keyword> keywords(std::size_t catalogueSize)
{
    std::mt19937 random(42);
    const auto sample = syntheticResources(0, std::min<std::size_t>(catalogueSize, 5000), 1);
    std::vector<Keyword> out;
    for (int i = 0; i < 400; ++i) {
        static const char* kinds[] = {"actor",      "actor",      "actor",      "actor",         "title part",
                                      "title part", "title part", "latin word", "one character", "missing"};
        const auto& r = sample[random() % sample.size()];
        const std::u32string title = utf8::decode(r.title);
        const std::u32string actors = utf8::decode(r.actors);
        std::u32string pick;
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {  // one actor's full name
            // Actors are separated by spaces, so this takes the first name. With no space, find
            // returns npos and substr keeps the whole string.
            const auto space = actors.find(U' ');
            pick = actors.substr(0, space);
            break;
        }
        case 4:
        case 5:
        case 6: {  // two to four characters of the title
            const std::size_t length = 2 + random() % 3;
            // Keeps the start within [0, size − length] so the piece fits. A 5-character title
            // with length 4 gives a start of 0 or 1. A title shorter than length gives 0, and
            // substr returns the whole title.
            const std::size_t start = random()
                                      % std::max<std::size_t>(1, title.size() - std::min(title.size(), length) + 1);
            pick = title.substr(start, length);
            break;
        }
        case 7: {  // a Latin word, case changed
            static const char* words[] = {"love", "DRAGON", "Night", "city", "FIRE", "mission", "Panda", "storm"};
            pick = utf8::decode(words[random() % 8]);
            break;
        }
        case 8:  // one character
            pick = title.substr(random() % title.size(), 1);
            break;
        default:  // not in the catalogue
            pick = utf8::decode("不存在的片名" + std::to_string(i));
            break;
        }
        std::string text;
        // Re-encodes the code points as UTF-8, then trims. A pick that is only whitespace, such as
        // a space taken from a title, becomes empty and is skipped.
        for (const char32_t c : pick)
            utf8::appendEncoded(text, c);
        text = utf8::trim(text);
        if (!text.empty())
            out.push_back({kinds[i % 10], text});
    }
    return out;
}

// percentile sorts in place, so it is not const, and takes index floor(p × n) capped at n − 1.
// With 1,200 values, p = 0.99 gives index 1188 and p = 1.0 gives the maximum.
struct Latencies {
    std::vector<double> values;
    double percentile(double p)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
    }
    double mean() const
    {
        double sum = 0;
        for (const double v : values)
            sum += v;
        return values.empty() ? 0 : sum / static_cast<double>(values.size());
    }
};

// Builds an in-memory FTS5 trigram table of the title, actors and name of every stored resource,
// using idx as rowid. All inserts go through one prepared statement inside one transaction, and
// the build is timed.
void compareWithFts5(SqliteStorage& storage, const std::vector<Keyword>& keywords)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE f USING fts5(title, actors, name, tokenize='trigram')", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO f(rowid, title, actors, name) VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    const auto builtAt = Steady::now();
    storage.forEachResource([&](const StoredResource& r) {
        sqlite3_bind_int64(insert, 1, r.idx);
        // SQLITE_TRANSIENT makes SQLite copy each string before the step, since nothing here
        // promises that r's strings outlive the callback.
        sqlite3_bind_text(insert, 2, r.fields.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, r.fields.actors.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, r.fields.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    });
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::printf("  fts5 trigram: built in %.0f ms\n", ms(Steady::now() - builtAt));

    // A trigram table answers only keywords of three characters or more through its index;
    // shorter ones fall back to LIKE over every row.
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM f WHERE f MATCH ?", -1, &count, nullptr);
    sqlite3_stmt* page = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM f WHERE f MATCH ? ORDER BY rowid DESC LIMIT 500", -1, &page, nullptr);
    sqlite3_stmt* like = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM f WHERE title LIKE ?1 OR actors LIKE ?1 OR name LIKE ?1", -1, &like,
                       nullptr);
    Latencies longWords;
    Latencies shortWords;
    for (const auto& [kind, w] : keywords) {
        const std::size_t chars = utf8::length(w);
        const auto start = Steady::now();
        // For a keyword of three or more characters, the count and a page of the 500 highest
        // rowids run back to back and are timed as one. The double quotes make FTS5 read the
        // keyword as a single phrase, not as query syntax.
        if (chars >= 3) {
            const std::string phrase = "\"" + w + "\"";
            for (sqlite3_stmt* s : {count, page}) {
                sqlite3_bind_text(s, 1, phrase.c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(s) == SQLITE_ROW) {
                }
                sqlite3_reset(s);
            }
            longWords.values.push_back(ms(Steady::now() - start));
        } else {
            // A shorter keyword runs one LIKE count. ?1 binds the same "%keyword%" pattern to all
            // three columns.
            const std::string pattern = "%" + w + "%";
            sqlite3_bind_text(like, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(like) == SQLITE_ROW) {
            }
            sqlite3_reset(like);
            shortWords.values.push_back(ms(Steady::now() - start));
        }
    }
    std::printf("  fts5 trigram, >=3 chars: %zu keywords, mean %.3f ms, p99 %.3f ms\n", longWords.values.size(),
                longWords.mean(), longWords.percentile(0.99));
    std::printf("  LIKE scan,    <3 chars:  %zu keywords, mean %.3f ms, p99 %.3f ms\n", shortWords.values.size(),
                shortWords.mean(), shortWords.percentile(0.99));
    sqlite3_finalize(count);
    sqlite3_finalize(page);
    sqlite3_finalize(like);
    sqlite3_close(db);
}

// Reuses a database file named after the size in o.dir and seeds it only when the file is new or
// holds fewer than size resources. Minimal password hashing keeps both seeding and the login below
// cheap.
void runSize(std::size_t size, const Options& o)
{
    std::printf("== %zu resources ==\n", size);
    const std::string path = o.dir + "/qz-bench-search-" + std::to_string(size) + ".db";
    const bool existed = std::filesystem::exists(path);
    DemoSeedOptions seedOptions;
    seedOptions.hashing = PasswordHashLimits::minimal();
    SqliteStorage storage(path);
    if (!existed || storage.resourceCount() < size) {
        const auto start = Steady::now();
        seedSynthetic(storage, size, seedOptions);
        std::printf("  seeded the database in %.1f s\n", ms(Steady::now() - start) / 1000);
    }

    // Resident memory is read around the Service construction, so the reported growth covers
    // loading the catalogue into the index.
    const long before = residentKiB();
    const auto loadStart = Steady::now();
    ServiceConfig config;
    config.passwordHashing = PasswordHashLimits::minimal();
    Service service(storage, config);
    std::printf("  loaded %zu resources into the index in %.0f ms, +%ld MiB resident\n", service.catalogueSize(),
                ms(Steady::now() - loadStart), (residentKiB() - before) / 1024);

    // Registers and logs in one user so that every search2 call carries its credentials. The
    // return values of userReg and UserLogin are not checked.
    const CallContext ctx{"127.0.0.1"};
    service.userReg(ctx, "benchuser", "benchpass", "benchsafe", "");
    service.UserLogin(ctx, "benchuser", "benchpass", "3.073");
    const auto words = keywords(size);

    // one caller, each keyword in turn
    Latencies single;
    std::map<std::string, Latencies> byKind;
    std::size_t replyBytes = 0;
    std::size_t empty = 0;
    // Three passes over the keywords. Each call's time goes both to the overall figures and to its
    // kind, and a reply equal to "未找到任何结果" counts as a search without result.
    for (int round = 0; round < 3; ++round) {
        for (const auto& [kind, w] : words) {
            const auto start = Steady::now();
            const std::string reply = service.search2(ctx, w, "benchuser", "benchpass");
            single.values.push_back(ms(Steady::now() - start));
            byKind[kind].values.push_back(single.values.back());
            replyBytes += reply.size();
            empty += reply == "未找到任何结果" ? 1 : 0;
        }
    }
    std::printf("  1 caller:  %zu calls, mean %.3f ms, p50 %.3f ms, p99 %.3f ms, max %.3f ms; mean reply %zu bytes, "
                "%.0f%% without result\n",
                single.values.size(), single.mean(), single.percentile(0.5), single.percentile(0.99),
                single.percentile(1.0), replyBytes / single.values.size(),
                100.0 * static_cast<double>(empty) / static_cast<double>(single.values.size()));
    for (auto& [kind, l] : byKind)
        std::printf("    %-13s mean %.3f ms, p99 %.3f ms\n", kind.c_str(), l.mean(), l.percentile(0.99));

    // several callers at once for a fixed time
    std::atomic<bool> stop{false};
    std::vector<Latencies> perThread(static_cast<std::size_t>(o.threads));
    std::vector<std::thread> callers;
    const auto start = Steady::now();
    for (int t = 0; t < o.threads; ++t) {
        // Thread t starts at keyword t × 37, so the threads do not ask for the same word in step.
        // Each thread writes only its own Latencies, which are merged after join. The relaxed load
        // is enough for the stop flag, because join orders the reads that follow.
        callers.emplace_back([&, t] {
            std::size_t k = static_cast<std::size_t>(t) * 37;
            auto& mine = perThread[static_cast<std::size_t>(t)];
            while (!stop.load(std::memory_order_relaxed)) {
                const auto& w = words[k++ % words.size()].text;
                const auto callStart = Steady::now();
                service.search2(ctx, w, "benchuser", "benchpass");
                mine.values.push_back(ms(Steady::now() - callStart));
            }
        });
    }
    // The main thread sleeps, then raises the flag. Calls already in flight still finish and are
    // recorded, so elapsed is measured after the joins.
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    stop = true;
    for (auto& c : callers)
        c.join();
    // Throughput is the number of calls from all threads divided by the wall-clock seconds since
    // the threads were started.
    const double elapsed = ms(Steady::now() - start) / 1000;
    Latencies all;
    for (auto& l : perThread)
        all.values.insert(all.values.end(), l.values.begin(), l.values.end());
    std::printf("  %d callers: %.0f calls/s, mean %.3f ms, p99 %.3f ms, max %.3f ms\n", o.threads,
                static_cast<double>(all.values.size()) / elapsed, all.mean(), all.percentile(0.99),
                all.percentile(1.0));

    // The FTS5 comparison uses the same keyword list and the same stored catalogue.
    if (o.fts5)
        compareWithFts5(storage, words);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    // Line-buffered stdout makes each result line appear as soon as it is printed, even when the
    // output is piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("search2 through Service, %u hardware threads\n", std::thread::hardware_concurrency());
    for (const std::size_t size : o.sizes)
        runSize(size, o);
    return 0;
}
