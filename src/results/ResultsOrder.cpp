/*
 * Parses numeric cells, compares cells as numbers or as ASCII-case-folded text, and orders row
 * positions with a stable bottom-up merge sort; the results model's sortByColumn drives the sort
 * with these comparisons.
 */
#include "ResultsOrder.h"

#include <algorithm>
#include <limits>

namespace qz {

std::optional<int> numberOfText(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    // An empty text or a lone sign is no number.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Stopping at int max + 1 keeps value far from qint64 overflow and still admits
        // "-2147483648"; "2147483648" passes this check but fails the one after the sign.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int compareNumbers(const std::optional<int>& a, const std::optional<int>& b)
{
    if (!a || !b)
        return 0;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

namespace {
char16_t foldAscii(char16_t c)
{
    // Only lowercase ASCII is raised, so both sides compare as uppercase: "abc" against "ABD"
    // gives -1 at C against D.
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}
}  // namespace

int compareTextIgnoringAsciiCase(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldAscii(a[i].unicode());
        const char16_t y = foldAscii(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::vector<int> stableOrder(int count, const std::function<int(int, int)>& compare)
{
    // A count of zero or below gives an empty order.
    std::vector<int> order(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::vector<int> buffer(order.size());
    // Bottom-up merging: every index stays within [0, count) whatever `compare` answers.
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t left = 0; left < order.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, order.size());
            const std::size_t right = std::min(left + 2 * width, order.size());
            std::size_t i = left, j = middle, out = left;
            while (i < middle && j < right)
                buffer[out++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < middle)
                buffer[out++] = order[i++];
            while (j < right)
                buffer[out++] = order[j++];
        }
        order.swap(buffer);
    }
    return order;
}

}  // namespace qz
