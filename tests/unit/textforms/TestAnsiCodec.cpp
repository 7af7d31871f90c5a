/*
 * Checks the conversion between QString and code page 936 bytes in both directions. Table rows
 * cover toAnsi and fromAnsi, and each _data slot fills the columns that its matching slot then
 * fetches. A final loop runs over every two-byte code: each one must decode to a single character
 * and encode back to the same two bytes.
 */
#include "AnsiCodec.h"

#include <QTest>

using qz::AnsiCodec;

class TestAnsiCodec : public QObject {
    Q_OBJECT

private slots:
    void toAnsi_data();
    void toAnsi();
    void fromAnsi_data();
    void fromAnsi();
    void everyDoubleByteCharacterRoundTrips();
};

void TestAnsiCodec::toAnsi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << "Abc 123|$" << QByteArray("Abc 123|$");
    QTest::newRow("Chinese") << "翠鸮快映" << QByteArray::fromHex("b4e4fb5ebfecd3b3");
    QTest::newRow("full-width comma and space") << "，　" << QByteArray::fromHex("a3aca1a1");
    QTest::newRow("euro sign is 0x80 in code page 936") << "€" << QByteArray::fromHex("80");
    // A character that the code page cannot hold becomes one '?' byte.
    QTest::newRow("Thai is lost") << "a\u0E01b" << QByteArray("a?b");
    // The emoji takes two UTF-16 units but still yields a single '?', so the surrogate pair counts
    // as one character.
    QTest::newRow("an emoji is one lost character") << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
    // An unpaired surrogate also becomes '?', both in the middle of the text and at the end, where
    // no low half can follow.
    QTest::newRow("lone surrogate inside")
        << QStringLiteral("a") + QChar(char16_t(0xD800)) + QStringLiteral("b") << QByteArray("a?b");
    QTest::newRow("lone high surrogate at the end")
        << QStringLiteral("a") + QChar(char16_t(0xD800)) << QByteArray("a?");
    // NUL is kept as a zero byte and does not end the text.
    QTest::newRow("NUL survives") << QString(QChar(u'\0')) << QByteArray(1, '\0');
    QTest::newRow("empty") << "" << QByteArray();
}

void TestAnsiCodec::toAnsi()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AnsiCodec::toAnsi(text), bytes);
}

void TestAnsiCodec::fromAnsi_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QChar replacement(QChar::ReplacementCharacter);
    QTest::newRow("ASCII") << QByteArray("a|b") << "a|b";
    QTest::newRow("Chinese") << QByteArray::fromHex("b4e4fb5ebfecd3b3") << "翠鸮快映";
    QTest::newRow("0x80 is the euro sign") << QByteArray::fromHex("80") << "€";
    // A lead byte with no trail byte left gives U+FFFD. 0x81 followed by a space is no valid pair,
    // so the lead becomes U+FFFD and the space is still decoded on its own.
    QTest::newRow("lead byte cut off at the end") << QByteArray::fromHex("41d6") << QStringLiteral("A") + replacement;
    QTest::newRow("lead byte before ASCII")
        << QByteArray::fromHex("8120") << QString(replacement) + QStringLiteral(" ");
    QTest::newRow("CR LF stays") << QByteArray("a\r\nb") << "a\r\nb";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestAnsiCodec::fromAnsi()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(AnsiCodec::fromAnsi(bytes), text);
}

void TestAnsiCodec::everyDoubleByteCharacterRoundTrips()
{
    // Text read from a file and written back must give the same bytes.
    int checked = 0;
    // Lead bytes 0x81 to 0xFE are 126 values. Trail bytes 0x40 to 0xFE without 0x7F are 190
    // values. Together that makes 126 × 190 = 23940 pairs, which the count at the end confirms.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray bytes;
            bytes.append(char(lead));
            bytes.append(char(trail));
            const QString text = AnsiCodec::fromAnsi(bytes);
            QCOMPARE(text.size(), 1);
            // On failure the pair is printed in hex, so the code that failed can be found.
            QVERIFY2(text[0] != QChar::ReplacementCharacter, bytes.toHex().constData());
            QCOMPARE(AnsiCodec::toAnsi(text), bytes);
            ++checked;
        }
    }
    QCOMPARE(checked, 126 * 190);
}

QTEST_APPLESS_MAIN(TestAnsiCodec)
#include "TestAnsiCodec.moc"
