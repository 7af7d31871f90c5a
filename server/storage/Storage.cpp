#include "storage/Storage.h"

#include "core/SourceKinds.h"
#include "core/Utf8Text.h"

namespace qz::server {

std::string resourceIdentity(std::string_view kind, std::string_view hashOrId)
{
    // File hashes are hexadecimal, so their letter case carries no meaning; video ids are
    // case-sensitive on the sites.
    const bool fileHash = SourceKinds::isCodeOf(kind, KindGroup::PeerToPeer);
    std::string key(kind);
    key += ':';
    key += fileHash ? utf8::asciiUpper(hashOrId) : std::string(hashOrId);
    return key;
}

}  // namespace qz::server
