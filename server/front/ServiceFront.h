#pragma once
// The HTTP side of qzserver: gSOAP's stand-alone server on one listening socket, a pool of
// worker threads each serving on its own copy of the listening context.
//
//   POST /qzService.dll/soap/IqzService  SOAP 1.1 calls of IqzService → ServiceOperations
//   GET  /qzService.dll/wsdl/IqzService  the service description
//   GET  /login2.html … /tuiguang.html   the fixed pages of the service host
//   GET  /  /Plus/Live/                  the maker's home and film live pages
//   GET  /play/qz<code>.php?…            the play pages
//
// A connection stays open after a page or the description (HTTP keep-alive, a bounded number of
// requests), so that a client's first call can follow the description on it; a call's reply
// closes it. Request size and every socket wait are bounded, so a slow, hostile or idle client
// holds a worker for at most the transfer or receive time-out. One line per request goes to
// standard error: method, path, operation, status, milliseconds (never a body or a query).
#include "front/FrontSettings.h"

#include <memory>

namespace qz::server {

class ServiceOperations;

class ServiceFront {
public:
    ServiceFront(ServiceOperations& operations, FrontSettings settings);
    // Without operations yet: give them with setOperations before run(). Lets a program bind
    // first and build operations that need the bound port.
    explicit ServiceFront(FrontSettings settings);
    ~ServiceFront();
    ServiceFront(const ServiceFront&) = delete;
    ServiceFront& operator=(const ServiceFront&) = delete;

    // Opens the listening socket; returns the port it got. Throws std::runtime_error on failure.
    int bind();
    int port() const;

    void setOperations(ServiceOperations& operations);

    // Serves until stop(); returns after the workers have finished their requests.
    void run();

    // Asks run() to return. Safe from any thread and from a signal handler.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace qz::server
