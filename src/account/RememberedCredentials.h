#pragma once
// The account name and password that the login window remembers between runs, in
// set\settings.ini, section "main": "chk1" and "chk2" (the two tick boxes, "1"/"0"), "uName"
// (while the first is ticked) and "uPass" (while the second is ticked: the password's code-page
// bytes through EncryptHex under CredentialKey). The file is written in UTF-8 with a byte-order
// mark so that every account name reads back exactly; a file of an earlier run in code page 936
// is still read.
#include <QString>

namespace qz {

class RememberedCredentials {
public:
    struct Values {
        bool rememberName = false;      // "记住账号"
        bool rememberPassword = false;  // "记住密码"
        QString userName;
        QString password;

        friend bool operator==(const Values&, const Values&) = default;
    };

    explicit RememberedCredentials(QString settingsPath);
    // set\settings.ini in the set folder (see appPath).
    static QString defaultPath();

    const QString& path() const { return path_; }

    // `current` updated from the file: a missing file or key leaves the value as it was, except
    // the password, which becomes empty when remembered but missing or not readable.
    Values load(Values current) const;

    // Replaces the file with one written anew from `values`, in one whole-file write: when it
    // fails (a full disk) the old file stays as it was and false is returned.
    bool store(const Values& values) const;

private:
    QString path_;
};

}  // namespace qz
