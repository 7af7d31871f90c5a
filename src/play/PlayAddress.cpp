/*
 * Builds play-page addresses and picks the base they go on. plan() looks up the SourceKind, builds
 * the page address and, for the qvod page only, the QVOD address the local player needs.
 * baseForResults and baseForBag read ClientState; only the first draws a new play host from the
 * list and writes it back. The default host is a process-wide override behind one mutex that falls
 * back to ProgramConfig. fromStoredPagePart and qvodAddressOfPage go the other way, from a stored
 * history text back to a full address and to what it plays.
 */
#include "PlayAddress.h"

#include "ClientState.h"
#include "ProgramConfig.h"
#include "ServiceProxy.h"
#include "TextForms.h"

#include <QMutex>
#include <QMutexLocker>

namespace qz {

namespace {

constexpr QStringView kStoredPhpMark = u"[$$]";
constexpr QStringView kPhpQuery = u".php?";

// Function-local statics are created on first use, and this one mutex serializes every read and
// write of the override, so the getter never sees a half-written text.
QMutex& defaultHostMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& defaultHostOverride()
{
    static QString base;
    return base;
}

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// Peer-to-peer kinds are found by size and hash ("s=123&h=AB"); web kinds carry the site's video
// id in the hash field ("vid=AB").
QString queryOf(const SourceKind& kind, const PlayRequest& request)
{
    if (kind.isPeerToPeer())
        return QStringLiteral("s=") + request.size + QStringLiteral("&h=") + request.hash;
    return QStringLiteral("vid=") + request.hash;
}

}  // namespace

QString PlayAddress::pageAddress(QStringView base, const SourceKind& kind, const PlayRequest& request)
{
    return base.toString() + QStringLiteral("/qz") + kind.pageCode + kPhpQuery.toString() + queryOf(kind, request)
           + QStringLiteral("&f=") + FormEncode(request.name);
}

PlayAddress::Plan PlayAddress::plan(QStringView base, const PlayRequest& request)
{
    Plan plan;
    plan.kind = SourceKind::byLabel(request.label);
    // The caption is set before the kind check, so a plan without a kind still carries it; callers
    // test kind and stop.
    plan.caption = kPlayingCaption.toString() + request.name;
    if (!plan.kind)
        return plan;
    plan.pageAddress = pageAddress(base, *plan.kind, request);
    // Only the qvod page code starts the local player; every other kind leaves qvodAddress empty
    // and plays in the web player.
    if (plan.kind->pageCode == u"qvod")
        plan.qvodAddress = QvodAddress{request.size, request.hash, request.name};
    return plan;
}

QString PlayAddress::defaultPlayPageHost()
{
    QMutexLocker lock(&defaultHostMutex());
    const QString& chosen = defaultHostOverride();
    // The override is not trimmed, so only a truly empty text falls back to the configured host.
    return withoutTrailingSlash(chosen.isEmpty() ? programConfig().playPageHost : chosen);
}

void PlayAddress::setDefaultPlayPageHost(const QString& base)
{
    QMutexLocker lock(&defaultHostMutex());
    defaultHostOverride() = base;
}

QString PlayAddress::fallbackBase(QStringView serviceHost)
{
    // An IPv6 literal needs its brackets in an address.
    const bool bracket = serviceHost.contains(u':') && !serviceHost.startsWith(u'[');
    const QString host = bracket ? QStringLiteral("[") + serviceHost.toString() + QStringLiteral("]")
                                 : serviceHost.toString();
    return QStringLiteral("http://") + host + QStringLiteral("/play");
}

QString PlayAddress::fallbackBase()
{
    return fallbackBase(ServiceProxy::defaultAddress().host);
}

qsizetype PlayAddress::drawIndex(qsizetype count, QRandomGenerator& random)
{
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    // bounded(n) answers 0 to n-1, so with count 3 the draw is 0 or 1 and the last line is never
    // picked; count 1 is answered directly above.
    return qsizetype(random.bounded(quint64(count - 1)));
}

QString PlayAddress::baseForResults(ClientState& state, QRandomGenerator& random)
{
    const ClientState::Snapshot now = state.snapshot();
    // A blank or whitespace-only play host means none was chosen, and the list is then not
    // consulted.
    if (now.playHost.trimmed().isEmpty())
        return fallbackBase();
    const qsizetype drawn = drawIndex(now.playHostList.size(), random);
    // The host was drawn from this list at start-up; should the list be gone, the
    // host in use stays.
    if (drawn < 0)
        return now.playHost;
    const QString base = now.playHostList.at(drawn);
    // Written back so that a later bag play, which does not draw, uses this same host.
    state.setPlayHost(base);
    return base;
}

QString PlayAddress::baseForBag(const ClientState& state)
{
    const QString chosen = state.playHost();
    // Unlike baseForResults, this never draws and never writes the state.
    return chosen.trimmed().isEmpty() ? defaultPlayPageHost() : chosen;
}

QString PlayAddress::fromStoredPagePart(QStringView pagePart, QStringView base)
{
    QString address = base.toString() + QStringLiteral("/qz") + pagePart.toString();
    // A mark right after ".php" stands for the "?" alone: so the history files of
    // older versions read it, and the address never gets ".php" twice.
    address.replace(QStringLiteral(".php") + kStoredPhpMark.toString(), kPhpQuery.toString());
    // Runs after the ".php" plus mark replacement, so only marks without ".php" before them
    // remain: "qvod[$$]s=1" becomes "qvod.php?s=1". In the other order, "qvod.php[$$]s=1" would
    // read "qvod.php.php?s=1".
    address.replace(kStoredPhpMark.toString(), kPhpQuery.toString());
    return address;
}

QString PlayAddress::fromStoredPagePart(QStringView pagePart)
{
    return fromStoredPagePart(pagePart, defaultPlayPageHost());
}

bool PlayAddress::holdsQvodPage(QStringView address)
{
    // A plain substring test: a full or a stored address counts if "qvod.php" appears anywhere in
    // it.
    return address.contains(u"qvod.php");
}

std::optional<QvodAddress> PlayAddress::qvodAddressOfPage(QStringView address)
{
    const std::optional<QString> name = FormDecode(TextBetween(address, u"&f=", u""));
    // Only the name can fail; size and hash are taken as TextBetween gives them, unchecked.
    if (!name)
        return std::nullopt;
    return QvodAddress{TextBetween(address, u"qvod.php?s=", u"&h="), TextBetween(address, u"&h=", u"&f="), *name};
}

}  // namespace qz
