/*
 * Implements IniDocument's look-ups and edits on its list of lines. Every public method first
 * locates a section with findSection, which scans for a matching header from a start line and ends
 * the section at the next header line. findKey then searches only that range for the first
 * matching key line. Edits insert, replace or remove single lines of lines_, and removals keep the
 * range's end in step so later searches stay inside the section.
 */
#include "IniDocument.h"

#include "TextForms.h"

namespace qz {

namespace {

char16_t foldAscii(char16_t c)
{
    // Only A to Z are folded, so names differing in the case of non-ASCII letters stay different.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

// The section name of a header line, or nullopt for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView text = TrimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    // The last "]" counts, so "[ Main ] x" gives " Main " trimmed to "Main"; a line with no "]"
    // after the "[" is no header.
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 1)
        return std::nullopt;
    return TrimBlanks(text.sliced(1, close - 1));
}

struct KeyLine {
    QStringView key;
    QStringView value;
};

std::optional<KeyLine> keyLine(QStringView line)
{
    const QStringView text = TrimBlanks(line);
    // A line like ";a=b" is a comment even though it holds "=", so it is never read as key ";a".
    if (text.startsWith(u';'))
        return std::nullopt;
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // Only the first "=" splits, so "a = b=c" gives key "a" and value "b=c"; "=x" gives an empty
    // key.
    return KeyLine{TrimBlanks(text.first(equals)), TrimBlanks(text.sliced(equals + 1))};
}

QStringView withoutQuotes(QStringView value)
{
    // A single quote character, or mismatched ones as in "'a\"", are kept; "\"abc\"" becomes abc.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString singleLine(QStringView text)
{
    QString line = text.toString();
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

}  // namespace

std::optional<IniDocument::Range> IniDocument::findSection(QStringView section, qsizetype from) const
{
    for (qsizetype i = from; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_[i]);
        if (!name || !sameName(*name, section))
            continue;
        // Lines before the next header, blank and comment lines included, belong to the section;
        // without another header it runs to the last line.
        qsizetype end = i + 1;
        while (end < lines_.size() && !sectionName(lines_[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

qsizetype IniDocument::findKey(const Range& range, QStringView key) const
{
    // The range never holds another header, so the search cannot run into the following section.
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto entry = keyLine(lines_[i]);
        if (entry && sameName(entry->key, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const qsizetype at = findKey(*range, key);
    if (at < 0)
        return std::nullopt;
    // findKey only returns lines keyLine accepts, so the dereference always has a value.
    return withoutQuotes(keyLine(lines_[at])->value).toString();
}

bool IniDocument::hasSection(QStringView section) const
{
    return findSection(section).has_value();
}

void IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const QString cleanValue = singleLine(value);
    const auto range = findSection(section);
    if (!range) {
        // A missing section is appended after everything, trailing blank lines included.
        lines_.append(u'[' + singleLine(section) + u']');
        lines_.append(singleLine(key) + u'=' + cleanValue);
        return;
    }
    const qsizetype at = findKey(*range, key);
    if (at >= 0) {
        // The key keeps the file's spelling, but spaces around "=" are dropped, so "Key = 1"
        // becomes "Key=2".
        lines_[at] = keyLine(lines_[at])->key.toString() + u'=' + cleanValue;
        return;
    }
    qsizetype insertAt = range->end;
    // Steps back over trailing blank lines: with "[s]", "a=1", "", "[t]" the end is 3, insertAt
    // becomes 2, and the blank line stays before "[t]". It stops just after the header, so an
    // empty section gets the key right below it.
    while (insertAt > range->header + 1 && TrimBlanks(lines_[insertAt - 1]).isEmpty())
        --insertAt;
    lines_.insert(insertAt, singleLine(key) + u'=' + cleanValue);
}

bool IniDocument::removeKey(QStringView section, QStringView key)
{
    auto range = findSection(section);
    if (!range)
        return false;
    bool removed = false;
    // findKey is run again from the section start after each removal, so duplicate keys are all
    // removed.
    for (qsizetype at = findKey(*range, key); at >= 0; at = findKey(*range, key)) {
        lines_.removeAt(at);
        // Lines after the removed one shift up, so the section ends one line earlier.
        --range->end;
        removed = true;
    }
    return removed;
}

bool IniDocument::removeSection(QStringView section)
{
    bool removed = false;
    // After removal, later lines have moved up to range->header, so searching again from there
    // finds the next section of the same name.
    for (auto range = findSection(section); range; range = findSection(section, range->header)) {
        lines_.remove(range->header, range->end - range->header);
        removed = true;
    }
    return removed;
}

}  // namespace qz
