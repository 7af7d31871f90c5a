#pragma once
// The fixed web pages of the service host (banner, chat, cloud films, photo wall, live TV,
// promoter page) and of the maker's sites that a default build points at this host (home page
// "/", film live page "/Plus/Live/"), compiled into the program as Qt resources and read once.
#include <map>
#include <string>
#include <string_view>

namespace qz::server {

class StaticPages {
public:
    StaticPages();

    // The page served at `path` ("/tv.html"), or nullptr.
    const std::string* find(std::string_view path) const;

    // The paths served, for logging and tests.
    static const char* const* pagePaths();

private:
    std::map<std::string, std::string, std::less<>> pages_;
};

}  // namespace qz::server
