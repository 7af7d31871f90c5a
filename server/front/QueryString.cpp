/*
 * Splits a request target's query into raw key/value strings once, at construction, for raw to
 * look up later.
 */
#include "front/QueryString.h"

namespace qz::server {

QueryString::QueryString(std::string_view target)
{
    const auto q = target.find('?');
    if (q == std::string_view::npos)
        return;
    std::string_view rest = target.substr(q + 1);
    const auto hash = rest.find('#');
    if (hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    // Pairs are split on '&' and empty pairs are skipped. A key without '=' gets an empty value,
    // and emplace keeps the first of duplicates, so "?f=x&&f=y&g" stores f "x" and g "".
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        std::string key(pair.substr(0, eq));
        std::string value(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        values_.emplace(std::move(key), std::move(value));  // first occurrence wins
    }
}

std::optional<std::string> QueryString::raw(std::string_view key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string QueryString::pathOf(std::string_view target)
{
    // Without '?', find gives npos and the whole target is the path.
    return std::string(target.substr(0, target.find('?')));
}

}  // namespace qz::server
