#pragma once
// The hosts the client talks to, changeable without rebuilding. Each comes from, in rising
// precedence: the build settings, the system file(s) ($XDG_CONFIG_DIRS/cuixiao/cuixiao.conf,
// by default /etc/xdg/cuixiao/cuixiao.conf), the user's file
// ($XDG_CONFIG_HOME/cuixiao/cuixiao.conf, by default ~/.config/cuixiao/cuixiao.conf), the command
// line (--service). The files are INI files with the keys
//   service=HOST[:PORT]      the service (port 8099 when left out)
//   playPageHost=URL         the default play-page host
//   makerSite=URL            the maker's site
//   filmSite=URL             the film site
// URLs must be http or https and name a host. A file that cannot be read or parsed, an unknown
// key or a bad value is reported under "qz.config" and ignored: the run goes on with what was
// valid. The credential key stays a build setting.
#include "ServiceProxy.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcConfig)

namespace qz {

struct ProgramConfig {
    ServiceAddress service;
    QString playPageHost;
    QString makerSite;
    QString filmSite;

    static ProgramConfig buildDefaults();
    // The configuration files, lowest precedence first: the system ones (the first folder of
    // $XDG_CONFIG_DIRS counting most), then the user's.
    static QStringList files();
    // buildDefaults() overlaid by each of `files` in turn, then by the command line's service
    // address (empty: none given).
    static ProgramConfig load(const QStringList& files, const QString& serviceOption = QString());

    // Overlays the keys of one file; a missing file changes nothing.
    void overlayFile(const QString& path);
};

// "HOST[:PORT]", a name or an IPv4 address; nothing when it is no such thing.
std::optional<ServiceAddress> parseServiceAddress(const QString& text, int defaultPort);

// The run's configuration: the build defaults until applyProgramConfig; applied once at start,
// before any worker runs. Applying also points new service proxies at its service.
const ProgramConfig& programConfig();
void applyProgramConfig(const ProgramConfig& config);

}  // namespace qz
