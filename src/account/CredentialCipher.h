#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace qz {

// The cipher that keeps the remembered password in set\settings.ini: single DES (FIPS 46-3) in ECB
// mode, a folded key string in front and uppercase hexadecimal text outside. It hides the password
// from a casual reader; it authenticates nothing.
//
// Plain bytes and key strings are byte strings (QByteArray): the password already converted to the
// ANSI code page, the key one byte per character. The cipher text is a QString of hexadecimal digits,
// as it stands in the settings file.

using DesKey = std::array<std::uint8_t, 8>;

// Adds the byte at 1-based position i of the key string onto key byte i mod 8 (modulo 256). An
// 8-character key string therefore gives itself rotated right by one character.
DesKey FoldKey(const QByteArray& keyString);

// Zero-pads the plain bytes to whole 8-byte blocks (empty input: one zero block), encrypts each
// block by itself and writes two uppercase hexadecimal digits per byte. Never fails.
QString EncryptHex(const QByteArray& plain, const QByteArray& keyString);

// Reads the text two digits at a time (either case; an odd last character is one digit on its own),
// zero-pads to whole blocks, decrypts each and cuts the result at its first zero byte. An empty text
// or one holding a non-hexadecimal character gives the empty byte string.
QByteArray DecryptHex(QStringView cipherText, const QByteArray& keyString);

// The key string of the remembered credentials, a build setting (QZ_CREDENTIAL_KEY).
QByteArray CredentialKey();

}  // namespace qz
