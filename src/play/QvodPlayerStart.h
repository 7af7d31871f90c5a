#pragma once
// How QvodPlayer is started for one QVOD address: the program, its arguments and
// its working folder, ready for Platform::StartProgram.
#include "QvodAddress.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qz {

struct QvodPlayerStart {
    QString program;        // the player's path, as chosen or found
    QStringList arguments;  // {"-qvodurl", the address}
    QString workingFolder;  // the folder that holds the player

    static constexpr QStringView kUrlSwitch = u"-qvodurl";

    // The player's parameter text in its command-line form: a space, "-qvodurl", a
    // space and the address (unencoded) in double quotes.
    static QString parameterText(const QvodAddress& address);

    // The same parameters as an argument list. A command-line reader splits the
    // parameter text into the switch and the address with its quotes removed; we
    // start without a shell, so the address goes as one whole argument and a name
    // holding a quote cannot add arguments of its own.
    static QvodPlayerStart of(const QString& playerPath, const QvodAddress& address);

    friend bool operator==(const QvodPlayerStart&, const QvodPlayerStart&) = default;
};

}  // namespace qz
