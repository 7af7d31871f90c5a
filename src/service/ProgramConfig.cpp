/*
 * Layers the program's host configuration: build defaults, then each INI file in precedence order,
 * then the command-line service address. The result is kept in one function-local static that
 * applyProgramConfig replaces. Each file must be readable, and unknown keys are only warned about.
 * Each known key is validated before it overwrites a field, so a rejected value keeps the earlier
 * layer's value. parseServiceAddress reuses QUrl's authority parsing to check a HOST[:PORT] text.
 */
#include "ProgramConfig.h"

#include "TextForms.h"

#include "qzconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

// Warnings show by default: a configuration that is not taken should be noticed.
Q_LOGGING_CATEGORY(lcConfig, "qz.config", QtWarningMsg)

namespace qz {
namespace {

const QString kServiceKey = QStringLiteral("service");
const QString kPlayPageHostKey = QStringLiteral("playPageHost");
const QString kMakerSiteKey = QStringLiteral("makerSite");
const QString kFilmSiteKey = QStringLiteral("filmSite");
// Relative to each configuration folder that files() lists.
const QString kFileName = QStringLiteral("cuixiao/cuixiao.conf");

ProgramConfig& current()
{
    // Built from the build defaults on first use, whatever the order of static initialisation;
    // applyProgramConfig assigns over this object.
    static ProgramConfig config = ProgramConfig::buildDefaults();
    return config;
}

// The text of `key`, or nothing when it is absent or no single text (a comma makes a list).
std::optional<QString> textValue(const QSettings& file, const QString& key)
{
    if (!file.contains(key))
        return std::nullopt;
    const QVariant value = file.value(key);
    // QSettings' INI format reads an unquoted value with commas as a string list, so "service=a,b"
    // is refused here rather than taken as one text.
    if (value.typeId() != QMetaType::QString) {
        qCWarning(lcConfig, "%s: %s is not a single value; ignored", qUtf8Printable(file.fileName()),
                  qUtf8Printable(key));
        return std::nullopt;
    }
    // Surrounding blanks are dropped; an empty text passes and is judged by the caller's own
    // check.
    return value.toString().trimmed();
}

void overlayWebAddress(const QSettings& file, const QString& key, QString& target)
{
    const std::optional<QString> value = textValue(file, key);
    if (!value)
        return;
    // A rejected address leaves `target` with the previous layer's value.
    if (!IsWebAddress(*value)) {
        qCWarning(lcConfig, "%s: %s=%s is no http(s) address with a host; ignored", qUtf8Printable(file.fileName()),
                  qUtf8Printable(key), qUtf8Printable(*value));
        return;
    }
    target = *value;
}

void reportUnknownKeys(const QString& path, const QStringList& keys)
{
    // Only the four keys read by overlayFile count; a key inside an INI group comes back from
    // allKeys as "group/key" and is reported as unknown.
    static const QStringList known{kServiceKey, kPlayPageHostKey, kMakerSiteKey, kFilmSiteKey};
    for (const QString& key : keys) {
        if (!known.contains(key))
            qCWarning(lcConfig, "%s: unknown key %s ignored", qUtf8Printable(path), qUtf8Printable(key));
    }
}

}  // namespace

ProgramConfig ProgramConfig::buildDefaults()
{
    return {{QStringLiteral(QZ_SERVICE_HOST), QZ_SERVICE_PORT},
            QStringLiteral(QZ_PLAYPAGE_HOST),
            QStringLiteral(QZ_MAKER_SITE),
            QStringLiteral(QZ_FILM_SITE)};
}

QStringList ProgramConfig::files()
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The user's folder is taken out wherever standardLocations put it and appended last, so the
    // user's file is overlaid last and wins.
    folders.removeAll(user);
    // standardLocations lists the most important system folder first; reversing puts it last among
    // them, so it overlays the others. Example: user ~/.config, system /a then /b gives /b, /a,
    // ~/.config, each joined with kFileName.
    std::reverse(folders.begin(), folders.end());
    folders.append(user);
    QStringList paths;
    for (const QString& folder : std::as_const(folders))
        paths.append(QDir(folder).filePath(kFileName));
    return paths;
}

ProgramConfig ProgramConfig::load(const QStringList& files, const QString& serviceOption)
{
    ProgramConfig config = buildDefaults();
    for (const QString& path : files)
        config.overlayFile(path);
    // The command line comes after every file and so wins; a text that does not parse is dropped
    // silently, keeping the files' service.
    if (!serviceOption.isEmpty()) {
        if (const auto address = parseServiceAddress(serviceOption, QZ_SERVICE_PORT))
            config.service = *address;
    }
    return config;
}

void ProgramConfig::overlayFile(const QString& path)
{
    // A missing layer is normal and not reported, unlike a file that exists but cannot be read.
    if (!QFileInfo::exists(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    // The file is read at the first look inside; only then does the status tell.
    const QStringList keys = file.allKeys();
    if (file.status() != QSettings::NoError) {
        qCWarning(lcConfig, "%s cannot be read or is no INI file; ignored", qUtf8Printable(path));
        return;
    }
    reportUnknownKeys(path, keys);
    // Without a port the service gets QZ_SERVICE_PORT, not the port of an earlier layer.
    if (const std::optional<QString> value = textValue(file, kServiceKey)) {
        if (const auto address = parseServiceAddress(*value, QZ_SERVICE_PORT))
            service = *address;
        else
            qCWarning(lcConfig, "%s: service=%s is no HOST[:PORT]; ignored", qUtf8Printable(path),
                      qUtf8Printable(*value));
    }
    // The three web addresses are independent: one bad value does not stop the others from being
    // taken.
    overlayWebAddress(file, kPlayPageHostKey, playPageHost);
    overlayWebAddress(file, kMakerSiteKey, makerSite);
    overlayWebAddress(file, kFilmSiteKey, filmSite);
}

std::optional<ServiceAddress> parseServiceAddress(const QString& text, int defaultPort)
{
    // An IPv6 host would need brackets wherever the address is written out: not taken.
    if (text.isEmpty() || text.startsWith(u'[') || text.contains(u'/') || text.contains(u'@') || text.contains(u'?')
        || text.contains(u'#'))
        return std::nullopt;
    // As the authority of a web address: QUrl checks the host and the port.
    const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    // Example: "host:8099" gives host "host" and port 8099; "host" alone gets defaultPort at the
    // next step.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // "host:" leaves QUrl without a port; it is no address.
    if (text.endsWith(u':'))
        return std::nullopt;
    const int port = url.port(defaultPort);
    // Catches "host:0", and a defaultPort of zero or less, which would otherwise give an unusable
    // port.
    if (port <= 0 || port > 65535)
        return std::nullopt;
    return ServiceAddress{url.host(), port};
}

const ProgramConfig& programConfig()
{
    return current();
}

void applyProgramConfig(const ProgramConfig& config)
{
    // Replaces the static that programConfig() refers to, then sets the proxies' default; not
    // locked, so it relies on running before any worker reads either.
    current() = config;
    ServiceProxy::setDefaultAddress(config.service);
}

}  // namespace qz
