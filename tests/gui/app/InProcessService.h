#pragma once
// The service's own operations with a chosen configuration (newest version, play hosts), served
// in this process on an ephemeral loopback port; every ServiceProxy of the process goes there.
#include "ServiceProxy.h"
#include "core/Service.h"
#include "front/ServiceFront.h"
#include "storage/SqliteStorage.h"

#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace qz::test {

class InProcessService {
public:
    explicit InProcessService(server::ServiceConfig config)
        : storage_(dir_.filePath(QStringLiteral("qzserver.db")).toStdString()), service_(storage_, std::move(config))
    {
        server::FrontSettings settings;
        settings.listenHost = "127.0.0.1";
        settings.listenPort = 0;
        settings.workerThreads = 2;
        settings.logRequests = false;
        front_ = std::make_unique<server::ServiceFront>(service_, settings);
        port_ = front_->bind();
        thread_ = std::thread([this] { front_->run(); });
        ServiceProxy::setDefaultAddress({QStringLiteral("127.0.0.1"), port_});
    }
    ~InProcessService()
    {
        front_->stop();
        thread_.join();
    }
    InProcessService(const InProcessService&) = delete;
    InProcessService& operator=(const InProcessService&) = delete;

    int port() const { return port_; }

private:
    QTemporaryDir dir_;
    server::SqliteStorage storage_;
    server::Service service_;
    std::unique_ptr<server::ServiceFront> front_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace qz::test
