#pragma once
// UTF-8 helpers of the service: validation, counting, case folding and the small
// clean-ups that keep free text from breaking the line formats of the replies.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qz::server::utf8 {

// True when the text is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValid(std::string_view text);

// Number of code points of a well-formed text.
std::size_t length(std::string_view text);

// Code points of the text; malformed bytes come out as U+FFFD.
std::u32string decode(std::string_view text);
void appendEncoded(std::string& out, char32_t cp);

// Unicode simple case folding, so that "Inception", "INCEPTION" and "inception" compare equal.
std::u32string fold(std::u32string_view text);
std::string foldToUtf8(std::string_view text);

// True when the text holds a C0/C1 control character or DEL (line breaks and tabs included).
bool hasControl(std::string_view text);

// The text without leading and trailing white space (ASCII blanks, control characters,
// the ideographic space U+3000).
std::string trim(std::string_view text);

// Replaces every occurrence of `from` (a single ASCII character) by `to`; also turns line
// breaks and other control characters into spaces. Used on free text placed into
// separator-delimited reply lines.
std::string flattenField(std::string_view text, char from, std::string_view to);

// True when every byte is an ASCII decimal digit / hexadecimal digit (and the text is not empty).
bool isDecimal(std::string_view text);
bool isHex(std::string_view text);

std::string asciiUpper(std::string_view text);

}  // namespace qz::server::utf8
