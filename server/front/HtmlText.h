#pragma once
// Escaping outside values for HTML and XML text and attributes.
#include <string>
#include <string_view>

namespace qz::server {

// & < > " ' as character references; valid for element text and quoted attributes alike.
std::string escapeMarkup(std::string_view text);

}  // namespace qz::server
