#include "WatchHistory.h"

#include "HistoryOutline.h"
#include "TextFile.h"
#include "TextForms.h"

namespace qz {

namespace {

constexpr QStringView kWatched = u"观看:";
constexpr QStringView kActorsMark = u" ||";
constexpr QStringView kArrow = u"---------->";

} // namespace

WatchHistory::WatchHistory(QString filePath) : m_path(std::move(filePath)) {}

QString WatchHistory::dayText(QDate date)
{
    return QStringLiteral("%1年%2月%3日观看记录")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString WatchHistory::timeText(QTime time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString WatchHistory::entryBody(const QString& title, const QString& actors, const QString& pageAddress)
{
    QString body = title;
    body += actors.isEmpty() ? kActorsMark.toString() : kActorsMark.toString() + QStringLiteral("主演:") + actors;
    body += kArrow.toString();
    body += TextBetween(pageAddress, u"/qz", u"");
    body.replace(QStringLiteral(".php?"), QStringLiteral("[$$]"));
    return body;
}

QString WatchHistory::bodyOf(QStringView entryText)
{
    return TextBetween(entryText, kWatched, u"");
}

QString WatchHistory::titleOf(QStringView entryText)
{
    return TextBetween(entryText, kWatched, kActorsMark);
}

QString WatchHistory::storedPagePart(QStringView entryText)
{
    return TextBetween(entryText, kArrow, u"");
}

qsizetype WatchHistory::dayIndexFor(const QString& today)
{
    if (m_indexedDay == today)
        return m_indexedDayPosition;
    qsizetype position = -1;
    for (qsizetype i = 0; i < m_days.size() && position < 0; ++i) {
        if (m_days[i].text == today)
            position = i;
    }
    if (position < 0) {
        m_days.prepend(HistoryNode{today, {}});
        position = 0;
    }
    m_indexedBodies.clear();
    for (const HistoryNode& entry : std::as_const(m_days[position].children))
        m_indexedBodies.insert(bodyOf(entry.text));
    m_indexedDay = today;
    m_indexedDayPosition = position;
    return position;
}

WatchHistory::Added WatchHistory::AddEntry(const QString& title, const QString& actors,
                                           const QString& pageAddress, const QDateTime& now)
{
    Added result;
    result.dayText = dayText(now.date());
    const qsizetype daysBefore = m_days.size();
    const qsizetype day = dayIndexFor(result.dayText);
    result.dayCreated = m_days.size() != daysBefore;

    const QString body = entryBody(title, actors, pageAddress);
    // Stored bodies are read back trimmed, so the new one is compared trimmed too:
    // a title with a leading space would otherwise never match itself.
    const QString key = TrimBlanks(body).toString();
    if (m_indexedBodies.contains(key))
        return result;
    result.entryText = timeText(now.time()) + kWatched.toString() + body;
    m_days[day].children.append(HistoryNode{result.entryText, {}});
    m_indexedBodies.insert(key);
    result.added = true;
    return result;
}

bool WatchHistory::removeNode(const QList<int>& path)
{
    if (path.isEmpty())
        return false;
    QList<HistoryNode>* holder = &m_days;
    for (qsizetype depth = 0; depth + 1 < path.size(); ++depth) {
        const int at = path[depth];
        if (at < 0 || at >= holder->size())
            return false;
        holder = &(*holder)[at].children;
    }
    const int at = path.last();
    if (at < 0 || at >= holder->size())
        return false;
    holder->removeAt(at);
    forgetBodyIndex();
    m_modified = true;
    return true;
}

void WatchHistory::clear()
{
    m_days.clear();
    forgetBodyIndex();
    m_modified = true;
}

WatchHistory::LoadStatus WatchHistory::Load()
{
    TextFile file(m_path);
    if (!file.exists())
        return LoadStatus::NoFile;
    if (!file.load())
        return LoadStatus::Unreadable;
    HistoryOutline::Read read = HistoryOutline::read(file.lines());
    m_days = std::move(read.nodes);
    m_invalidLine = read.invalidLine;
    forgetBodyIndex();
    return m_invalidLine < 0 ? LoadStatus::Loaded : LoadStatus::InvalidIndentation;
}

bool WatchHistory::Save() const
{
    TextFile file(m_path, TextEncoding::Ansi);
    file.setText(HistoryOutline::write(m_days));
    return file.save();
}

} // namespace qz
