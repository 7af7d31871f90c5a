/*
 * Implements IniFile on top of TextFile and IniDocument. Each read loads the file afresh into a
 * document and asks it for the value. Each write goes through edit, which loads the file, lets a
 * lambda change the document and report whether it did, and saves only then. parseInteger holds
 * the integer rules that readInteger, and through it readBool, apply.
 */
#include "IniFile.h"

#include "IniDocument.h"
#include "TextFile.h"

#include <QFile>

namespace qz {

namespace {

// The value of an ASCII digit in base 10 or 16, or -1.
int digitValue(QChar c, int base)
{
    // Lower- and upper-case hex letters are accepted; in base 10 any letter gives -1.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

IniFile::IniFile(QString path, TextEncoding newFileEncoding) : path_(std::move(path)), newFileEncoding_(newFileEncoding)
{
}

IniDocument IniFile::read() const
{
    // A missing or unreadable file loads as no lines, so every look-up then gives the caller's
    // default.
    TextFile file(path_, newFileEncoding_);
    file.load();
    return IniDocument(file.lines());
}

// Reads the file, applies the change and writes the file back only when the
// change altered something.
template <typename Edit>
bool IniFile::edit(Edit change)
{
    // The file is read anew for each edit, so what it holds now is kept apart from the change.
    TextFile file(path_, newFileEncoding_);
    // A missing file loads as empty and is created on save; an existing file that failed to load
    // is left alone.
    if (!file.load() && file.exists())
        return false;  // unreadable: rewriting it would lose what it holds
    IniDocument document(file.lines());
    // No change means the file already holds the wanted state, which counts as success without
    // writing.
    if (!change(document))
        return true;
    // setLines ends every line with CR LF, and the encoding found by load is kept for the save.
    file.setLines(document.lines());
    return file.save();
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    return read().value(section, key).value_or(defaultValue);
}

std::optional<int> IniFile::parseInteger(QStringView value)
{
    QStringView digits = value;
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.sliced(1);
    } else if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        base = 16;
        digits = digits.sliced(2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Hexadecimal may use all 32 bits (0xFFFFFFFF is -1); decimal must fit an int.
    const qint64 limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    qint64 magnitude = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        // The limit is checked after each digit, so magnitude stays at most 0xFFFFFFFF × 16 + 15
        // and cannot overflow qint64.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    // Negation wraps through quint32: "$1F" gives 31, "0xFFFFFFFF" gives 4294967295, which becomes
    // -1, and "-0x1" also gives -1.
    return int(quint32(negative ? -magnitude : magnitude));
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    const std::optional<QString> text = read().value(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(QStringView section, QStringView key, bool defaultValue) const
{
    // The default goes in as 1 or 0, so a missing or non-integer value returns it unchanged; "2"
    // reads as true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(QStringView section) const
{
    return read().hasSection(section);
}

bool IniFile::valueExists(QStringView section, QStringView key) const
{
    return read().value(section, key).has_value();
}

bool IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    return edit([&](IniDocument& document) {
        // setValue reports nothing, so a copy is compared with the result; rewriting an identical
        // line saves nothing and returns true.
        const IniDocument before = document;
        document.setValue(section, key, value);
        return document.lines() != before.lines();
    });
}

bool IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    // QString::number writes plain decimal, which parseInteger reads back to the same int.
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(QStringView section, QStringView key, bool value)
{
    return writeString(section, key, value ? u"1" : u"0");
}

bool IniFile::eraseSection(QStringView section)
{
    return edit([&](IniDocument& document) { return document.removeSection(section); });
}

bool IniFile::deleteKey(QStringView section, QStringView key)
{
    return edit([&](IniDocument& document) { return document.removeKey(section, key); });
}

bool IniFile::removeFile()
{
    // The result of remove is not used; checking existence afterwards makes an already missing
    // file count as success.
    QFile::remove(path_);
    return !QFile::exists(path_);
}

}  // namespace qz
