/*
 * Guards one Snapshot with one mutex. Each getter copies a field under the lock and each setter
 * writes under it. The paired setters write two fields in one locked step, so no reader sees a
 * user name with the previous password or a host next to another list.
 */
#include "ClientState.h"

#include <QMutexLocker>

namespace qz {

QString ClientState::userName() const
{
    QMutexLocker lock(&mutex_);
    return state_.userName;
}

QString ClientState::password() const
{
    QMutexLocker lock(&mutex_);
    return state_.password;
}

QStringList ClientState::playHostList() const
{
    QMutexLocker lock(&mutex_);
    return state_.playHostList;
}

QString ClientState::playHost() const
{
    QMutexLocker lock(&mutex_);
    return state_.playHost;
}

// One lock for all four fields; calling the four getters in turn would let another thread write
// between them.
ClientState::Snapshot ClientState::snapshot() const
{
    QMutexLocker lock(&mutex_);
    return state_;
}

void ClientState::setUserName(const QString& userName)
{
    QMutexLocker lock(&mutex_);
    state_.userName = userName;
}

void ClientState::setPassword(const QString& password)
{
    QMutexLocker lock(&mutex_);
    state_.password = password;
}

// Both fields in one step: two separate setters would leave a moment where the new name goes with
// the old password.
void ClientState::setCredentials(const QString& userName, const QString& password)
{
    QMutexLocker lock(&mutex_);
    state_.userName = userName;
    state_.password = password;
}

void ClientState::setPlayHostList(const QStringList& playHostList)
{
    QMutexLocker lock(&mutex_);
    state_.playHostList = playHostList;
}

void ClientState::setPlayHost(const QString& playHost)
{
    QMutexLocker lock(&mutex_);
    state_.playHost = playHost;
}

// Together for the same reason: setPlayHostList then setPlayHost would expose the new list with
// the old host between the two calls.
void ClientState::setPlayHosts(const QStringList& playHostList, const QString& playHost)
{
    QMutexLocker lock(&mutex_);
    state_.playHostList = playHostList;
    state_.playHost = playHost;
}

}  // namespace qz
