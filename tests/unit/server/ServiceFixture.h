#pragma once
// A Service over a real SQLite file in a temporary folder, with cheap password hashing and a
// clock the test moves by hand.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "core/ReplyTexts.h"
#include "core/Service.h"
#include "storage/SqliteStorage.h"

namespace qz::server::test {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Splits a reply at CR LF, CR or LF, as the client does.
inline QStringList replyLines(const std::string& reply)
{
    return q(reply).split(QRegularExpression("\r\n|\r|\n"));
}

class ManualClock {
public:
    ManualClock() : seconds_(std::make_shared<std::atomic<std::int64_t>>(1'700'000'000)) {}
    Clock clock() const
    {
        auto seconds = seconds_;
        return [seconds] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds->load())); };
    }
    void advance(std::chrono::seconds by) { seconds_->fetch_add(by.count()); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> seconds_;
};

struct ServiceFixture {
    QTemporaryDir dir;
    ManualClock time;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<Service> service;
    CallContext here{"10.0.0.1"};
    CallContext elsewhere{"10.0.0.2"};

    explicit ServiceFixture(ServiceConfig config = {}) : config_(std::move(config))
    {
        config_.passwordHashing = PasswordHashLimits::minimal();
        config_.clock = time.clock();
        open();
    }

    std::string path() const { return dir.filePath("qz.db").toStdString(); }

    // Ends the service and its storage and starts them again on the same file, as a restart of
    // the server does.
    void restart()
    {
        service.reset();
        storage.reset();
        open();
    }

    // Registers the account and signs it in from `ctx`; fails the test when either is refused.
    void signUp(const std::string& name, const std::string& password, const CallContext& ctx)
    {
        QCOMPARE(q(service->userReg(ctx, name, password, "safe-" + password, "")), q(reply::kRegistered));
        QCOMPARE(q(service->UserLogin(ctx, name, password, "3.073")), q(reply::kLoggedIn));
    }

private:
    void open()
    {
        storage = std::make_unique<SqliteStorage>(path());
        service = std::make_unique<Service>(*storage, config_);
    }

    ServiceConfig config_;
};

}  // namespace qz::server::test
