#include "CredentialCipher.h"

#include "qzconfig.h"

#include <span>
#include <vector>

namespace qz {
namespace {

// Tables of FIPS 46-3. Bits are numbered from 1, bit 1 being the most significant bit of the
// value; an entry n of a permutation table means "take input bit n".

constexpr std::uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::uint8_t kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr std::uint8_t kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::uint8_t kPermutationP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t kLeftShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S1 to S8, each as four rows of sixteen columns.
constexpr std::uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// A bit permutation applied one input byte at a time: for every byte position the output bits that
// each of the 256 byte values sets are computed once, so applying it costs one lookup per byte.
class BytewisePermutation {
public:
    BytewisePermutation(std::span<const std::uint8_t> table, int inputBits)
        : inputBits_(inputBits), perByte_(static_cast<std::size_t>(inputBits / 8))
    {
        for (std::size_t byte = 0; byte < perByte_.size(); ++byte) {
            const int shift = inputBits - 8 * static_cast<int>(byte + 1);
            for (std::uint64_t value = 0; value < 256; ++value)
                perByte_[byte][value] = ApplySlowly(table, value << shift);
        }
    }

    std::uint64_t Apply(std::uint64_t input) const
    {
        std::uint64_t output = 0;
        for (std::size_t byte = 0; byte < perByte_.size(); ++byte) {
            const int shift = inputBits_ - 8 * static_cast<int>(byte + 1);
            output |= perByte_[byte][(input >> shift) & 0xFF];
        }
        return output;
    }

private:
    std::uint64_t ApplySlowly(std::span<const std::uint8_t> table, std::uint64_t input) const
    {
        const int outputBits = static_cast<int>(table.size());
        std::uint64_t output = 0;
        for (int i = 0; i < outputBits; ++i) {
            const std::uint64_t bit = (input >> (inputBits_ - table[i])) & 1;
            output |= bit << (outputBits - 1 - i);
        }
        return output;
    }

    int inputBits_;
    std::vector<std::array<std::uint64_t, 256>> perByte_;
};

// The round function's S-boxes followed by P, merged: entry [box][six bits] is the P-permuted
// 32-bit contribution of that box.
using SBoxWithP = std::array<std::array<std::uint32_t, 64>, 8>;

SBoxWithP MakeSBoxesWithP(const BytewisePermutation& permutationP)
{
    SBoxWithP merged{};
    for (int box = 0; box < 8; ++box) {
        for (int six = 0; six < 64; ++six) {
            const int row = ((six >> 4) & 0b10) | (six & 1);
            const int column = (six >> 1) & 0xF;
            const std::uint64_t nibble = kSBoxes[box][row * 16 + column];
            merged[box][six] =
                static_cast<std::uint32_t>(permutationP.Apply(nibble << (28 - 4 * box)));
        }
    }
    return merged;
}

struct DesTables {
    BytewisePermutation initialPermutation{kInitialPermutation, 64};
    BytewisePermutation finalPermutation{kFinalPermutation, 64};
    BytewisePermutation expansion{kExpansion, 32};
    BytewisePermutation choice1{kPermutedChoice1, 64};
    BytewisePermutation choice2{kPermutedChoice2, 56};
    SBoxWithP sBoxesWithP = MakeSBoxesWithP(BytewisePermutation{kPermutationP, 32});
};

const DesTables& Tables()
{
    static const DesTables tables;
    return tables;
}

using RoundKeys = std::array<std::uint64_t, 16>;

std::uint32_t RotateLeft28(std::uint32_t half, int count)
{
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

RoundKeys MakeRoundKeys(const DesKey& key)
{
    const DesTables& t = Tables();
    std::uint64_t key64 = 0;
    for (std::uint8_t byte : key)
        key64 = (key64 << 8) | byte;
    const std::uint64_t cd = t.choice1.Apply(key64);
    auto c = static_cast<std::uint32_t>(cd >> 28);
    auto d = static_cast<std::uint32_t>(cd & 0x0FFFFFFF);
    RoundKeys keys{};
    for (int round = 0; round < 16; ++round) {
        c = RotateLeft28(c, kLeftShifts[round]);
        d = RotateLeft28(d, kLeftShifts[round]);
        keys[round] = t.choice2.Apply((std::uint64_t{c} << 28) | d);
    }
    return keys;
}

std::uint32_t RoundFunction(std::uint32_t right, std::uint64_t roundKey)
{
    const DesTables& t = Tables();
    const std::uint64_t mixed = t.expansion.Apply(right) ^ roundKey;
    std::uint32_t output = 0;
    for (int box = 0; box < 8; ++box)
        output |= t.sBoxesWithP[box][(mixed >> (42 - 6 * box)) & 0x3F];
    return output;
}

enum class Direction { Encrypt, Decrypt };

std::uint64_t CryptBlock(std::uint64_t block, const RoundKeys& keys, Direction direction)
{
    const DesTables& t = Tables();
    const std::uint64_t permuted = t.initialPermutation.Apply(block);
    auto left = static_cast<std::uint32_t>(permuted >> 32);
    auto right = static_cast<std::uint32_t>(permuted);
    for (int round = 0; round < 16; ++round) {
        const int keyIndex = direction == Direction::Encrypt ? round : 15 - round;
        const std::uint32_t next = left ^ RoundFunction(right, keys[keyIndex]);
        left = right;
        right = next;
    }
    // The halves are swapped once more before the final permutation.
    return t.finalPermutation.Apply((std::uint64_t{right} << 32) | left);
}

// Blocks of 8 bytes, the last one zero-padded; at least one block.
std::vector<std::uint64_t> ToBlocks(const QByteArray& bytes)
{
    const qsizetype count = qMax<qsizetype>(1, (bytes.size() + 7) / 8);
    std::vector<std::uint64_t> blocks(static_cast<std::size_t>(count), 0);
    for (qsizetype i = 0; i < count * 8; ++i) {
        const std::uint8_t byte = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
        std::uint64_t& block = blocks[static_cast<std::size_t>(i / 8)];
        block = (block << 8) | byte;
    }
    return blocks;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Two digits a byte; an odd last character is a byte of its own. Empty on any non-digit.
QByteArray ParseHex(QStringView text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = HexDigitValue(text[i]);
        if (value < 0)
            return {};
        if (i + 1 < text.size()) {
            const int low = HexDigitValue(text[i + 1]);
            if (low < 0)
                return {};
            value = value * 16 + low;
        }
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

DesKey FoldKey(const QByteArray& keyString)
{
    DesKey key{};
    for (qsizetype position = 1; position <= keyString.size(); ++position)
        key[static_cast<std::size_t>(position % 8)] += static_cast<std::uint8_t>(keyString[position - 1]);
    return key;
}

QString EncryptHex(const QByteArray& plain, const QByteArray& keyString)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const RoundKeys keys = MakeRoundKeys(FoldKey(keyString));
    QString text;
    for (std::uint64_t block : ToBlocks(plain)) {
        const std::uint64_t cipher = CryptBlock(block, keys, Direction::Encrypt);
        for (int shift = 60; shift >= 0; shift -= 4)
            text.append(QChar(kDigits[(cipher >> shift) & 0xF]));
    }
    return text;
}

QByteArray DecryptHex(QStringView cipherText, const QByteArray& keyString)
{
    const QByteArray cipherBytes = ParseHex(cipherText);
    if (cipherBytes.isEmpty())
        return {};
    const RoundKeys keys = MakeRoundKeys(FoldKey(keyString));
    QByteArray plain;
    for (std::uint64_t block : ToBlocks(cipherBytes)) {
        const std::uint64_t clear = CryptBlock(block, keys, Direction::Decrypt);
        for (int shift = 56; shift >= 0; shift -= 8) {
            const char byte = static_cast<char>((clear >> shift) & 0xFF);
            if (byte == 0)
                return plain; // the padding, or the end of the text
            plain.append(byte);
        }
    }
    return plain;
}

QByteArray CredentialKey()
{
    return QByteArrayLiteral(QZ_CREDENTIAL_KEY);
}

} // namespace qz
