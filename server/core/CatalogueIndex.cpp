#include "core/CatalogueIndex.h"

#include <algorithm>
#include <mutex>

#include "core/Utf8Text.h"

namespace qz::server {
namespace {

constexpr char32_t kFieldBreak = U'\n';  // never part of a keyword, so no match spans two fields
constexpr std::uint64_t kSingleMark = 0xFFFFFFFFu;

std::uint64_t singleKey(char32_t c)
{
    return (std::uint64_t{c} << 32) | kSingleMark;
}

std::uint64_t pairKey(char32_t a, char32_t b)
{
    return (std::uint64_t{a} << 32) | b;
}

// Keeps the candidates that also occur in `list`; both ascending.
void intersect(std::vector<std::uint32_t>& candidates, const std::vector<std::uint32_t>& list)
{
    auto out = candidates.begin();
    auto from = list.begin();
    for (const std::uint32_t c : candidates) {
        from = std::lower_bound(from, list.end(), c);
        if (from == list.end())
            break;
        if (*from == c)
            *out++ = c;
    }
    candidates.erase(out, candidates.end());
}

}  // namespace

std::string CatalogueIndex::recordLine(std::int64_t idx, const ResourceFields& f)
{
    std::string line = std::to_string(idx);
    for (const std::string* field : {&f.kind, &f.sizeOrTime, &f.hashOrId, &f.actors, &f.title, &f.name}) {
        line += '|';
        line += *field;
    }
    return line;
}

std::string CatalogueIndex::haystackOf(const ResourceFields& f)
{
    std::string text = f.title;
    text += '\n';
    text += f.actors;
    text += '\n';
    text += f.name;
    return utf8::foldToUtf8(text);
}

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

void CatalogueIndex::addPostings(std::uint32_t slot)
{
    for (const std::uint64_t gram : gramsOf(utf8::decode(slots_[slot].haystack))) {
        PostingList& list = postings_[gram];
        if (list.empty() || list.back() < slot)
            list.push_back(slot);
        else
            list.insert(std::lower_bound(list.begin(), list.end(), slot), slot);
    }
}

void CatalogueIndex::removePostings(std::uint32_t slot)
{
    for (const std::uint64_t gram : gramsOf(utf8::decode(slots_[slot].haystack))) {
        const auto found = postings_.find(gram);
        if (found == postings_.end())
            continue;
        PostingList& list = found->second;
        const auto at = std::lower_bound(list.begin(), list.end(), slot);
        if (at != list.end() && *at == slot)
            list.erase(at);
        if (list.empty())
            postings_.erase(found);
    }
}

void CatalogueIndex::put(const StoredResource& resource)
{
    std::unique_lock lock(mutex_);
    std::uint32_t slot = 0;
    if (const auto found = slotOfIdx_.find(resource.idx); found != slotOfIdx_.end()) {
        slot = found->second;
        removePostings(slot);
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slotOfIdx_.emplace(resource.idx, slot);
    }
    Slot& s = slots_[slot];
    s.idx = resource.idx;
    s.live = true;
    s.webVideo = SourceKinds::isCodeOf(resource.fields.kind, KindGroup::WebVideo);
    s.line = recordLine(resource.idx, resource.fields);
    s.haystack = haystackOf(resource.fields);
    addPostings(slot);
}

bool CatalogueIndex::remove(std::int64_t idx)
{
    std::unique_lock lock(mutex_);
    const auto found = slotOfIdx_.find(idx);
    if (found == slotOfIdx_.end())
        return false;
    const std::uint32_t slot = found->second;
    removePostings(slot);
    slots_[slot] = Slot{};  // the slot stays empty so that later slots keep their order
    slotOfIdx_.erase(found);
    return true;
}

void CatalogueIndex::clear()
{
    std::unique_lock lock(mutex_);
    slots_.clear();
    slotOfIdx_.clear();
    postings_.clear();
}

std::size_t CatalogueIndex::size() const
{
    std::shared_lock lock(mutex_);
    return slotOfIdx_.size();
}

bool CatalogueIndex::inScope(const Slot& slot, Scope scope) const
{
    switch (scope) {
    case Scope::All:
        return true;
    case Scope::PeerToPeer:
        return !slot.webVideo;
    case Scope::WebVideo:
        return slot.webVideo;
    }
    return false;
}

CatalogueIndex::Counts CatalogueIndex::search(std::string_view keyword, Scope scope, std::size_t limit,
                                              std::string& out) const
{
    const std::u32string needle = utf8::fold(utf8::decode(keyword));
    Counts counts;
    if (needle.empty() || needle.find(kFieldBreak) != std::u32string::npos)
        return counts;
    std::string needleText;
    for (const char32_t c : needle)
        utf8::appendEncoded(needleText, c);

    std::vector<std::uint64_t> grams;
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
        if (found == postings_.end())
            return counts;
        lists.push_back(&found->second);
    }
    std::sort(lists.begin(), lists.end(), [](const PostingList* a, const PostingList* b) { return a->size() < b->size(); });

    // One or two characters: the list is exact. Longer: the pairs' lists only narrow it down.
    const bool exact = needle.size() <= 2;
    const PostingList* candidates = lists.front();
    PostingList narrowed;
    if (lists.size() > 1) {
        narrowed = *lists.front();
        for (std::size_t k = 1; k < lists.size() && narrowed.size() > 16; ++k)
            intersect(narrowed, *lists[k]);
        candidates = &narrowed;
    }

    if (exact && scope == Scope::All) {
        counts.total = candidates->size();
        for (auto it = candidates->rbegin(); it != candidates->rend() && counts.shown < limit; ++it) {
            out += slots_[*it].line;
            out += "\r\n";
            ++counts.shown;
        }
        return counts;
    }
    for (auto it = candidates->rbegin(); it != candidates->rend(); ++it) {
        const Slot& slot = slots_[*it];
        if (!inScope(slot, scope))
            continue;
        if (!exact && slot.haystack.find(needleText) == std::string::npos)
            continue;
        ++counts.total;
        if (counts.shown < limit) {
            out += slot.line;
            out += "\r\n";
            ++counts.shown;
        }
    }
    return counts;
}

}  // namespace qz::server
