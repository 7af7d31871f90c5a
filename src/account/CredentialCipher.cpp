#include "CredentialCipher.h"

#include "qzconfig.h"

#include <nettle/des.h>

#include <tuple>

namespace qz {
namespace {

static_assert(DES_KEY_SIZE == std::tuple_size_v<DesKey>);

enum class Direction { Encrypt, Decrypt };

// ECB over whole 8-byte blocks in place: nettle enciphers each block of the buffer by itself.
void CryptBlocks(QByteArray& blocks, const DesKey& key, Direction direction)
{
    des_ctx context;
    // Weak keys (an empty key string folds into one) still get their full schedule; nettle only
    // reports them by returning 0, and values stored under such a key must keep working, so the
    // report is ignored. The parity bit of each key byte is never looked at.
    des_set_key(&context, key.data());
    auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
    const auto length = static_cast<std::size_t>(blocks.size());
    if (direction == Direction::Encrypt)
        des_encrypt(&context, length, bytes, bytes);
    else
        des_decrypt(&context, length, bytes, bytes);
}

// The bytes zero-padded to whole 8-byte blocks; at least one block.
QByteArray ZeroPaddedBlocks(const QByteArray& bytes)
{
    const qsizetype count = qMax<qsizetype>(1, (bytes.size() + DES_BLOCK_SIZE - 1) / DES_BLOCK_SIZE);
    QByteArray blocks = bytes;
    blocks.append(count * DES_BLOCK_SIZE - bytes.size(), '\0');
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

}  // namespace

DesKey FoldKey(const QByteArray& keyString)
{
    DesKey key{};
    for (qsizetype position = 1; position <= keyString.size(); ++position)
        key[static_cast<std::size_t>(position % 8)] += static_cast<std::uint8_t>(keyString[position - 1]);
    return key;
}

QString EncryptHex(const QByteArray& plain, const QByteArray& keyString)
{
    QByteArray blocks = ZeroPaddedBlocks(plain);
    CryptBlocks(blocks, FoldKey(keyString), Direction::Encrypt);
    return QString::fromLatin1(blocks.toHex().toUpper());
}

QByteArray DecryptHex(QStringView cipherText, const QByteArray& keyString)
{
    const QByteArray cipherBytes = ParseHex(cipherText);
    if (cipherBytes.isEmpty())
        return {};
    QByteArray blocks = ZeroPaddedBlocks(cipherBytes);
    CryptBlocks(blocks, FoldKey(keyString), Direction::Decrypt);
    // The first zero byte ends the text: it is the padding, or the end of a shorter password.
    const qsizetype end = blocks.indexOf('\0');
    return end < 0 ? blocks : blocks.left(end);
}

QByteArray CredentialKey()
{
    return QByteArrayLiteral(QZ_CREDENTIAL_KEY);
}

}  // namespace qz
