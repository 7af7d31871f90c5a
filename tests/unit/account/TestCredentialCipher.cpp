/*
 * Tests the credential cipher: FoldKey turns a key string of any length into an 8-byte key,
 * EncryptHex enciphers bytes block by block into upper-case hex, and DecryptHex turns that hex
 * back into bytes. KeyStringFor inverts the folding so DES test keys can be reached through a key
 * string, and UpToFirstZero models how decryption drops zero padding. The test groups cover
 * folding, known answers, cipher lengths, rejection of malformed hex, reading of short hex, round
 * trips over many plain texts and keys, independent blocks, and the key bits that have no effect.
 */
#include "CredentialCipher.h"

#include <QRegularExpression>
#include <QTest>

using qz::DecryptHex;
using qz::DesKey;
using qz::EncryptHex;
using qz::FoldKey;

namespace {

// Parses hex digits into bytes; expected keys and plain texts are written this way.
QByteArray FromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Copies the key's bytes into a QByteArray, so QCOMPARE can compare it with the expected bytes and
// print both on failure.
QByteArray KeyBytes(const DesKey& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

// The key string that folds into the given 8-byte DES key: folding an 8-character string rotates
// it right by one, so the key string is the key rotated left by one.
QByteArray KeyStringFor(const char* desKeyHex)
{
    // E.g. key 13 34 57 79 9B BC DF F1 gives string 34 57 79 9B BC DF F1 13, and folding moves the
    // last byte, 13, back to the front.
    const QByteArray key = FromHex(desKeyHex);
    return key.mid(1) + key.left(1);
}

// Matches what decryption returns: a plain text of 80 followed by seven zero bytes decrypts to the
// single byte 80, and the zero block to nothing.
QByteArray UpToFirstZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Returns the hex-decoded bytes exactly as FromHex does; the rows that use it supply bytes above
// 0x7F.
QByteArray Gbk(const char* hex)
{
    return FromHex(hex);
}

// Works on its own copy and flips bit 0 of every byte, e.g. '4' (0x34) becomes '5' (0x35); in
// strings of up to eight bytes these bits land on the key's parity bits.
QByteArray WithLowBitsFlipped(QByteArray keyString)
{
    for (char& c : keyString)
        c = static_cast<char>(c ^ 0x01);
    return keyString;
}

}  // namespace

// QTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the slot named after it.
class TestCredentialCipher : public QObject {
    Q_OBJECT

private slots:
    void foldKey_data();
    void foldKey();
    void knownAnswers_data();
    void knownAnswers();
    void emptyInputIsOneZeroBlock();
    void cipherTextLength_data();
    void cipherTextLength();
    void decryptIgnoresLetterCase();
    void malformedTextDecryptsToEmpty_data();
    void malformedTextDecryptsToEmpty();
    void shortTextIsReadAsZeroPaddedBytes_data();
    void shortTextIsReadAsZeroPaddedBytes();
    void roundTrip_data();
    void roundTrip();
    void equalBlocksGiveEqualCipherGroups();
    void parityBitsOfTheKeyHaveNoEffect_data();
    void parityBitsOfTheKeyHaveNoEffect();
};

void TestCredentialCipher::foldKey_data()
{
    QTest::addColumn<QByteArray>("keyString");
    QTest::addColumn<QByteArray>("desKey");

    QTest::newRow("empty") << QByteArray() << FromHex("0000000000000000");
    // Byte i of the string is added to key byte (i + 1) mod 8, so 'A', 'B' and 'C' fill bytes 1 to
    // 3 and the rest stay zero.
    QTest::newRow("shorter leaves zeros") << QByteArray("ABC") << FromHex("0041424300000000");
    QTest::newRow("eight rotate right") << QByteArray("4A71D09F") << QByteArray("F4A71D09");
    // '8' (index 7) wraps to byte 0, and '9' (index 8) is added to '1' at byte 1: 0x31 + 0x39 =
    // 0x6A.
    QTest::newRow("ninth adds onto first") << QByteArray("123456789")
                                           << FromHex("38"
                                                      "6A"
                                                      "32"
                                                      "33"
                                                      "34"
                                                      "35"
                                                      "36"
                                                      "37");
    // Seventeen characters cover three rounds of eight, so indexes 0, 8 and 16 all add onto byte
    // 1.
    QTest::newRow("seventeen chars wrap twice") << QByteArray("abcdefghijklmnopq")
                                                << FromHex("D8"  // 'h' + 'p'
                                                           "3B"  // 'a' + 'i' + 'q' = 0x13B
                                                           "CC"  // 'b' + 'j'
                                                           "CE"
                                                           "D0"
                                                           "D2"
                                                           "D4"
                                                           "D6");
    // Each key byte receives two 0xFF bytes, 0x1FE in total, of which only 0xFE is kept.
    QTest::newRow("sums wrap modulo 256") << QByteArray(16, '\xFF') << FromHex("FEFEFEFEFEFEFEFE");
    // Bytes above 0x7F are moved by the same one-place rotation, with their values unchanged.
    QTest::newRow("non-ASCII bytes") << Gbk("B4E4F6CDBFECD3B3") << FromHex("B3B4E4F6CDBFECD3");
}

void TestCredentialCipher::foldKey()
{
    QFETCH(QByteArray, keyString);
    QFETCH(QByteArray, desKey);
    QCOMPARE(KeyBytes(FoldKey(keyString)), desKey);
}

void TestCredentialCipher::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("keyString");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("cipher");

    // Published DES vectors, reached through the key string that folds into their key.
    QTest::newRow("classic worked example")
        << KeyStringFor("133457799BBCDFF1") << FromHex("0123456789ABCDEF") << "85E813540F0AB405";
    QTest::newRow("zero cipher text") << KeyStringFor("0E329232EA6D0D73") << FromHex("8787878787878787")
                                      << "0000000000000000";
    // Twenty-four bytes fill exactly three blocks, so no padding block is added.
    QTest::newRow("now is the time, three blocks")
        << KeyStringFor("0123456789ABCDEF") << QByteArray("Now is the time for all ")
        << "3FA40E8A984D4815"
           "6A271787AB8883F9"
           "893D51EC4B563B53";
    QTest::newRow("variable plain text, bit 1")
        << KeyStringFor("0101010101010101") << FromHex("8000000000000000") << "95F8A5E5DD31D900";
    QTest::newRow("zero block, parity key")
        << KeyStringFor("0101010101010101") << FromHex("0000000000000000") << "8CA64DE9C1B123A7";
    QTest::newRow("variable key, bit 1") << KeyStringFor("8001010101010101") << FromHex("0000000000000000")
                                         << "95A8D72813DAA94D";
    QTest::newRow("sample data 1") << KeyStringFor("7CA110454A1A6E57") << FromHex("01A1D6D039776742")
                                   << "690F5B0D9A26939B";

    // The shipped key string, so values remembered by earlier runs keep decrypting.
    QTest::newRow("credential key, short ASCII") << QByteArray("4A71D09F") << QByteArray("abc") << "F80061E0E25B162D";
    // Seven bytes are zero-padded to one block, and decryption returns all seven because the
    // padding begins at the first zero.
    QTest::newRow("credential key, GBK text") << QByteArray("4A71D09F") << Gbk("C3DCC2EB313233") << "7B59300ABE7960BE";
    // Ten bytes take two blocks, the second holding two bytes and six zeros.
    QTest::newRow("credential key, two blocks") << QByteArray("4A71D09F") << QByteArray("qz2013pass")
                                                << "F0FAFABA055A80B0"
                                                   "FC6DE7E8206E18D3";
}

void TestCredentialCipher::knownAnswers()
{
    QFETCH(QByteArray, keyString);
    QFETCH(QByteArray, plain);
    QFETCH(QString, cipher);

    // The cipher text must match exactly, upper case included; the decrypted text is compared with
    // the plain text cut at its first zero byte, because padding zeros are dropped.
    QCOMPARE(EncryptHex(plain, keyString), cipher);
    QCOMPARE(DecryptHex(cipher, keyString), UpToFirstZero(plain));
}

void TestCredentialCipher::emptyInputIsOneZeroBlock()
{
    const QByteArray keyString = KeyStringFor("0101010101010101");
    // An empty input still gives one block, the zero block, so the result equals the "zero block,
    // parity key" known answer.
    const QString cipher = EncryptHex(QByteArray(), keyString);
    QCOMPARE(cipher, QStringLiteral("8CA64DE9C1B123A7"));  // DES of the zero block
    QCOMPARE(DecryptHex(cipher, keyString), QByteArray());

    // Under the shipped key only the length and the round trip are checked, not the value.
    const QString underShippedKey = EncryptHex(QByteArray(), "4A71D09F");
    QCOMPARE(underShippedKey.size(), 16);
    QCOMPARE(DecryptHex(underShippedKey, "4A71D09F"), QByteArray());
}

void TestCredentialCipher::cipherTextLength_data()
{
    QTest::addColumn<int>("plainLength");
    QTest::addColumn<int>("digits");

    // Sixteen digits per 8-byte block, rounded up: 9 bytes need two blocks (32 digits) and 100
    // bytes need 13 (208). A full last block adds no extra block.
    QTest::newRow("1 byte") << 1 << 16;
    QTest::newRow("7 bytes") << 7 << 16;
    QTest::newRow("8 bytes, no extra block") << 8 << 16;
    QTest::newRow("9 bytes") << 9 << 32;
    QTest::newRow("16 bytes") << 16 << 32;
    QTest::newRow("17 bytes") << 17 << 48;
    QTest::newRow("100 bytes") << 100 << 208;
}

void TestCredentialCipher::cipherTextLength()
{
    QFETCH(int, plainLength);
    QFETCH(int, digits);

    const QString cipher = EncryptHex(QByteArray(plainLength, 'p'), "4A71D09F");
    QCOMPARE(cipher.size(), digits);
    // The pattern allows no lower-case letters, so the output must be upper-case hex.
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    QVERIFY2(upperHex.match(cipher).hasMatch(), qPrintable(cipher));
}

void TestCredentialCipher::decryptIgnoresLetterCase()
{
    const QByteArray keyString = KeyStringFor("133457799BBCDFF1");
    // Lower-case and mixed-case digits must decode to the same bytes as the upper-case vector.
    QCOMPARE(DecryptHex(u"85e813540f0ab405", keyString), FromHex("0123456789ABCDEF"));
    QCOMPARE(DecryptHex(u"85e813540F0aB405", keyString), FromHex("0123456789ABCDEF"));

    const QString cipher = EncryptHex("mixed case", "4A71D09F");
    QCOMPARE(DecryptHex(cipher.toLower(), "4A71D09F"), QByteArray("mixed case"));
}

void TestCredentialCipher::malformedTextDecryptsToEmpty_data()
{
    QTest::addColumn<QString>("text");

    // Every row is empty or holds a character outside 0-9, A-F and a-f, and each must decrypt to
    // nothing rather than to a partial result.
    QTest::newRow("empty") << QString();
    QTest::newRow("letters beyond F") << "GG";
    QTest::newRow("bad last digit") << "85E813540F0AB40Z";
    QTest::newRow("bad odd last char") << "85E813540F0AB405X";
    QTest::newRow("inner space") << "85E81354 0F0AB405";
    QTest::newRow("leading space") << " 85E813540F0AB405";
    QTest::newRow("trailing line break") << "85E813540F0AB405\n";
    QTest::newRow("0x prefix") << "0x85E813540F0AB405";
    QTest::newRow("sign") << "-85E813540F0AB405";
    // Digits outside ASCII are rejected too, even though Unicode classes them as digits.
    QTest::newRow("full-width digits") << QStringLiteral("８５Ｅ８");
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("Chinese") << QStringLiteral("密码");
}

void TestCredentialCipher::malformedTextDecryptsToEmpty()
{
    QFETCH(QString, text);
    QCOMPARE(DecryptHex(text, KeyStringFor("133457799BBCDFF1")), QByteArray());
}

void TestCredentialCipher::shortTextIsReadAsZeroPaddedBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("equivalent");

    // A lone trailing digit becomes a whole byte of that value (5 becomes 05), and the block is
    // then filled with zero bytes up to eight.
    QTest::newRow("one digit") << "5"
                               << "0500000000000000";
    QTest::newRow("odd, one block") << "85E813540F0AB40"
                                    << "85E813540F0AB400";
    QTest::newRow("odd, after a block") << "85E813540F0AB4057"
                                        << "85E813540F0AB405"
                                           "0700000000000000";
    QTest::newRow("odd letter, lower case") << "85E813540F0AB405c"
                                            << "85E813540F0AB405"
                                               "0C00000000000000";
    QTest::newRow("even, short block") << "85E8"
                                       << "85E8000000000000";
}

void TestCredentialCipher::shortTextIsReadAsZeroPaddedBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, equivalent);

    // Checked under two keys, so the equivalence cannot hold by chance for a single key.
    for (const QByteArray& keyString : {KeyStringFor("133457799BBCDFF1"), QByteArray("4A71D09F")}) {
        const QByteArray expected = DecryptHex(equivalent, keyString);
        QCOMPARE(DecryptHex(text, keyString), expected);
    }
    // The odd digit really takes part: a different last digit changes the result.
    const QByteArray keyString("4A71D09F");
    // Replaces the final character with '1', or with '2' if it already is '1'; e.g. "5" becomes
    // "1", which is read as byte 01 instead of 05.
    const QString changed = text.left(text.size() - 1) + (text.endsWith(u'1') ? u'2' : u'1');
    QVERIFY(DecryptHex(changed, keyString) != DecryptHex(text, keyString));
}

void TestCredentialCipher::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("keyString");

    // Bytes 1 to 255, skipping zero, because decryption would treat a zero byte as the end of the
    // text.
    QByteArray everyNonZeroByte;
    for (int b = 1; b < 256; ++b)
        everyNonZeroByte.append(static_cast<char>(b));

    const QList<QPair<const char*, QByteArray>> plains = {
        {"one byte", "a"},
        {"seven bytes", "passwor"},
        {"eight bytes", "password"},
        {"nine bytes", "password1"},
        {"sixteen bytes", "0123456789abcdef"},
        {"GBK text", Gbk("C3DCC2EBD3C3BBA7C3FB31323334")},
        {"every non-zero byte", everyNonZeroByte},
    };
    const QList<QPair<const char*, QByteArray>> keys = {
        {"shipped key", "4A71D09F"},
        {"empty key", ""},
        {"one char", "k"},
        {"seven chars", "secret7"},
        {"longer than eight", "a key string much longer than eight characters"},
        {"non-ASCII", Gbk("B4E4F6CDBFECD3B3C3DCD4BF")},
        {"high bytes", QByteArray(12, '\xF7')},
    };
    // Each plain text is paired with each key: 7 × 7 = 49 rows, named "plain / key".
    for (const auto& [plainName, plain] : plains) {
        for (const auto& [keyName, key] : keys)
            QTest::addRow("%s / %s", plainName, keyName) << plain << key;
    }
}

void TestCredentialCipher::roundTrip()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, keyString);

    const QString cipher = EncryptHex(plain, keyString);
    // An identity cipher would pass the round trip, so the output must also differ from the plain
    // text written as hex.
    QVERIFY(cipher != QString::fromLatin1(plain.toHex().toUpper()));  // it is enciphered at all
    // No plain text holds a zero byte, so the decrypted text must equal it in full.
    QCOMPARE(DecryptHex(cipher, keyString), plain);
}

void TestCredentialCipher::equalBlocksGiveEqualCipherGroups()
{
    const QByteArray block("SameBlk!");
    // The input is block, block, "Other...", block and "x": 33 bytes in five blocks, so 80 digits,
    // the last block being "x" plus seven zeros.
    const QString cipher = EncryptHex(block + block + "Other..." + block + "x", "4A71D09F");
    QCOMPARE(cipher.size(), 5 * 16);
    const QString first = cipher.mid(0, 16);
    QCOMPARE(cipher.mid(16, 16), first);
    QCOMPARE(cipher.mid(48, 16), first);
    // Groups 1, 2 and 4 match and group 3 differs, so each block is enciphered on its own.
    QVERIFY(cipher.mid(32, 16) != first);
    QCOMPARE(first, EncryptHex(block, "4A71D09F"));  // no chaining from earlier blocks
}

void TestCredentialCipher::parityBitsOfTheKeyHaveNoEffect_data()
{
    QTest::addColumn<QByteArray>("keyString");
    QTest::addColumn<QByteArray>("otherKeyString");
    QTest::addColumn<bool>("sameCipher");

    QTest::newRow("shipped key, every low bit") << QByteArray("4A71D09F") << WithLowBitsFlipped("4A71D09F") << true;
    // 'F' (0x46) and 'G' (0x47) differ only in bit 0.
    QTest::newRow("shipped key, one low bit") << QByteArray("4A71D09F") << QByteArray("4A71D09G") << true;
    QTest::newRow("short key") << QByteArray("abc") << WithLowBitsFlipped("abc") << true;
    QTest::newRow("non-ASCII key") << Gbk("B4E4F6CDBFECD3B3") << WithLowBitsFlipped(Gbk("B4E4F6CDBFECD3B3")) << true;
    // Control rows: the bit next to the parity bit does count.
    QTest::newRow("second lowest bit") << QByteArray("4A71D09F") << QByteArray("4A71D09D") << false;
    // '4' (0x34) and '6' (0x36) also differ in bit 1, this time at the first character.
    QTest::newRow("first char differs") << QByteArray("4A71D09F") << QByteArray("6A71D09F") << false;
}

void TestCredentialCipher::parityBitsOfTheKeyHaveNoEffect()
{
    QFETCH(QByteArray, keyString);
    QFETCH(QByteArray, otherKeyString);
    QFETCH(bool, sameCipher);

    const QByteArray plain("remembered password");
    // Comparing whether the two cipher texts are equal against the expected flag lets one slot
    // serve both kinds of row; where they are equal, the other key must also decrypt.
    QCOMPARE(EncryptHex(plain, keyString) == EncryptHex(plain, otherKeyString), sameCipher);
    if (sameCipher)
        QCOMPARE(DecryptHex(EncryptHex(plain, keyString), otherKeyString), plain);
}

QTEST_APPLESS_MAIN(TestCredentialCipher)
#include "TestCredentialCipher.moc"
