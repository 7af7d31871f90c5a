/*
 * Pins down the eight-row source kind table: each row's index, code, page code, label and group.
 * It checks that the lookups by index, code, label and page code return the same row pointer, and
 * that text lookups compare exactly. Indexes outside the table must give nullptr.
 */
#include "SourceKind.h"

#include <QTest>

using qz::SourceGroup;
using qz::SourceKind;

class TestSourceKind : public QObject {
    Q_OBJECT

private slots:
    void rowsInFixedOrder_data();
    void rowsInFixedOrder();
    void lookUpsFindTheSameRow_data();
    void lookUpsFindTheSameRow();
    void unknownTextsMapToNothing_data();
    void unknownTextsMapToNothing();
    void indexOutsideTableMapsToNothing_data();
    void indexOutsideTableMapsToNothing();
};

void TestSourceKind::rowsInFixedOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pageCode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("peerToPeer");

    QTest::newRow("qvod") << 0 << "QVOD"
                          << "qvod"
                          << "快播高清" << true;
    QTest::newRow("bdhd") << 1 << "BDHD"
                          << "bdhd"
                          << "百度影音" << true;
    QTest::newRow("youku") << 2 << "YOUKU"
                           << "youku"
                           << "优酷视频" << false;
    QTest::newRow("tudou") << 3 << "TUDOU"
                           << "tudou"
                           << "土豆视频" << false;
    QTest::newRow("qiyi") << 4 << "QIYI"
                          << "qiyi"
                          << "奇艺高清" << false;
    QTest::newRow("letv") << 5 << "LETV"
                          << "letv"
                          << "乐视高清" << false;
    QTest::newRow("sohu") << 6 << "SOHU"
                          << "sohu"
                          << "搜狐视频" << false;
    QTest::newRow("56") << 7 << "56"
                        << "56"
                        << "56视频" << false;
}

void TestSourceKind::rowsInFixedOrder()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    QFETCH(QString, pageCode);
    QFETCH(QString, label);
    QFETCH(bool, peerToPeer);

    // The size is checked in every row, so adding or removing a row makes this test fail.
    QCOMPARE(SourceKind::all().size(), 8);
    const SourceKind& row = SourceKind::all().at(index);
    QCOMPARE(row.index, index);
    QCOMPARE(row.code, code);
    QCOMPARE(row.pageCode, pageCode);
    QCOMPARE(row.label, label);
    QCOMPARE(row.isPeerToPeer(), peerToPeer);
    // The group must agree with isPeerToPeer. Only the rows at indexes 0 and 1 are peer-to-peer.
    QCOMPARE(row.group, peerToPeer ? SourceGroup::PeerToPeer : SourceGroup::WebVideo);
}

void TestSourceKind::lookUpsFindTheSameRow_data()
{
    QTest::addColumn<int>("index");
    // One test row is made for each table entry and named by its code, so any new entry is covered
    // without editing this test.
    for (const SourceKind& row : SourceKind::all())
        QTest::newRow(qPrintable(row.code)) << row.index;
}

void TestSourceKind::lookUpsFindTheSameRow()
{
    QFETCH(int, index);
    const SourceKind* row = SourceKind::byIndex(index);
    QVERIFY(row);
    // The comparison is by pointer, so each lookup must return the address of the very same row.
    QCOMPARE(SourceKind::byCode(row->code), row);
    QCOMPARE(SourceKind::byLabel(row->label), row);
    QCOMPARE(SourceKind::byPageCode(row->pageCode), row);
}

void TestSourceKind::unknownTextsMapToNothing_data()
{
    // Which look-up, if any, knows the text; the others must give nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isCode");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<bool>("isPageCode");

    // Lookups are case-sensitive: lower-case "qvod" is found only as a page code, and "BDHD" only
    // as a code.
    QTest::newRow("code in lower case is a page code only") << "qvod" << false << false << true;
    QTest::newRow("page code in upper case is a code only") << "BDHD" << true << false << false;
    QTest::newRow("mixed case") << "Youku" << false << false << false;
    // A label must match in full: a trailing space or a prefix finds nothing.
    QTest::newRow("label with a trailing space") << "快播高清 " << false << false << false;
    QTest::newRow("part of a label") << "快播" << false << false << false;
    // "56" is both the code and the page code of the same row, so two of the lookups find it.
    QTest::newRow("56 is code and page code") << "56" << true << false << true;
    QTest::newRow("empty") << "" << false << false << false;
}

void TestSourceKind::unknownTextsMapToNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, isCode);
    QFETCH(bool, isLabel);
    QFETCH(bool, isPageCode);
    QCOMPARE(SourceKind::byCode(text) != nullptr, isCode);
    QCOMPARE(SourceKind::byLabel(text) != nullptr, isLabel);
    QCOMPARE(SourceKind::byPageCode(text) != nullptr, isPageCode);
}

void TestSourceKind::indexOutsideTableMapsToNothing_data()
{
    QTest::addColumn<int>("index");
    // -1 lies below the table, 8 is one past its last row, and 1000 is far outside.
    QTest::newRow("-1") << -1;
    QTest::newRow("8") << 8;
    QTest::newRow("large") << 1000;
}

void TestSourceKind::indexOutsideTableMapsToNothing()
{
    QFETCH(int, index);
    QCOMPARE(SourceKind::byIndex(index), nullptr);
}

QTEST_APPLESS_MAIN(TestSourceKind)
#include "TestSourceKind.moc"
