#pragma once
// The query part of a request path, split into raw (still encoded) values by key.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qz::server {

class QueryString {
public:
    // `target` is a request path with or without "?query".
    explicit QueryString(std::string_view target);

    // The raw value of the first occurrence of `key`, or nothing when the key is absent.
    std::optional<std::string> raw(std::string_view key) const;

    // The path before "?" of a request target.
    static std::string pathOf(std::string_view target);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace qz::server
