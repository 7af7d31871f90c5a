#include "RememberedCredentials.h"

#include "AnsiCodec.h"
#include "AppDir.h"
#include "CredentialCipher.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "TextFile.h"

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

bool RememberedCredentials::store(const Values& values) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Built whole and written once, replacing the old file: deleting it first and writing key
    // by key would leave a full disk with no "main" section and nothing remembered.
    IniDocument document;
    document.setValue(kSection, kRememberName, values.rememberName ? u"1" : u"0");
    document.setValue(kSection, kRememberPassword, values.rememberPassword ? u"1" : u"0");
    if (values.rememberName)
        document.setValue(kSection, kUserName, asStoredValue(values.userName));
    if (values.rememberPassword)
        document.setValue(kSection, kPassword, EncryptHex(AnsiCodec::toAnsi(values.password), CredentialKey()));
    TextFile file(path_, TextEncoding::Utf8);
    file.setLines(document.lines());
    if (!file.save())
        return false;
    // The cipher only hides the password from a casual look: keep other users out as well.
    if (values.rememberPassword)
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

}  // namespace qz
