/*
 * Tests four text helpers. TextBetween cuts out and trims the text between two markers. FormEncode
 * and FormDecode convert between text and a form encoding whose escaped bytes are GBK. SplitLines
 * breaks text at LF, CR and CR LF. Table rows fix the edge cases of each helper, and
 * formDecodeInvertsFormEncode checks that decoding an encoding gives the text back.
 */
#include "TextForms.h"

#include <QTest>

using namespace qz;

class TestTextForms : public QObject {
    Q_OBJECT

private slots:
    void textBetween_data();
    void textBetween();
    void formEncode_data();
    void formEncode();
    void formDecode_data();
    void formDecode();
    void formDecodeRefusesBrokenEscapes_data();
    void formDecodeRefusesBrokenEscapes();
    void formDecodeInvertsFormEncode_data();
    void formDecodeInvertsFormEncode();
    void splitLines_data();
    void splitLines();
};

void TestTextForms::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("between");

    // An empty end marker means the text runs up to the end.
    QTest::newRow("page after /qz, empty end") << "a/qzqvod.php?s=1"
                                               << "/qz"
                                               << ""
                                               << "qvod.php?s=1";
    // The text between the markers is trimmed: " y " becomes "y".
    QTest::newRow("trimmed between markers") << "x观看: y ||z"
                                             << "观看:"
                                             << " ||"
                                             << "y";
    // If either marker is missing, the result is an empty string rather than part of the text.
    QTest::newRow("end marker missing") << "abc"
                                        << "b"
                                        << "x"
                                        << "";
    QTest::newRow("start marker missing") << "abc"
                                          << "x"
                                          << "c"
                                          << "";
    // An empty start marker means the text starts at the beginning, and the leading spaces are
    // trimmed.
    QTest::newRow("empty start: from the beginning") << "  abc|d"
                                                     << ""
                                                     << "|"
                                                     << "abc";
    // With both markers empty, the result is empty rather than the whole text.
    QTest::newRow("both empty") << "abc"
                                << ""
                                << ""
                                << "";
    // The end marker is searched only after the start marker, so a "]" before the "[" does not
    // count.
    QTest::newRow("end only before start") << "]a["
                                           << "["
                                           << "]"
                                           << "";
    QTest::newRow("first end after the first start") << "a<1>b<2>"
                                                     << "<"
                                                     << ">"
                                                     << "1";
    // The search for the end starts after the whole start marker. In "abc", "ab" ends at index 2,
    // so "bc" at index 1 is not found.
    QTest::newRow("end may not overlap start") << "abc"
                                               << "ab"
                                               << "bc"
                                               << "";
    // Markers compare case-sensitively, so "/qz" does not find "/QZ".
    QTest::newRow("markers compare exactly") << "A/QZqvod"
                                             << "/qz"
                                             << ""
                                             << "";
    // Trimming removes control characters such as \x01 as well as tab, CR, LF and space.
    QTest::newRow("control characters trimmed") << "[\t\r\n x \x01]"
                                                << "["
                                                << "]"
                                                << "x";
    // The full-width space U+3000 is not trimmed at either end.
    QTest::newRow("full-width space kept") << "[　片　]"
                                           << "["
                                           << "]"
                                           << "　片　";
    QTest::newRow("empty between") << "ab"
                                   << "a"
                                   << "b"
                                   << "";
}

void TestTextForms::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, between);
    QCOMPARE(TextBetween(text, start, end), between);
}

void TestTextForms::formEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("plain letters stay") << "AbcXyz019"
                                        << "AbcXyz019";
    // A space becomes '+'.
    QTest::newRow("space between letters") << "a b"
                                           << "a+b";
    QTest::newRow("tilde") << "~"
                           << "%7E";
    // Each character becomes its GBK bytes, and each byte is written as %XX with upper-case hex.
    QTest::newRow("Chinese: two GBK bytes each") << "中文"
                                                 << "%D6%D0%CE%C4";
    QTest::newRow("marks that stay") << "!$'()*-._@"
                                     << "!$'()*-._@";
    // '+' and '%' are escaped, so that on decoding they cannot be taken for a space or for the
    // start of an escape.
    QTest::newRow("marks that do not") << "+%&=/?#\""
                                       << "%2B%25%26%3D%2F%3F%23%22";
    QTest::newRow("controls") << "\t\r\n"
                              << "%09%0D%0A";
    QTest::newRow("full-width comma") << "，"
                                      << "%A3%AC";
    // A character outside the code page first becomes '?', which is then escaped as %3F.
    QTest::newRow("outside the code page is lost") << "a\u0E01b"
                                                   << "a%3Fb";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextForms::formEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(FormEncode(text), encoded);
}

void TestTextForms::formDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("plus is a space") << "a+b"
                                     << "a b";
    // "%%" decodes to one '%', even when hex digits follow it.
    QTest::newRow("double percent") << "100%%"
                                    << "100%";
    QTest::newRow("double percent before hex digits") << "%%41"
                                                      << "%41";
    QTest::newRow("GBK bytes") << "%D6%D0%CE%C4"
                               << "中文";
    // Escapes are accepted with lower-case hex digits as well.
    QTest::newRow("lower-case hex") << "%d6%d0"
                                    << "中";
    QTest::newRow("other characters stay") << "~a-b=c&d"
                                           << "~a-b=c&d";
    QTest::newRow("Chinese stays") << "非诚勿扰+%28DVD%29"
                                   << "非诚勿扰 (DVD)";
    // Non-ASCII characters that are not escaped stay as they are beside the GBK bytes decoded from
    // escapes.
    QTest::newRow("Chinese next to an escape") << "片%C3%FB"
                                               << "片名";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextForms::formDecode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(FormDecode(text), std::optional<QString>(decoded));
}

void TestTextForms::formDecodeRefusesBrokenEscapes_data()
{
    QTest::addColumn<QString>("text");
    // Any broken escape makes the whole decode return nullopt instead of part of the text.
    QTest::newRow("lone percent at the end") << "abc%";
    QTest::newRow("one hex digit at the end") << "abc%4";
    QTest::newRow("not hex") << "%G1";
    QTest::newRow("second digit not hex") << "%4Z";
    QTest::newRow("percent then space") << "% 41";
    // The escape at the first '%' has '%' as its second digit, so it is refused even though "%41"
    // follows.
    QTest::newRow("escape cut by a percent") << "%4%41";
}

void TestTextForms::formDecodeRefusesBrokenEscapes()
{
    QFETCH(QString, text);
    QCOMPARE(FormDecode(text), std::nullopt);
}

void TestTextForms::formDecodeInvertsFormEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("title with notes") << "让子弹飞 (国语中字) 1280高清版";
    // Covers every printable ASCII mark, including space, '+' and '%', so each escape rule is used
    // once.
    QTest::newRow("every ASCII mark") << " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    QTest::newRow("full-width marks") << "《非诚勿扰》，第二部！";
}

void TestTextForms::formDecodeInvertsFormEncode()
{
    QFETCH(QString, text);
    QCOMPARE(FormDecode(FormEncode(text)), std::optional<QString>(text));
}

void TestTextForms::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
    // A single trailing break adds no line, but a second one leaves one empty line.
    QTest::newRow("one trailing break adds no line") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("trailing CR LF") << "rec\r\n12\r\n" << QStringList{"rec", "12"};
    QTest::newRow("two trailing breaks keep one empty line") << "a\n\n" << QStringList{"a", ""};
    // LF followed by CR is two breaks, not one pair, so an empty line lies between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("empty lines inside") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("only a break") << "\n" << QStringList{""};
    // Empty text gives no lines at all, whereas "\n" gives one empty line.
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("no break") << "12" << QStringList{"12"};
}

void TestTextForms::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
}

QTEST_APPLESS_MAIN(TestTextForms)
#include "TestTextForms.moc"
