// The version reply against the running version, and the draw of a play-page host.
#include "VersionCheck.h"

#include <QTest>

using qz::drawPlayHost;
using qz::newerVersionAvailable;
using qz::VersionVerdict;

// Data-driven tests of qz::newerVersionAvailable, qz::arePlayHostAddresses and qz::drawPlayHost;
// QTest runs each row of a _data slot through the slot of the same name without that suffix.
class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the reply and the running version, then the verdict expected: readable when
    // both versions parse as finite numbers, newer when the reply's number is larger, complete
    // unless a needed second line or the whole reply is missing, and newest as the reply's first
    // line as written.
    void comparesNumerically_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("newest");

        // The second line of a reply, after CR LF; the rows that append it stand for a full reply.
        const QString url = QStringLiteral("\r\nhttp://example.org/download.html");
        // As numbers 3.1 is 3.100 against 3.073, so the reply is newer.
        QTest::newRow("3.1 is newer than 3.073 (not as text)")
            << "3.1" + url << "3.073" << true << true << true << "3.1";
        QTest::newRow("3.08 is newer") << "3.08" + url << "3.073" << true << true << true << "3.08";
        QTest::newRow("same version") << "3.073" + url << "3.073" << true << false << true << "3.073";
        QTest::newRow("3.0 is older") << "3.0" + url << "3.073" << true << false << true << "3.0";
        // 3.10 and 3.1 are the same number, so the reply is not newer, yet newest keeps the
        // reply's own spelling.
        QTest::newRow("3.10 is the same number as 3.1") << "3.10" + url << "3.1" << true << false << true << "3.10";
        // A newer version with no second line leaves the verdict incomplete, while an equal
        // version (next row) is complete without one.
        QTest::newRow("newer without its second line is cut short") << "3.1"
                                                                    << "3.073" << true << true << false << "3.1";
        QTest::newRow("not newer needs no second line") << "3.073"
                                                        << "3.073" << true << false << true << "3.073";
        // The blanks do not stop " 4 " parsing as 4, which beats 3.073; newest keeps the blanks,
        // and x is the second line.
        QTest::newRow("blanks and CR LF around the number") << " 4 \r\nx"
                                                            << "3.073" << true << true << true << " 4 ";
        // Not a number: no newer version, and nothing missing, so the play hosts still come.
        QTest::newRow("newest not a number") << "abc" + url << "3.073" << false << false << true << "abc";
        QTest::newRow("newest not a number, one line") << "abc"
                                                       << "3.073" << false << false << true << "abc";
        // 3,1 does not parse as a number, so the verdict is unreadable rather than newer.
        QTest::newRow("comma is no decimal separator") << "3,1" + url << "3.073" << false << false << true << "3,1";
        QTest::newRow("running not a number") << "3.1" + url << "v3" << false << false << true << "3.1";
        // inf would beat every number, but only finite values count as readable.
        QTest::newRow("not finite") << "inf" + url << "3.073" << false << false << true << "inf";
        // An empty reply is neither readable nor complete.
        QTest::newRow("empty reply") << ""
                                     << "3.073" << false << false << false << "";
    }
    void comparesNumerically()
    {
        QFETCH(QString, reply);
        QFETCH(QString, running);
        const VersionVerdict verdict = newerVersionAvailable(reply, running);
        QTEST(verdict.readable, "readable");
        QTEST(verdict.newer, "newer");
        QTEST(verdict.complete, "complete");
        QTEST(verdict.newest, "newest");
    }

    // A list passes only when it has at least one line and every line is an http or https address
    // with a host, whatever the letter case of the scheme.
    void playHostsMustBeWebAddresses_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http with a path") << QStringList{"http://h1.example/play", "http://h2.example:8080"} << true;
        QTest::newRow("https, scheme in capitals") << QStringList{"HTTPS://h.example/p"} << true;
        QTest::newRow("javascript:") << QStringList{"javascript:alert(document.title+1)//"} << false;
        QTest::newRow("file:") << QStringList{"file:///etc/passwd#"} << false;
        // One bad line rejects the list, whatever its place.
        QTest::newRow("one bad line spoils the list")
            << QStringList{"http://h1.example/play", "javascript:alert(1)//", "http://h1.example/play"} << false;
        QTest::newRow("http without a host") << QStringList{"http:///play"} << false;
        QTest::newRow("no scheme") << QStringList{"h1.example/play"} << false;
        QTest::newRow("other scheme") << QStringList{"ftp://h1.example/play"} << false;
        QTest::newRow("empty line") << QStringList{"http://h1.example/play", ""} << false;
        QTest::newRow("no lines") << QStringList{} << false;
    }
    void playHostsMustBeWebAddresses()
    {
        QFETCH(QStringList, lines);
        QTEST(qz::arePlayHostAddresses(lines), "accepted");
    }

    // With n lines the draw asks the generator for a value below n − 1 and returns the line at
    // that index, so the last line is never drawn; three lines give a range of 2.
    void drawsAnyButTheLastLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("range");          // what the draw asks the generator for
        QTest::addColumn<QStringList>("drawn");  // for generator answers 0, 1, … range − 1

        QTest::newRow("three lines: first or second") << QStringList{"h1", "h2", "h3"} << 2 << QStringList{"h1", "h2"};
        QTest::newRow("two lines: always the first") << QStringList{"h1", "h2"} << 1 << QStringList{"h1"};
        QTest::newRow("one line: that line") << QStringList{"only"} << 0 << QStringList{"only"};
    }
    void drawsAnyButTheLastLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, range);
        QFETCH(QStringList, drawn);
        // One line gives a range of zero, so the generator must not be called; the throwing lambda
        // fails the row if it is.
        if (range == 0) {
            QCOMPARE(drawPlayHost(lines, [](int) -> int { throw std::logic_error("no draw expected"); }),
                     drawn.first());
            return;
        }
        // Feeds every possible generator answer in turn and checks both the range asked for and
        // the line returned.
        for (int answer = 0; answer < range; ++answer) {
            int asked = -1;
            const QString host = drawPlayHost(lines, [&](int n) {
                asked = n;
                return answer;
            });
            QCOMPARE(asked, range);
            QCOMPARE(host, drawn.at(answer));
        }
    }

    // Uses the default generator: 200 draws from three lines must never return the last one.
    void drawFromTheRealGeneratorNeverTakesTheLast()
    {
        const QStringList lines{"h1", "h2", "h3"};
        for (int i = 0; i < 200; ++i)
            QVERIFY(drawPlayHost(lines) != QLatin1String("h3"));
    }

    // No lines yield an empty string.
    void drawFromNothingIsEmpty()
    {
        QVERIFY(drawPlayHost({}, [](int) { return 0; }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "TestVersionCheck.moc"
