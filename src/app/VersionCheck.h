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
    bool complete = false;  // readable, and a newer version comes with its line 2
    QString newest;         // line 1 as the service wrote it
};

// Compares the newest version (line 1 of a getversion reply) with the running version.
VersionVerdict newerVersionAvailable(const QString& reply, const QString& running);

// One of `lines`, at an index that `random(n)` (a number from 0 to n − 1) picks among all but
// the last line; the only line when there is one; empty when there is none.
QString drawPlayHost(const QStringList& lines, const std::function<int(int)>& random);
// The same with the process's random generator.
QString drawPlayHost(const QStringList& lines);

}  // namespace qz
