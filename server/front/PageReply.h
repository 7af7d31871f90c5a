#pragma once
// One answer of the front's web side: status, content type and body.
#include <string>

namespace qz::server {

struct PageReply {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

}  // namespace qz::server
