#pragma once
// The wire contract of IqzService beside its soapcpp2 declaration (IqzService.h): names and
// addresses both ends agree on, and the operation table that the service description, qzcall and
// the generic call path are built from. A test checks this table against the declaration.
#include <string_view>
#include <vector>

namespace qz::iqz {

inline constexpr std::string_view kNamespace = "urn:qzServiceIntf-IqzService";
inline constexpr std::string_view kServiceName = "IqzServiceservice";
inline constexpr std::string_view kPortName = "IqzServicePort";
inline constexpr std::string_view kPortTypeName = "IqzService";
inline constexpr std::string_view kBindingName = "IqzServicebinding";
inline constexpr std::string_view kDescriptionPath = "/qzService.dll/wsdl/IqzService";
inline constexpr std::string_view kEndpointPath = "/qzService.dll/soap/IqzService";

enum class ParamType { Text, Integer };

struct Param {
    std::string_view name;
    ParamType type = ParamType::Text;
};

struct Operation {
    std::string_view name;
    std::vector<Param> params;
};

// All operations in declaration order.
const std::vector<Operation>& operations();

// The operation of that exact name (letter case matters), or nullptr.
const Operation* findOperation(std::string_view name);

// "urn:qzServiceIntf-IqzService#" + operation name.
std::string soapAction(std::string_view operation);

}  // namespace qz::iqz
