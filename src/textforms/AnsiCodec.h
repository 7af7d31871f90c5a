#pragma once
// The system's ANSI code page: code page 936 (GBK), in which the service's Chinese
// texts, the settings files and the URL query values are written.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qz {

class AnsiCodec {
public:
    // Name under which Qt's ICU back end knows code page 936.
    static constexpr const char* kCodePageName = "GBK";
    // What a character the code page cannot hold becomes, as the Windows
    // conversion's default character does.
    static constexpr char kLostCharacter = '?';

    // Text to code-page bytes; every character outside the code page becomes one
    // kLostCharacter (a surrogate pair counts as one character, a lone surrogate too).
    static QByteArray toAnsi(QStringView text);
    // Code-page bytes to text; a byte sequence that is not code page 936 becomes
    // U+FFFD, including a lead byte cut off at the very end.
    static QString fromAnsi(QByteArrayView bytes);
};

}  // namespace qz
