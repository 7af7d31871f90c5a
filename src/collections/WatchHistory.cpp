/*
 * Keeps the watch history as a tree of day nodes, reads and writes it through HistoryOutline and
 * TextFile, and builds entry texts from a title, actors and a page address. AddEntry finds or
 * prepends today's node through dayIndexFor, which caches the trimmed bodies of that day's entries
 * so that repeat plays are caught without rescanning. removeNode, clear and Load drop that cache.
 * Load records the file's encoding and whether it was unreadable, and Save relies on both.
 */
#include "WatchHistory.h"

#include "HistoryOutline.h"
#include "TextFile.h"
#include "TextForms.h"

namespace qz {

namespace {

constexpr QStringView kWatched = u"观看:";
constexpr QStringView kActorsMark = u" ||";
constexpr QStringView kArrow = u"---------->";

}  // namespace

WatchHistory::WatchHistory(QString filePath) : path_(std::move(filePath)) {}

// Each part is zero-padded: month 3 becomes "03" and day 7 becomes "07", so every day text has the
// same width.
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
    // Even without actors the " ||" mark is written, so titleOf always finds the end of the title.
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
    // A day text is never empty, so a cache cleared by forgetBodyIndex never matches and forces a
    // rescan.
    if (indexedDay_ == today)
        return indexedDayPosition_;
    qsizetype position = -1;
    // The first node with this text wins; a hand-edited file may hold the same day twice.
    for (qsizetype i = 0; i < days_.size() && position < 0; ++i) {
        if (days_[i].text == today)
            position = i;
    }
    if (position < 0) {
        // The new day goes first, keeping the newest-first order; the old positions shift, but the
        // index is rebuilt just below.
        days_.prepend(HistoryNode{today, {}});
        position = 0;
    }
    indexedBodies_.clear();
    for (const HistoryNode& entry : std::as_const(days_[position].children))
        indexedBodies_.insert(bodyOf(entry.text));
    indexedDay_ = today;
    indexedDayPosition_ = position;
    return position;
}

WatchHistory::Added WatchHistory::AddEntry(const QString& title, const QString& actors, const QString& pageAddress,
                                           const QDateTime& now)
{
    Added result;
    result.dayText = dayText(now.date());
    const qsizetype daysBefore = days_.size();
    const qsizetype day = dayIndexFor(result.dayText);
    // dayCreated is read from the count growing, because dayIndexFor adds a node only when none
    // has today's text.
    result.dayCreated = days_.size() != daysBefore;

    const QString body = entryBody(title, actors, pageAddress);
    // Stored bodies are read back trimmed, so the new one is compared trimmed too:
    // a title with a leading space would otherwise never match itself.
    const QString key = TrimBlanks(body).toString();
    // A duplicate returns added false with dayText set and entryText empty; a day node created
    // above stays in the tree.
    if (indexedBodies_.contains(key))
        return result;
    // For example "20:15:03观看:" followed by the body.
    result.entryText = timeText(now.time()) + kWatched.toString() + body;
    days_[day].children.append(HistoryNode{result.entryText, {}});
    indexedBodies_.insert(key);
    result.added = true;
    return result;
}

bool WatchHistory::removeNode(const QList<int>& path)
{
    if (path.isEmpty())
        return false;
    QList<HistoryNode>* holder = &days_;
    // Every index but the last selects a children list; an out-of-range index returns before
    // anything is removed.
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
    modified_ = true;
    return true;
}

void WatchHistory::clear()
{
    days_.clear();
    forgetBodyIndex();
    modified_ = true;
}

WatchHistory::LoadStatus WatchHistory::Load()
{
    TextFile file(path_);
    // Reset on each attempt, so only the latest load decides whether Save may write; a missing
    // file does not block writing.
    fileUnreadable_ = false;
    if (!file.exists())
        return LoadStatus::NoFile;
    if (!file.load()) {
        fileUnreadable_ = true;
        return LoadStatus::Unreadable;
    }
    // The encoding is remembered only after a successful read, so NoFile keeps the previous or
    // default one.
    encoding_ = file.encoding();
    HistoryOutline::Read read = HistoryOutline::read(file.lines());
    days_ = std::move(read.nodes);
    invalidLine_ = read.invalidLine;
    forgetBodyIndex();
    return invalidLine_ < 0 ? LoadStatus::Loaded : LoadStatus::InvalidIndentation;
}

bool WatchHistory::Save()
{
    // What could not be read is still the user's: an empty tree must not replace it.
    if (fileUnreadable_)
        return false;
    const QString text = HistoryOutline::write(days_);
    // Only an Ansi file falls back to UTF-8, and only when the text does not fit it; every other
    // encoding is kept as it is.
    const TextEncoding encoding = encoding_ == TextEncoding::Ansi && !TextFile::fitsAnsi(text) ? TextEncoding::Utf8
                                                                                               : encoding_;
    TextFile file(path_, encoding);
    file.setText(text);
    if (!file.save())
        return false;
    // Updated only after a successful save, so a failed write leaves the recorded encoding
    // unchanged.
    encoding_ = encoding;
    return true;
}

}  // namespace qz
