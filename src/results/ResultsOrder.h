#pragma once
// How the results list compares and sorts its rows.
//
// The numeric columns treat a text that is no number as equal to everything, which is no
// consistent order (9 < 10, yet "92:03" equals both). The standard sorts may then run past the
// ends of their range, so rows are sorted with a merge sort that stays inside its range for any
// comparison and keeps equal rows in their order.
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace qz {

// The text as a 32-bit signed decimal integer, or nothing.
std::optional<int> numberOfText(QStringView text);
// Both numbers: their order; otherwise equal (0).
int compareNumbers(const std::optional<int>& a, const std::optional<int>& b);
// Letter case folded for ASCII letters only, every other character by its code.
int compareTextIgnoringAsciiCase(QStringView a, QStringView b);

// The positions 0 … count−1 in the order `compare` gives (negative: the first before the
// second); stable, and safe for comparisons that are not consistent.
std::vector<int> stableOrder(int count, const std::function<int(int, int)>& compare);

}  // namespace qz
