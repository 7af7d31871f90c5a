/*
 * Maps a search option index to one of the service's three searches, and reads and writes that
 * index as "chkindex" in section "main" of the settings file.
 */
#include "SearchOption.h"

#include "AppDir.h"
#include "IniFile.h"
#include "ServiceProxy.h"

namespace qz {
namespace {
const QString kSection = QStringLiteral("main");
const QString kKey = QStringLiteral("chkindex");
}  // namespace

std::optional<SearchOperation> SearchOption::operationFor(int index)
{
    switch (index) {
    case 0:
        return SearchOperation::AllKinds;
    case 1:
        return SearchOperation::PeerToPeerOnly;
    case 2:
        return SearchOperation::WebVideoOnly;
    default:
        return std::nullopt;
    }
}

int SearchOption::fromStored(int stored)
{
    // A stored 7 gives 2, -3 gives kNone, and 1 stays 1.
    if (stored >= kCount)
        return kCount - 1;
    return stored < 0 ? kNone : stored;
}

int SearchOption::load(const QString& path)
{
    return fromStored(IniFile(path).readInteger(kSection, kKey, 0));
}

bool SearchOption::save(const QString& path, int index)
{
    return IniFile(path).writeInteger(kSection, kKey, index);
}

QString SearchOption::settingsPath()
{
    // The same set\search.ini also holds the results window's "speed1" key.
    return appPath(QStringLiteral("set\\search.ini"));
}

QString SearchOption::call(ServiceProxy& proxy, SearchOperation operation, const QString& keyword,
                           const QString& userName, const QString& password)
{
    switch (operation) {
    case SearchOperation::PeerToPeerOnly:
        return proxy.search(keyword, userName, password);
    case SearchOperation::WebVideoOnly:
        return proxy.search3(keyword, userName, password);
    case SearchOperation::AllKinds:
        break;
    }
    // AllKinds, and any value outside the enum, reach search2.
    return proxy.search2(keyword, userName, password);
}

}  // namespace qz
