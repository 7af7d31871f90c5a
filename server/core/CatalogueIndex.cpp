/*
 * Keeps an in-memory search index of the catalogue. Each put or remove rewrites one slot's reply
 * line and its folded text, stored in a shared arena, and updates the posting lists keyed by
 * single characters and adjacent pairs. Search folds the keyword the same way and picks the
 * posting lists it needs. It starts from the shortest list, intersects the others, and for
 * keywords of three or more characters confirms each candidate with a substring test on the arena
 * text. A shared mutex lets searches run together, while put, remove and clear take it
 * exclusively; the private helpers assume the caller already holds it.
 */
#include "core/CatalogueIndex.h"

#include <algorithm>
#include <mutex>

#include "core/Utf8Text.h"

namespace qz::server {
namespace {

constexpr char32_t kFieldBreak = U'\n';  // never part of a keyword, so no match spans two fields
// The all-ones low half marks a single-character key; a pair key has the second character there,
// and Unicode code points stay far below all ones, so the two kinds of key cannot collide.
constexpr std::uint64_t kSingleMark = 0xFFFFFFFFu;

std::uint64_t singleKey(char32_t c)
{
    return (std::uint64_t{c} << 32) | kSingleMark;
}

// The first character goes in the high 32 bits and the second in the low 32 bits, so pairs in
// opposite orders get different keys.
std::uint64_t pairKey(char32_t a, char32_t b)
{
    return (std::uint64_t{a} << 32) | b;
}

// Keeps the candidates that also occur in `list`; both ascending. Galloping search: cheap when
// the list is much longer than the candidates, close to a plain merge when they are alike.
void intersect(std::vector<std::uint32_t>& candidates, const std::vector<std::uint32_t>& list)
{
    // Kept candidates are written back over the front of the same vector, and the tail is erased
    // at the end.
    auto out = candidates.begin();
    auto from = list.begin();
    const auto end = list.end();
    for (const std::uint32_t c : candidates) {
        // The search gallops from the last position with steps of 1, 2, 4 and so on while the
        // probed element is still below the candidate; the answer then lies within the last step.
        std::size_t step = 1;
        auto low = from;
        while (low + static_cast<std::ptrdiff_t>(step) < end && *(low + static_cast<std::ptrdiff_t>(step)) < c) {
            low += static_cast<std::ptrdiff_t>(step);
            step *= 2;
        }
        // The upper bound is one past the probe that stopped the gallop, or the list end, so
        // lower_bound searches only that window.
        const auto high = std::min(end, low + static_cast<std::ptrdiff_t>(step) + 1);
        from = std::lower_bound(low, high, c);
        // Once the list is used up, every remaining candidate is larger than all its elements, so
        // none of them can match.
        if (from == end)
            break;
        if (*from == c)
            *out++ = c;
    }
    candidates.erase(out, candidates.end());
}

}  // namespace

// Example: idx 7 with kind QVOD gives "7|QVOD|" followed by size, hash, actors, title and name,
// each joined by '|'. The field order here sets the reply format.
std::string CatalogueIndex::recordLine(std::int64_t idx, const ResourceFields& f)
{
    std::string line = std::to_string(idx);
    for (const std::string* field : {&f.kind, &f.sizeOrTime, &f.hashOrId, &f.actors, &f.title, &f.name}) {
        line += '|';
        line += *field;
    }
    return line;
}

// The fields are joined with '\n', which gramsOf treats as kFieldBreak, so no character pair is
// indexed across two fields.
std::string CatalogueIndex::haystackOf(const ResourceFields& f)
{
    std::string text = f.title;
    text += '\n';
    text += f.actors;
    text += '\n';
    text += f.name;
    return utf8::foldToUtf8(text);
}

// Every character gives a single key and, unless the next character is a field break, a pair key.
// Sorting and deduplication let addPostings and removePostings touch each list at most once per
// slot.
std::vector<std::uint64_t> CatalogueIndex::gramsOf(std::u32string_view folded)
{
    std::vector<std::uint64_t> grams;
    grams.reserve(folded.size() * 2);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (folded[i] == kFieldBreak)
            continue;
        grams.push_back(singleKey(folded[i]));
        if (i + 1 < folded.size() && folded[i + 1] != kFieldBreak)
            grams.push_back(pairKey(folded[i], folded[i + 1]));
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

std::string_view CatalogueIndex::haystack(std::uint32_t slot) const
{
    // A removed slot has length 0, so it yields an empty view.
    return std::string_view(arena_).substr(textOffset_[slot], textLength_[slot]);
}

void CatalogueIndex::storeHaystack(std::uint32_t slot, const std::string& text)
{
    // New text always goes at the end of the arena; the old text of a replaced slot stays behind
    // as waste until compaction.
    textOffset_[slot] = arena_.size();
    textLength_[slot] = static_cast<std::uint32_t>(text.size());
    arena_ += text;
}

void CatalogueIndex::dropHaystack(std::uint32_t slot)
{
    // Only the byte count of dead text is tracked; the bytes stay in the arena until
    // compactArenaIfWasteful rebuilds it.
    arenaWaste_ += textLength_[slot];
    textLength_[slot] = 0;
    textOffset_[slot] = 0;
}

// Updates and removals leave dead text behind; once it is half the arena, copy the live texts
// into a fresh arena in slot order.
void CatalogueIndex::compactArenaIfWasteful()
{
    // All three tests must fail before compaction runs. With the default threshold of 1 MiB, an
    // arena of 3 MiB holding 1.5 MiB of waste is compacted, while 0.5 MiB of waste is not.
    if (arenaWaste_ == 0 || arenaWaste_ < compactionThreshold_ || arenaWaste_ * 2 < arena_.size())
        return;
    std::string fresh;
    fresh.reserve(arena_.size() - arenaWaste_);
    // Empty slots are walked too; they get the current end as offset and add no bytes.
    for (std::size_t slot = 0; slot < textOffset_.size(); ++slot) {
        const std::string_view text = haystack(static_cast<std::uint32_t>(slot));
        textOffset_[slot] = fresh.size();
        fresh += text;
    }
    arena_ = std::move(fresh);
    arenaWaste_ = 0;
}

void CatalogueIndex::addPostings(std::uint32_t slot)
{
    // The slot's text must already be in the arena, because the grams are derived from it.
    for (const std::uint64_t gram : gramsOf(utf8::decode(haystack(slot)))) {
        PostingList& list = postings_[gram];
        // New slots are the highest numbers, so they take the fast append path; a reused slot is
        // inserted in order to keep the list ascending.
        if (list.empty() || list.back() < slot)
            list.push_back(slot);
        else
            list.insert(std::lower_bound(list.begin(), list.end(), slot), slot);
    }
}

// This reads the slot's current arena text, so it has to run before dropHaystack clears the slot.
void CatalogueIndex::removePostings(std::uint32_t slot)
{
    for (const std::uint64_t gram : gramsOf(utf8::decode(haystack(slot)))) {
        const auto found = postings_.find(gram);
        if (found == postings_.end())
            continue;
        PostingList& list = found->second;
        const auto at = std::lower_bound(list.begin(), list.end(), slot);
        if (at != list.end() && *at == slot)
            list.erase(at);
        // Empty lists are erased so that search treats an unseen gram as a map miss and returns no
        // results at once.
        if (list.empty())
            postings_.erase(found);
    }
}

void CatalogueIndex::put(const StoredResource& resource)
{
    // Folding happens before the lock is taken, so concurrent searches are not held up by it.
    const std::string text = haystackOf(resource.fields);
    std::unique_lock lock(mutex_);
    std::uint32_t slot = 0;
    // Replacing keeps the slot, and so the resource's place in the newest-first order. The old
    // postings are removed while the old text is still readable.
    if (const auto found = slotOfIdx_.find(resource.idx); found != slotOfIdx_.end()) {
        slot = found->second;
        removePostings(slot);
        dropHaystack(slot);
    } else {
        // A new resource is appended as the highest slot, so it ranks newest.
        slot = static_cast<std::uint32_t>(idx_.size());
        idx_.push_back(resource.idx);
        flags_.push_back(0);
        lines_.emplace_back();
        textOffset_.push_back(0);
        textLength_.push_back(0);
        slotOfIdx_.emplace(resource.idx, slot);
    }
    // Flags are rebuilt from scratch, so a kind change between web video and other kinds is
    // reflected.
    flags_[slot] = kLive | (SourceKinds::isCodeOf(resource.fields.kind, KindGroup::WebVideo) ? kWebVideo : 0);
    lines_[slot] = recordLine(resource.idx, resource.fields);
    storeHaystack(slot, text);
    addPostings(slot);
    compactArenaIfWasteful();
}

bool CatalogueIndex::remove(std::int64_t idx)
{
    std::unique_lock lock(mutex_);
    const auto found = slotOfIdx_.find(idx);
    if (found == slotOfIdx_.end())
        return false;
    const std::uint32_t slot = found->second;
    removePostings(slot);
    dropHaystack(slot);
    // The slot stays allocated with zero flags and an empty line. size() counts only live entries
    // through slotOfIdx_.
    flags_[slot] = 0;
    lines_[slot] = std::string();
    slotOfIdx_.erase(found);
    compactArenaIfWasteful();
    return true;
}

void CatalogueIndex::clear()
{
    std::unique_lock lock(mutex_);
    idx_.clear();
    flags_.clear();
    lines_.clear();
    textOffset_.clear();
    textLength_.clear();
    arena_.clear();
    arenaWaste_ = 0;
    slotOfIdx_.clear();
    postings_.clear();
}

std::size_t CatalogueIndex::size() const
{
    std::shared_lock lock(mutex_);
    return slotOfIdx_.size();
}

bool CatalogueIndex::inScope(std::uint32_t slot, Scope scope) const
{
    switch (scope) {
    case Scope::All:
        return true;
    case Scope::PeerToPeer:
        return (flags_[slot] & kWebVideo) == 0;
    case Scope::WebVideo:
        return (flags_[slot] & kWebVideo) != 0;
    }
    return false;
}

CatalogueIndex::Counts CatalogueIndex::search(std::string_view keyword, Scope scope, std::size_t limit,
                                              std::string& out) const
{
    // The keyword is folded with the same folding as the stored texts, which makes the match
    // case-insensitive.
    const std::u32string needle = utf8::fold(utf8::decode(keyword));
    Counts counts;
    // An empty keyword, or one containing a field break, can never match, so the result is zero
    // counts and no output.
    if (needle.empty() || needle.find(kFieldBreak) != std::u32string::npos)
        return counts;
    // The folded needle is re-encoded as UTF-8 so it can be matched byte for byte against the
    // arena texts produced by foldToUtf8.
    std::string needleText;
    for (const char32_t c : needle)
        utf8::appendEncoded(needleText, c);

    std::vector<std::uint64_t> grams;
    // A one-character keyword uses its single key. A longer keyword uses its distinct pairs, so
    // "abca" gives ab, bc and ca.
    if (needle.size() == 1) {
        grams.push_back(singleKey(needle[0]));
    } else {
        for (std::size_t i = 0; i + 1 < needle.size(); ++i)
            grams.push_back(pairKey(needle[i], needle[i + 1]));
        std::sort(grams.begin(), grams.end());
        grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    }

    std::shared_lock lock(mutex_);
    std::vector<const PostingList*> lists;
    for (const std::uint64_t gram : grams) {
        const auto found = postings_.find(gram);
        // A gram that no resource contains means no resource can match.
        if (found == postings_.end())
            return counts;
        lists.push_back(&found->second);
    }
    // Starting from the shortest list keeps the candidate set and the galloping work small.
    std::sort(lists.begin(), lists.end(),
              [](const PostingList* a, const PostingList* b) { return a->size() < b->size(); });

    // One or two characters: the list is exact. Longer: the pairs' lists only narrow it down.
    const bool exact = needle.size() <= 2;
    const PostingList* candidates = lists.front();
    PostingList narrowed;
    if (lists.size() > 1) {
        narrowed = *lists.front();
        // Intersection stops once 16 or fewer candidates remain; from then on the substring test
        // alone decides.
        for (std::size_t k = 1; k < lists.size() && narrowed.size() > 16; ++k)
            intersect(narrowed, *lists[k]);
        candidates = &narrowed;
    }

    // An exact list in scope All needs no per-slot test, so total is the list size and only the
    // shown lines are touched. Reverse slot order gives newest first.
    if (exact && scope == Scope::All) {
        counts.total = candidates->size();
        for (auto it = candidates->rbegin(); it != candidates->rend() && counts.shown < limit; ++it) {
            out += lines_[*it];
            out += "\r\n";
            ++counts.shown;
        }
        return counts;
    }
    // Every candidate is still walked after limit is reached, so that total counts all matches.
    for (auto it = candidates->rbegin(); it != candidates->rend(); ++it) {
        const std::uint32_t slot = *it;
        if (!inScope(slot, scope))
            continue;
        // Keywords of three or more characters need this test because all their pairs can occur in
        // the text without being adjacent; for example, "abc" pairs are present in "ab bc" while
        // "abc" is not.
        if (!exact && haystack(slot).find(needleText) == std::string_view::npos)
            continue;
        ++counts.total;
        if (counts.shown < limit) {
            out += lines_[slot];
            out += "\r\n";
            ++counts.shown;
        }
    }
    return counts;
}

}  // namespace qz::server
