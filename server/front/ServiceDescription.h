#pragma once
// The WSDL 1.1 document of IqzService: service "IqzServiceservice", port "IqzServicePort",
// rpc/encoded binding with one soapAction per operation, built from the operation table.
// Only the port's address differs between requests, so the rest is rendered once. The service
// element comes first (WSDL allows any order), so that clients find the address early.
#include <string>
#include <string_view>

namespace qz::server {

class ServiceDescription {
public:
    ServiceDescription();

    // The document with `endpointAddress` as the port's soap:address (escaped here).
    std::string render(std::string_view endpointAddress) const;

private:
    std::string head_;  // everything before the address
    std::string tail_;  // everything after it
};

}  // namespace qz::server
