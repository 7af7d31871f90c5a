#pragma once
// The lines of an INI file with the look-up and edit rules of Windows' profile
// functions. Edits touch only the lines concerned, so other sections, keys,
// comments, blank lines and their order stay as they were.
//
// Reading rules:
//  - a line whose first non-blank character is "[" and that holds a "]" starts a
//    section; its name is the text between "[" and the last "]", trimmed;
//  - a line holding "=" is a key: the key is the text before the first "=", the
//    value the text after it, both trimmed of spaces and control characters; a
//    value enclosed in a matching pair of double or single quotes loses them;
//  - lines starting with ";" and lines without "=" are kept but never read;
//  - lines before the first section belong to no section;
//  - section and key names compare ignoring ASCII letter case; with repeated
//    sections or keys, the first one counts.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace qz {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }

    // The value as the profile functions return it, or nullopt when the section or
    // the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    bool hasSection(QStringView section) const;

    // Replaces the key's line in place (keeping the key as the file spells it) or
    // adds "key=value" after the section's last non-blank line; a missing section is
    // added at the end. CR and LF in the arguments become spaces, so a value can
    // never break into lines of its own.
    void setValue(QStringView section, QStringView key, QStringView value);
    // Removes every line of the key in the section; false when there was none.
    bool removeKey(QStringView section, QStringView key);
    // Removes every section of that name with all its lines; false when none.
    bool removeSection(QStringView section);

private:
    struct Range {
        qsizetype header;  // line of "[section]"
        qsizetype end;     // first line after the section
    };
    std::optional<Range> findSection(QStringView section, qsizetype from = 0) const;
    qsizetype findKey(const Range& range, QStringView key) const;

    QStringList lines_;
};

}  // namespace qz
