#pragma once
// Runs a ServiceFront over given operations on an ephemeral loopback port, on its own thread,
// for the length of a test.
#include "front/ServiceFront.h"

#include <memory>
#include <thread>

class FrontRunner {
public:
    explicit FrontRunner(qz::server::ServiceOperations& operations, qz::server::FrontSettings settings = {})
    {
        settings.listenHost = "127.0.0.1";
        settings.listenPort = 0;
        settings.logRequests = false;
        front_ = std::make_unique<qz::server::ServiceFront>(operations, settings);
        port_ = front_->bind();
        thread_ = std::thread([this] { front_->run(); });
    }
    ~FrontRunner()
    {
        front_->stop();
        thread_.join();
    }
    FrontRunner(const FrontRunner&) = delete;
    FrontRunner& operator=(const FrontRunner&) = delete;

    int port() const { return port_; }

private:
    std::unique_ptr<qz::server::ServiceFront> front_;
    std::thread thread_;
    int port_ = 0;
};
