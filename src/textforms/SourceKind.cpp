/*
 * Holds the fixed table of source kinds and finds rows by code, label, page code or position;
 * every look-up scans the same static list, so returned pointers stay valid for the whole run.
 */
#include "SourceKind.h"

#include <algorithm>

namespace qz {

const QList<SourceKind>& SourceKind::all()
{
    // Rows are listed in index order, so each row's position equals its index field, which byIndex
    // relies on.
    static const QList<SourceKind> rows{
        {0, QStringLiteral("QVOD"), QStringLiteral("qvod"), QStringLiteral("快播高清"), SourceGroup::PeerToPeer},
        {1, QStringLiteral("BDHD"), QStringLiteral("bdhd"), QStringLiteral("百度影音"), SourceGroup::PeerToPeer},
        {2, QStringLiteral("YOUKU"), QStringLiteral("youku"), QStringLiteral("优酷视频"), SourceGroup::WebVideo},
        {3, QStringLiteral("TUDOU"), QStringLiteral("tudou"), QStringLiteral("土豆视频"), SourceGroup::WebVideo},
        {4, QStringLiteral("QIYI"), QStringLiteral("qiyi"), QStringLiteral("奇艺高清"), SourceGroup::WebVideo},
        {5, QStringLiteral("LETV"), QStringLiteral("letv"), QStringLiteral("乐视高清"), SourceGroup::WebVideo},
        {6, QStringLiteral("SOHU"), QStringLiteral("sohu"), QStringLiteral("搜狐视频"), SourceGroup::WebVideo},
        {7, QStringLiteral("56"), QStringLiteral("56"), QStringLiteral("56视频"), SourceGroup::WebVideo},
    };
    return rows;
}

namespace {

// Takes a pointer to a QString member and returns the first row whose member equals wanted
// exactly; a linear scan suffices for eight rows.
template <typename Field>
const SourceKind* findRow(Field field, QStringView wanted)
{
    const QList<SourceKind>& rows = SourceKind::all();
    const auto it = std::find_if(rows.cbegin(), rows.cend(),
                                 [&](const SourceKind& row) { return QStringView(row.*field) == wanted; });
    return it == rows.cend() ? nullptr : &*it;
}

}  // namespace

const SourceKind* SourceKind::byCode(QStringView code)
{
    return findRow(&SourceKind::code, code);
}

const SourceKind* SourceKind::byLabel(QStringView label)
{
    return findRow(&SourceKind::label, label);
}

const SourceKind* SourceKind::byPageCode(QStringView pageCode)
{
    return findRow(&SourceKind::pageCode, pageCode);
}

const SourceKind* SourceKind::byIndex(int index)
{
    const QList<SourceKind>& rows = SourceKind::all();
    // Negative or too-large positions, e.g. -1 or 8, give nullptr instead of indexing past the
    // list.
    return index >= 0 && index < rows.size() ? &rows[index] : nullptr;
}

}  // namespace qz
