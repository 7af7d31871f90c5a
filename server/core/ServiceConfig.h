#pragma once
// Settings of the service's operations. The defaults suit a single local server; the
// program fills them from its command line.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sodium.h>

namespace qz::server {

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct ServiceLimits {
    std::size_t userNameMin = 6, userNameMax = 20;     // characters
    std::size_t passwordMin = 6, passwordMax = 64;     // characters, also the security code
    std::size_t titleMax = 200;                        // dytitle, filetitle
    std::size_t actorsMax = 200;                       // dyzhuyan
    std::size_t fileNameMax = 255;                     // filename
    std::size_t fileSizeDigitsMax = 20;                // filesize
    std::size_t fileHashMax = 64;                      // filehash (hex digits)
    std::size_t videoIdMax = 64;                       // fileid
    std::size_t durationMax = 32;                      // dytime / filetime
    std::size_t keywordMax = 64;                       // search keyword
    std::size_t searchResultsMax = 500;                // record lines of one search reply
    std::size_t publishedListMax = 1000;               // record lines of getpublisher(2)
    std::size_t chatTextMax = 300;                     // sendstr
    std::size_t chatBacklogMax = 50;                   // lines of one getsendstr reply
    std::size_t chatFirstCount = 20;                   // lines of the getsendstrfirst reply
    std::size_t recommendKeywordMax = 32;              // pubkeyword
    std::size_t keywordListMax = 100;                  // lines of getkeyword
    std::size_t reportTextMax = 1000;                  // jubao
    std::size_t viewNameMax = 255, viewUrlMax = 1024;  // pubView
    std::size_t viewListMax = 30;                      // lines of getView
};

struct PasswordHashLimits {
    unsigned long long opslimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t memlimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    int concurrentHashes = 2;  // Argon2id runs at once; each takes memlimit bytes

    // The cheapest settings libsodium allows; for tests only.
    static PasswordHashLimits minimal() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, 4}; }
};

struct ServiceConfig {
    std::string newestVersion = "3.073";                              // line 1 of getversion
    std::string downloadUrl = "http://127.0.0.1:8099/download.html";  // line 2 of getversion
    std::string minimumClientVersion = "3.073";                       // older clients are told to update
    std::vector<std::string> playHosts{"http://127.0.0.1:8099/play"};

    ServiceLimits limits;
    PasswordHashLimits passwordHashing;

    // A sign-in stays live this long after the last call from its address that proved the
    // password (UserLogin, searches, listings, updates, deletions) or the last heartbeat. The
    // client beats every 10 s (HeartbeatWorker::kInterval), and its searches carry the password,
    // so ten minutes ride out a restart of the server or a short network outage, and a client
    // that was away longer is signed in again by its next search.
    std::chrono::seconds sessionTtl{600};

    // Time source of expiry and of the time texts in replies; tests move it by hand.
    Clock clock = [] { return std::chrono::system_clock::now(); };
};

}  // namespace qz::server
