#pragma once
// A settings file with the semantics of Windows' profile functions (TIniFile):
// every read looks at the file as it is now, every write rewrites the whole file
// atomically. Missing files, sections and keys give the caller's default; errors
// are reported only by return value. See IniDocument for the line rules.
#include "TextEncoding.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class IniDocument;

class IniFile {
public:
    // Existing files keep the encoding they were read in (code page 936, or UTF-8 or
    // UTF-16 with a mark); `newFileEncoding` is used for a file this object creates.
    explicit IniFile(QString path, TextEncoding newFileEncoding = TextEncoding::Ansi);

    const QString& path() const { return path_; }

    QString readString(QStringView section, QStringView key, const QString& defaultValue) const;
    // Decimal with an optional sign, or hexadecimal written "0x…" or "$…"; a value
    // that is not a 32-bit integer gives the default.
    int readInteger(QStringView section, QStringView key, int defaultValue) const;
    // Any non-zero integer is true, zero false; a value that is no integer gives
    // the default.
    bool readBool(QStringView section, QStringView key, bool defaultValue) const;

    bool sectionExists(QStringView section) const;
    bool valueExists(QStringView section, QStringView key) const;

    // Each write creates the file if needed (its folder must exist) and returns
    // false when the file could not be replaced.
    bool writeString(QStringView section, QStringView key, QStringView value);
    bool writeInteger(QStringView section, QStringView key, int value);
    bool writeBool(QStringView section, QStringView key, bool value);  // "1" or "0"

    // True when the file no longer holds them (including when it never did).
    bool eraseSection(QStringView section);
    bool deleteKey(QStringView section, QStringView key);

    // Deletes the file; true when it is gone afterwards.
    bool removeFile();

    // The integer reading rules of readInteger, on a bare value.
    static std::optional<int> parseInteger(QStringView value);

private:
    IniDocument read() const;
    template <typename Edit>
    bool edit(Edit change);

    QString path_;
    TextEncoding newFileEncoding_;
};

}  // namespace qz
