#pragma once
// Reading the service's version reply and drawing a play-page host: plain functions, so that
// the version worker and the update button share them and tests reach them without a window.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qz {

// A version text read as a decimal number, "." the decimal separator, blanks around it allowed;
// nullopt when it is not a finite number.
std::optional<double> readVersionNumber(const QString& text);

struct VersionVerdict {
    bool readable = false;  // line 1 and the running version both read as numbers
    bool newer = false;     // line 1 is a greater number than the running version
    bool complete = false;  // not newer, or newer and with its line 2: the play hosts may follow
    QString newest;         // line 1 as the service wrote it
};

// Compares the newest version (line 1 of a getversion reply) with the running version. A line 1
// that is not a number is no newer version: the reply is unreadable but complete.
VersionVerdict newerVersionAvailable(const QString& reply, const QString& running);

// Whether every line of a getplayurl reply may serve as a play-page base: an http or https
// address with a host. Anything else (javascript:, file:, no host) would be opened by the web
// player as it stands, so one such line discards the whole list; an empty list is none.
bool arePlayHostAddresses(const QStringList& lines);

// One of `lines`, at an index that `random(n)` (a number from 0 to n − 1) picks among all but
// the last line; the only line when there is one; empty when there is none.
QString drawPlayHost(const QStringList& lines, const std::function<int(int)>& random);
// The same with the process's random generator.
QString drawPlayHost(const QStringList& lines);

}  // namespace qz
