#include "RememberedCredentials.h"

#include "AnsiCodec.h"
#include "AppDir.h"
#include "CredentialCipher.h"
#include "IniDocument.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {
namespace {

const QString kSection = QStringLiteral("main");
const QString kRememberName = QStringLiteral("chk1");
const QString kRememberPassword = QStringLiteral("chk2");
const QString kUserName = QStringLiteral("uName");
const QString kPassword = QStringLiteral("uPass");

// The profile rules trim values and drop one pair of enclosing quotes; a value they would
// change is written in double quotes, which they remove again on reading.
QString asStoredValue(const QString& value)
{
    IniDocument probe;
    probe.setValue(kSection, kUserName, value);
    if (probe.value(kSection, kUserName) == value)
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

}  // namespace

RememberedCredentials::RememberedCredentials(QString settingsPath) : path_(std::move(settingsPath)) {}

QString RememberedCredentials::defaultPath()
{
    return appPath(QStringLiteral("set\\settings.ini"));
}

RememberedCredentials::Values RememberedCredentials::load(Values current) const
{
    if (!QFileInfo::exists(path_))
        return current;
    const IniFile ini(path_);
    current.rememberName = ini.readBool(kSection, kRememberName, current.rememberName);
    current.rememberPassword = ini.readBool(kSection, kRememberPassword, current.rememberPassword);
    if (current.rememberName)
        current.userName = ini.readString(kSection, kUserName, current.userName);
    if (current.rememberPassword) {
        const QString cipherText = ini.readString(kSection, kPassword, QString());
        current.password = AnsiCodec::fromAnsi(DecryptHex(cipherText, CredentialKey()));
    }
    return current;
}

void RememberedCredentials::store(const Values& values) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    IniFile ini(path_, TextEncoding::Utf8);
    ini.removeFile();
    ini.writeBool(kSection, kRememberName, values.rememberName);
    ini.writeBool(kSection, kRememberPassword, values.rememberPassword);
    if (values.rememberName)
        ini.writeString(kSection, kUserName, asStoredValue(values.userName));
    if (values.rememberPassword) {
        ini.writeString(kSection, kPassword, EncryptHex(AnsiCodec::toAnsi(values.password), CredentialKey()));
        // The cipher only hides the password from a casual look: keep other users out as well.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

}  // namespace qz
