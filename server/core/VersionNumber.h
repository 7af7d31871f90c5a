#pragma once
// Client version numbers such as "3.073", compared as decimal numbers ("3.1" > "3.073").
#include <optional>
#include <string>
#include <string_view>

namespace qz::server {

class VersionNumber {
public:
    // Digits, optionally a point and more digits; surrounding blanks are ignored. Anything
    // else is not a version.
    static std::optional<VersionNumber> parse(std::string_view text);

    // Negative, zero or positive like a three-way comparison.
    int compare(const VersionNumber& other) const;
    bool operator<(const VersionNumber& other) const { return compare(other) < 0; }

private:
    std::string whole_;     // without leading zeros
    std::string fraction_;  // without trailing zeros
};

}  // namespace qz::server
