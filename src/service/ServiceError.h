#pragma once
// The one failure of a service call, whatever went wrong: description unreachable or without
// the port, connection refused or timed out, HTTP error, SOAP fault, unreadable reply. Callers
// never tell these apart; the text is for logs and diagnostics tools.
#include <stdexcept>
#include <string>

namespace qz {

class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qz
