/*
 * Implements the shared text helpers: trimming and slicing between markers, line splitting,
 * web-address checks, and form encoding and decoding that pass through AnsiCodec's code-page bytes
 * so that each byte becomes one character or one "%XY" escape.
 */
#include "TextForms.h"

#include "AnsiCodec.h"

#include <QByteArray>

namespace qz {

namespace {

// ASCII letters, digits and the listed punctuation are copied by FormEncode unescaped.
bool staysInForm(uchar byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
        return true;
    switch (byte) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '_':
    case '@':
        return true;
    default:
        return false;
    }
}

// -1 marks a non-hex character, which FormDecode treats as a failed escape.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

}  // namespace

QStringView TrimBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

QString TextBetween(QStringView text, QStringView start, QStringView end)
{
    // Both markers empty gives empty rather than the whole trimmed text.
    if (start.isEmpty() && end.isEmpty())
        return {};
    qsizetype from = 0;
    if (!start.isEmpty()) {
        const qsizetype at = text.indexOf(start);
        if (at < 0)
            return {};
        from = at + start.size();
    }
    qsizetype to = text.size();
    if (!end.isEmpty()) {
        // The end marker is sought only after the start marker, so an earlier occurrence of it is
        // skipped.
        to = text.indexOf(end, from);
        if (to < 0)
            return {};
    }
    return TrimBlanks(text.sliced(from, to - from)).toString();
}

QString FormEncode(QStringView text)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = AnsiCodec::toAnsi(text);
    QString encoded;
    // At most three characters per byte, reserved once.
    encoded.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const uchar byte = uchar(ch);
        if (staysInForm(byte)) {
            encoded += QChar(byte);
        } else if (byte == ' ') {
            encoded += u'+';
        } else {
            encoded += u'%';
            // The high and low nibbles pick the hex digits: "~" (0x7E) becomes "%7E".
            encoded += QChar(kHexDigits[byte >> 4]);
            encoded += QChar(kHexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

std::optional<QString> FormDecode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Runs of ordinary characters are converted together so that surrogate
    // pairs and other non-ASCII characters keep their code-page bytes.
    qsizetype plainFrom = 0;
    // Converts the pending run of ordinary characters from plainFrom up to, not including, upTo.
    auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            bytes += AnsiCodec::toAnsi(text.sliced(plainFrom, upTo - plainFrom));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'+') {
            flushPlain(i);
            bytes += ' ';
            plainFrom = i + 1;
        } else if (c == u'%') {
            flushPlain(i);
            if (i + 1 < text.size() && text[i + 1] == u'%') {
                bytes += '%';
                i += 1;
            } else {
                // A "%" near the end lacks digits and reads as -1, so "ab%4" fails rather than
                // reading past the text.
                const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
                if (high < 0 || low < 0)
                    return std::nullopt;
                // "%2b" gives 2 * 16 + 11 = 43, the byte "+".
                bytes += char(high * 16 + low);
                i += 2;
            }
            // The next plain run starts after the consumed escape.
            plainFrom = i + 1;
        }
    }
    flushPlain(text.size());
    return AnsiCodec::fromAnsi(bytes);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype begin = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        lines.append(text.sliced(begin, i - begin).toString());
        // A CR directly followed by LF is one break; "a\r\rb" has two breaks and so gives "a", "",
        // "b".
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    }
    return lines;
}

bool IsWebAddress(const QString& address, QUrl::ParsingMode mode)
{
    const QUrl url(address, mode);
    const QString scheme = url.scheme().toLower();
    // The address must parse under the given mode, use http or https in any letter case, and name
    // a host.
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace qz
