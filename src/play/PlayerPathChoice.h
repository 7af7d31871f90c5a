#pragma once
// Where the local film player is: the path the user chose or had detected, as the player-path
// dialog shows it and keeps it in set\qvodset.ini.
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class PlayerPathChoice {
public:
    // The dialog's text when no path was chosen.
    static constexpr QStringView kNotChosen = u"当前未手动指定快播安装路径";
    static constexpr QStringView kWrongFile = u"请选择快播安装目录中的QvodPlayer.exe文件!";
    static constexpr QStringView kSettingsFile = u"set\\qvodset.ini";

    // Whether a chosen file is the player, judged by its name without the folder, in any letter
    // case: "qvodplayer.exe", or the program name the player's Linux packages install
    // ("qvodplayer"), the one the platform looks for on this system.
    static bool isPlayerFile(QStringView path);

    // What a manual choice of `file` leaves as the chosen path; nullopt: refused with kWrongFile,
    // the path stays as it was. An empty (blank) choice means no path chosen.
    static std::optional<QString> manualChoice(const QString& file);
    // What automatic detection leaves: the path found (the configured fallback included), or
    // kNotChosen when nothing at all is known.
    static QString detected(const QString& found);

    // The player to start: the chosen path, or what `found` returns when none is chosen.
    template <typename Finder>
    static QString playerPath(const QString& chosen, Finder found)
    {
        return chosen == kNotChosen ? QString(found()) : chosen;
    }

    // The remembered path (kNotChosen when none is stored), and storing one.
    static QString load();
    static bool save(const QString& chosen);
};

}  // namespace qz
