#pragma once
// What the front learns about one request while serving it: for the call context, the
// service description's address and the log line.
#include <string>

namespace qz::server {

struct RequestRecord {
    std::string peer;       // client address
    std::string method;     // "GET", "POST", …
    std::string target;     // path with query, as requested
    std::string host;       // Host header, as sent
    std::string operation;  // SOAP operation called, empty for pages
    int status = 0;         // HTTP status answered (0: none, connection dropped)

    void clear() { *this = RequestRecord(); }
};

}  // namespace qz::server
