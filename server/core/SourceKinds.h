#pragma once
// The eight kinds of resource the catalogue holds, with their codes, labels and groups.
#include <optional>
#include <string_view>

namespace qz::server {

enum class KindGroup { PeerToPeer, WebVideo };

struct SourceKindInfo {
    std::string_view code;
    std::string_view label;
    KindGroup group;
};

class SourceKinds {
public:
    // Exact, case-sensitive look-ups; a code or label outside the table gives nothing.
    static std::optional<SourceKindInfo> byCode(std::string_view code);
    static std::optional<SourceKindInfo> byLabel(std::string_view label);
    static bool isCodeOf(std::string_view code, KindGroup group);
};

}  // namespace qz::server
