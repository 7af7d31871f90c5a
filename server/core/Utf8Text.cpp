/*
 * Decodes UTF-8 one code point at a time through decodeOne, which validation, decoding, control
 * detection and trimming all share. On malformed input it moves past one byte only and yields
 * U+FFFD. Folding works on decoded code points, so foldToUtf8 is decode, fold and appendEncoded in
 * a row. Counting, field flattening, digit checks and upper-casing look only at bytes and never
 * decode.
 */
#include "core/Utf8Text.h"

#include <QChar>

namespace qz::server::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point starting at text[i]; advances i. Returns kReplacement for malformed input
// and sets ok to false.
char32_t decodeOne(std::string_view text, std::size_t& i, bool& ok)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the sequence length and its payload bits. minimum is the
    // smallest value that length may encode: C0 80 decodes to zero and fails that test below as
    // overlong.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        // Continuation bytes (10xxxxxx) and F8–FF cannot start a sequence, so only this byte is
        // consumed.
        ++i;
        ok = false;
        return kReplacement;
    }
    // The sequence needs bytes i+1 to i+extra; if the last of them lies past the end, only the
    // lead byte is consumed.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        ok = false;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // A bad continuation consumes only the lead byte, so the next call re-examines that
            // byte as a possible start.
            ++i;
            ok = false;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlongs, values above U+10FFFF and the UTF-16 surrogates D800–DFFF are refused even when
    // their bit pattern is complete.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        ok = false;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Besides ASCII space and controls, this counts DEL, the C1 range, no-break space U+00A0 and
// ideographic space U+3000 as blank.
bool isBlank(char32_t cp)
{
    return cp <= 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x3000 || cp == 0xA0;
}

}  // namespace

bool isValid(std::string_view text)
{
    bool ok = true;
    for (std::size_t i = 0; i < text.size() && ok;)
        decodeOne(text, i, ok);
    return ok;
}

std::size_t length(std::string_view text)
{
    std::size_t n = 0;
    // Counts bytes not of the form 10xxxxxx, that is lead bytes, without decoding.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::u32string decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    bool ok = true;
    for (std::size_t i = 0; i < text.size();)
        out.push_back(decodeOne(text, i, ok));
    return out;
}

void appendEncoded(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u32string fold(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t cp : text)
        out.push_back(cp < 0x80 ? (cp >= 'A' && cp <= 'Z' ? cp + 32 : cp) : QChar::toCaseFolded(cp));
    return out;
}

std::string foldToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : fold(decode(text)))
        appendEncoded(out, cp);
    return out;
}

bool hasControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // ok is reset each time and never read. Malformed bytes decode to U+FFFD, which is no
        // control, so only well-formed controls count.
        bool ok = true;
        const char32_t cp = decodeOne(text, i, ok);
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F))
            return true;
    }
    return false;
}

std::string trim(std::string_view text)
{
    // Trimming works on code points so that multi-byte blanks such as U+3000 are seen. The kept
    // middle is re-encoded, which turns malformed bytes in it into U+FFFD.
    const std::u32string cps = decode(text);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    while (begin < end && isBlank(cps[begin]))
        ++begin;
    while (end > begin && isBlank(cps[end - 1]))
        --end;
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = begin; k < end; ++k)
        appendEncoded(out, cps[k]);
    return out;
}

std::string flattenField(std::string_view text, char from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    // Works byte by byte: bytes of multi-byte sequences are all 0x80 or above and pass through
    // untouched, so C1 controls stay as they are.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // from is tested first, so a control character given as from becomes to rather than a
        // space.
        if (c == from)
            out.append(to);
        else if (u < 0x20 || u == 0x7F)
            out.push_back(' ');
        else
            out.push_back(c);
    }
    return out;
}

bool isDecimal(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isHex(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

}  // namespace qz::server::utf8
