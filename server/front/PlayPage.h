#pragma once
// The play pages of the play-page host: /play/qz<code>.php for the eight page codes.
// Peer-to-peer kinds (qvod, bdhd) read s (size), h (hash) and f (file name) and show the
// resource's qvod:// or bdhd:// address; web kinds read vid (video id) and f (video name)
// and offer the site's public player, loaded when the user asks for it. f is form-encoded code
// page 936 text.
#include "front/PageReply.h"

#include <optional>
#include <string>
#include <string_view>

namespace qz::server {

class PlayPage {
public:
    // The page code of a play-page path ("/play/qzyouku.php" → "youku"), or nothing.
    static std::optional<std::string> pageCodeOf(std::string_view path);

    // The page for a request target whose path names `pageCode`.
    static PageReply render(std::string_view pageCode, std::string_view target);

    // The site's public embed address for a web kind's video id, or empty for other codes.
    static std::string embedAddress(std::string_view pageCode, std::string_view videoId);
};

}  // namespace qz::server
