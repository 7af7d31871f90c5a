#pragma once
// A real qzserver program on an ephemeral loopback port with a database in a temporary folder,
// for the length of a test. The port is read from the program's "listening on" line.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>

class QzServerProcess {
public:
    // Starts `program` (QZSERVER_PATH by default) with the given extra arguments.
    explicit QzServerProcess(const QStringList& extraArguments = {QStringLiteral("--seed-demo")},
                             const QString& program = QStringLiteral(QZSERVER_PATH))
    {
        process_.setProgram(program);
        process_.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                          QStringLiteral("--db"), dir_.filePath(QStringLiteral("qz.db"))}
                              + extraArguments);
        process_.setReadChannel(QProcess::StandardError);
        start();
    }
    ~QzServerProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    QzServerProcess(const QzServerProcess&) = delete;
    QzServerProcess& operator=(const QzServerProcess&) = delete;

    int port() const { return port_; }
    qint64 pid() const { return process_.processId(); }

    // Sends `signal` and waits for the program to end; true when it ended with status 0.
    bool stop(int signal = SIGTERM)
    {
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(30000))
            return false;
        log_ += process_.readAllStandardError();
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // Stops the program and starts it again on the same database (on a new port); true when it
    // stopped cleanly and came up again.
    bool restart()
    {
        if (!stop())
            return false;
        start();
        return port_ > 0;
    }

    // Everything the program wrote to standard error so far.
    QByteArray log()
    {
        log_ += process_.readAllStandardError();
        return log_;
    }

private:
    void start()
    {
        port_ = 0;
        const qsizetype seen = log_.size();
        process_.start();
        QElapsedTimer timer;
        timer.start();
        const QRegularExpression listening(QStringLiteral("qzserver listening on 127\\.0\\.0\\.1:(\\d+)"));
        while (port_ == 0 && timer.elapsed() < 60000 && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(1000);
            log_ += process_.readAllStandardError();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(log_.mid(seen)));
            if (m.hasMatch())
                port_ = m.captured(1).toInt();
        }
    }

    QTemporaryDir dir_;
    QProcess process_;
    QByteArray log_;
    int port_ = 0;
};
