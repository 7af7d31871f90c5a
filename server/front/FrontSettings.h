#pragma once
// How the HTTP/SOAP front listens and how it bounds what one client can take.
#include <cstddef>
#include <string>

namespace qz::server {

struct FrontSettings {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8099;  // 0: let the system choose (tests)
    // Base of the address the service description gives for the port ("http://host:port");
    // empty: taken from the request's Host header.
    std::string publicUrl;
    int workerThreads = 16;
    int listenBacklog = 128;
    std::size_t maxRequestBytes = 64 * 1024;
    int receiveTimeoutSeconds = 10;   // one stalled read
    int sendTimeoutSeconds = 10;      // one stalled write
    int transferTimeoutSeconds = 30;  // a whole request or reply
    // Requests one connection may carry (HTTP keep-alive after a page or the description, so
    // that a client posts its first call on the connection that fetched the description).
    // A kept connection that stays silent is dropped after receiveTimeoutSeconds, and none is
    // kept past transferTimeoutSeconds. 1: one request per connection.
    int maxRequestsPerConnection = 8;
    bool logRequests = true;
};

}  // namespace qz::server
