#pragma once
// The run's shared state: who is signed in and which play-page hosts to use.
//
// Sign-in writes the credentials before any worker starts; the version worker writes the
// play-host list and host while the user-interface thread reads them. Every field is read and
// written whole under one lock, so any thread may use any accessor; snapshot() reads all four
// at one moment.
#include <QMutex>
#include <QString>
#include <QStringList>

namespace qz {

class ClientState {
public:
    struct Snapshot {
        QString userName;
        QString password;
        QStringList playHostList;  // base addresses of the play-page hosts, one per reply line
        QString playHost;          // the base in use; empty when the list was not fetched
    };

    QString userName() const;
    QString password() const;
    QStringList playHostList() const;
    QString playHost() const;
    Snapshot snapshot() const;

    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    void setCredentials(const QString& userName, const QString& password);
    void setPlayHostList(const QStringList& playHostList);
    void setPlayHost(const QString& playHost);
    void setPlayHosts(const QStringList& playHostList, const QString& playHost);

private:
    mutable QMutex mutex_;
    Snapshot state_;
};

}  // namespace qz
