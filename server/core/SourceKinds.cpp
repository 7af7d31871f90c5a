#include "core/SourceKinds.h"

#include <array>

namespace qz::server {
namespace {

constexpr std::array<SourceKindInfo, 8> kKinds{{
    {"QVOD", "快播高清", KindGroup::PeerToPeer},
    {"BDHD", "百度影音", KindGroup::PeerToPeer},
    {"YOUKU", "优酷视频", KindGroup::WebVideo},
    {"TUDOU", "土豆视频", KindGroup::WebVideo},
    {"QIYI", "奇艺高清", KindGroup::WebVideo},
    {"LETV", "乐视高清", KindGroup::WebVideo},
    {"SOHU", "搜狐视频", KindGroup::WebVideo},
    {"56", "56视频", KindGroup::WebVideo},
}};

}  // namespace

std::optional<SourceKindInfo> SourceKinds::byCode(std::string_view code)
{
    for (const auto& kind : kKinds)
        if (kind.code == code)
            return kind;
    return std::nullopt;
}

std::optional<SourceKindInfo> SourceKinds::byLabel(std::string_view label)
{
    for (const auto& kind : kKinds)
        if (kind.label == label)
            return kind;
    return std::nullopt;
}

bool SourceKinds::isCodeOf(std::string_view code, KindGroup group)
{
    const auto kind = byCode(code);
    return kind && kind->group == group;
}

}  // namespace qz::server
