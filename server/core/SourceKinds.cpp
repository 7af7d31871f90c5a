#include "core/SourceKinds.h"

#include "SourceKind.h"

#include <string>
#include <vector>

namespace qz::server {
namespace {

// The client's kind table is the one source of truth; the service keeps a UTF-8 copy of it
// so that look-ups on request texts need no conversion.
struct Utf8Kind {
    std::string code;
    std::string label;
    KindGroup group;
};

const std::vector<Utf8Kind>& kinds()
{
    static const std::vector<Utf8Kind> table = [] {
        std::vector<Utf8Kind> rows;
        for (const qz::SourceKind& kind : qz::SourceKind::all())
            rows.push_back({kind.code.toStdString(), kind.label.toStdString(),
                            kind.isPeerToPeer() ? KindGroup::PeerToPeer : KindGroup::WebVideo});
        return rows;
    }();
    return table;
}

SourceKindInfo infoOf(const Utf8Kind& kind)
{
    return {kind.code, kind.label, kind.group};
}

}  // namespace

std::optional<SourceKindInfo> SourceKinds::byCode(std::string_view code)
{
    for (const auto& kind : kinds())
        if (kind.code == code)
            return infoOf(kind);
    return std::nullopt;
}

std::optional<SourceKindInfo> SourceKinds::byLabel(std::string_view label)
{
    for (const auto& kind : kinds())
        if (kind.label == label)
            return infoOf(kind);
    return std::nullopt;
}

bool SourceKinds::isCodeOf(std::string_view code, KindGroup group)
{
    const auto kind = byCode(code);
    return kind && kind->group == group;
}

}  // namespace qz::server
