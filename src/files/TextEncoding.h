#pragma once

namespace qz {

// How a text file is stored. The Unicode forms always carry their byte-order mark.
enum class TextEncoding {
    Ansi,     // code page 936, no mark
    Utf8,     // EF BB BF
    Utf16LE,  // FF FE
    Utf16BE,  // FE FF
};

}  // namespace qz
