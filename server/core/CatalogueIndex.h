#pragma once
// The catalogue in memory for searching: per resource its reply line and a case-folded text
// of title, actors and name, plus an inverted index from every character and every pair of
// adjacent characters to the resources that contain it. A keyword of one or two characters
// is answered from one posting list; a longer one from the intersection of its pairs' lists,
// confirmed by a substring test. Kept in step with the storage by the service's writes.
// Many searches run at once; writes take the index exclusively.
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/SourceKinds.h"
#include "storage/Storage.h"

namespace qz::server {

class CatalogueIndex {
public:
    enum class Scope { All, PeerToPeer, WebVideo };

    struct Counts {
        std::size_t total = 0;  // every match
        std::size_t shown = 0;  // lines written
    };

    // Dead text left by updates and removals is dropped once it is at least this large and
    // half the arena.
    explicit CatalogueIndex(std::size_t compactionThreshold = std::size_t{1} << 20)
        : compactionThreshold_(compactionThreshold)
    {
    }

    // Adds the resource, or replaces the entry with the same number.
    void put(const StoredResource& resource);
    bool remove(std::int64_t idx);
    void clear();
    std::size_t size() const;

    // Case-insensitive substring search in title, actors and name. Appends the record lines of
    // at most `limit` matches, newest first, each followed by CR LF, to `out`.
    Counts search(std::string_view keyword, Scope scope, std::size_t limit, std::string& out) const;

    // "idx|playertype|filesize-or-dytime|filehash-or-fileid|dyzhuyan|dytitle|filename-or-filetitle"
    static std::string recordLine(std::int64_t idx, const ResourceFields& fields);

private:
    using PostingList = std::vector<std::uint32_t>;  // slot numbers, ascending

    static constexpr std::uint8_t kLive = 1, kWebVideo = 2;

    static std::string haystackOf(const ResourceFields& fields);
    static std::vector<std::uint64_t> gramsOf(std::u32string_view folded);
    std::string_view haystack(std::uint32_t slot) const;
    void storeHaystack(std::uint32_t slot, const std::string& text);
    void dropHaystack(std::uint32_t slot);
    void compactArenaIfWasteful();
    void addPostings(std::uint32_t slot);
    void removePostings(std::uint32_t slot);
    bool inScope(std::uint32_t slot, Scope scope) const;

    mutable std::shared_mutex mutex_;
    // Per slot, in publishing order; a removed resource leaves its slot empty so that the order
    // of the others stays. The folded texts sit end to end in one arena, so that checking many
    // candidates reads memory in order rather than chasing a pointer per resource.
    std::vector<std::int64_t> idx_;
    std::vector<std::uint8_t> flags_;
    std::vector<std::string> lines_;
    std::vector<std::uint64_t> textOffset_;
    std::vector<std::uint32_t> textLength_;
    std::string arena_;
    std::size_t arenaWaste_ = 0;
    std::size_t compactionThreshold_;
    std::unordered_map<std::int64_t, std::uint32_t> slotOfIdx_;
    std::unordered_map<std::uint64_t, PostingList> postings_;
};

}  // namespace qz::server
