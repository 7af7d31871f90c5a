#pragma once
// The search option: which of the service's three searches a search calls, as the search
// settings window offers it and set\search.ini ("chkindex" in section "main") keeps it.
#include <QString>

#include <optional>

namespace qz {

class ServiceProxy;

enum class SearchOperation {
    AllKinds,        // search2
    PeerToPeerOnly,  // search
    WebVideoOnly,    // search3
};

class SearchOption {
public:
    static constexpr int kNone = -1;
    static constexpr int kCount = 3;

    // The operation of option `index` (0 to 2); none for any other index.
    static std::optional<SearchOperation> operationFor(int index);

    // The option a stored value selects: above the last option the last one, below 0 none.
    static int fromStored(int stored);
    // "chkindex" of the settings file at `path` (0 when missing or unreadable), as fromStored
    // reads it.
    static int load(const QString& path);
    // Writes `index` (kNone as -1); false when the file could not be written.
    static bool save(const QString& path, int index);
    // set\search.ini in the set folder (see appPath).
    static QString settingsPath();

    // Calls `operation` with the keyword and the credentials; throws ServiceError.
    static QString call(ServiceProxy& proxy, SearchOperation operation, const QString& keyword, const QString& userName,
                        const QString& password);
};

}  // namespace qz
