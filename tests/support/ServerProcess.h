#pragma once
// A real qzserver for tests: its own temporary database, an ephemeral loopback port, stopped
// when the object goes. start() also points every ServiceProxy of the process at it.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace qz::test {

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();

    // Starts the server with `extraArguments` (e.g. "--seed-demo", "--play-host", …); false with
    // the server's output in errorText() when it did not come up.
    bool start(const QStringList& extraArguments = {});
    void stop();

    int port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString baseUrl() const;  // http://127.0.0.1:<port>
    QString databasePath() const;
    QString errorText() const { return errorText_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString errorText_;
};

}  // namespace qz::test
