/*
 * Runs qzserver as a child process for tests, with its database inside the object's temporary
 * directory and a loopback listen address with port 0, so the system picks the port. start() reads
 * the server's stderr until a "listening on host:port" line appears, records that port and points
 * ServiceProxy's default address at it. stop(), also run by the destructor, ends the process.
 */
#include "ServerProcess.h"

#include "ServiceProxy.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace qz::test {

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    stop();
}

QString ServerProcess::databasePath() const
{
    return dir_.filePath(QStringLiteral("qzserver.db"));
}

QString ServerProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

bool ServerProcess::start(const QStringList& extraArguments)
{
    QStringList arguments{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                          databasePath()};
    arguments << extraArguments;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(QZSERVER_PATH), arguments);
    if (!process_.waitForStarted(10000)) {
        errorText_ = process_.errorString();
        return false;
    }
    // Stderr is kept in seen and matched again after each read, because the line may arrive split
    // across reads; the loop gives up after 30 s or as soon as the process exits.
    static const QRegularExpression listening(QStringLiteral("listening on [^\\s:]+:(\\d+)"));
    QByteArray seen;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(200);
        seen += process_.readAllStandardError();
        const auto match = listening.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            ServiceProxy::setDefaultAddress({host(), port_});
            // Keep draining the request log so the server never blocks on a full pipe.
            QObject::connect(&process_, &QProcess::readyReadStandardError, &process_,
                             [this] { process_.readAllStandardError(); });
            return true;
        }
    }
    // On failure the error text is all stderr seen plus any stdout, and the process is stopped
    // before returning false.
    errorText_ = QString::fromUtf8(seen + process_.readAllStandardOutput());
    stop();
    return false;
}

void ServerProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // terminate() asks the server to exit; if it is still running after 10 s it is killed and
    // given 5 s more.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

}  // namespace qz::test
