/*
 * Parses a version as decimal digits with an optional fraction and normalises both parts, so that
 * compare can order versions by plain string comparison.
 */
#include "core/VersionNumber.h"

#include "core/Utf8Text.h"

namespace qz::server {

std::optional<VersionNumber> VersionNumber::parse(std::string_view text)
{
    const std::string trimmed = utf8::trim(text);
    const auto point = trimmed.find('.');
    const std::string whole = trimmed.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : trimmed.substr(point + 1);
    if (!utf8::isDecimal(whole) || (point != std::string::npos && !utf8::isDecimal(fraction)))
        return std::nullopt;
    VersionNumber v;
    // Leading zeros go, so " 03.0730 " gives whole "3" and fraction "073"; an all-zero whole part
    // becomes empty.
    v.whole_ = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    v.fraction_ = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    return v;
}

int VersionNumber::compare(const VersionNumber& other) const
{
    // With no leading zeros, a longer whole part is the larger number.
    if (whole_.size() != other.whole_.size())
        return whole_.size() < other.whole_.size() ? -1 : 1;
    if (const int c = whole_.compare(other.whole_); c != 0)
        return c < 0 ? -1 : 1;
    const int c = fraction_.compare(other.fraction_);  // no trailing zeros: plain order is numeric order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace qz::server
