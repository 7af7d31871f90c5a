/*
 * Assembles the WSDL text once, in the constructor, from the iqz operation table. It keeps the
 * text as two strings split at the value of the port's soap:address location, and render joins
 * them around the escaped endpoint address for each request. Each helper emits one top-level
 * section (messages, portType or binding), looping over the same operation list in the same order.
 */
#include "front/ServiceDescription.h"

#include "IqzContract.h"
#include "front/HtmlText.h"

namespace qz::server {
namespace {

constexpr std::string_view kEncodingStyle = "http://schemas.xmlsoap.org/soap/encoding/";

// Turns the contract's string_view constants into std::string so they can join the + chains below.
std::string str(std::string_view v)
{
    return std::string(v);
}

// Integer parameters map to xs:int and every other parameter type to xs:string.
std::string partType(iqz::ParamType type)
{
    return type == iqz::ParamType::Integer ? "xs:int" : "xs:string";
}

std::string messages()
{
    std::string out;
    // Each operation gets a <name>Request message with one part per parameter, and a
    // <name>Response message whose single part, return, is a string.
    for (const iqz::Operation& op : iqz::operations()) {
        out += "  <message name=\"" + str(op.name) + "Request\">\n";
        for (const iqz::Param& p : op.params)
            out += "    <part name=\"" + str(p.name) + "\" type=\"" + partType(p.type) + "\"/>\n";
        out += "  </message>\n";
        out += "  <message name=\"" + str(op.name) + "Response\">\n";
        out += "    <part name=\"return\" type=\"xs:string\"/>\n";
        out += "  </message>\n";
    }
    return out;
}

std::string portType()
{
    std::string out = "  <portType name=\"" + str(iqz::kPortTypeName) + "\">\n";
    for (const iqz::Operation& op : iqz::operations()) {
        out += "    <operation name=\"" + str(op.name) + "\">\n";
        out += "      <input message=\"tns:" + str(op.name) + "Request\"/>\n";
        out += "      <output message=\"tns:" + str(op.name) + "Response\"/>\n";
        out += "    </operation>\n";
    }
    out += "  </portType>\n";
    return out;
}

std::string encodedBody()
{
    return "<soap:body use=\"encoded\" encodingStyle=\"" + str(kEncodingStyle) + "\" namespace=\""
           + str(iqz::kNamespace) + "\"/>";
}

std::string binding()
{
    std::string out = "  <binding name=\"" + str(iqz::kBindingName) + "\" type=\"tns:" + str(iqz::kPortTypeName)
                      + "\">\n";
    out += "    <soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
    for (const iqz::Operation& op : iqz::operations()) {
        out += "    <operation name=\"" + str(op.name) + "\">\n";
        // Each operation's soapAction comes from iqz::soapAction of its name.
        out += "      <soap:operation soapAction=\"" + iqz::soapAction(op.name) + "\" style=\"rpc\"/>\n";
        out += "      <input>" + encodedBody() + "</input>\n";
        out += "      <output>" + encodedBody() + "</output>\n";
        out += "    </operation>\n";
    }
    out += "  </binding>\n";
    return out;
}

}  // namespace

ServiceDescription::ServiceDescription()
{
    // WSDL 1.1 lets the top-level elements come in any order. The service comes first so that a
    // client, which needs only the port's address, can stop reading there.
    head_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\""
            " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""
            " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
            " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\""
            " xmlns:tns=\""
            + str(iqz::kNamespace)
            + "\""
              " name=\""
            + str(iqz::kServiceName)
            + "\""
              " targetNamespace=\""
            + str(iqz::kNamespace) + "\">\n";
    head_ += "  <service name=\"" + str(iqz::kServiceName) + "\">\n";
    head_ += "    <port name=\"" + str(iqz::kPortName) + "\" binding=\"tns:" + str(iqz::kBindingName) + "\">\n";
    // head_ ends inside the open quote of location and tail_ starts by closing it, so render must
    // insert only text that is safe inside an attribute.
    head_ += "      <soap:address location=\"";
    tail_ = "\"/>\n"
            "    </port>\n"
            "  </service>\n";
    tail_ += messages();
    tail_ += portType();
    tail_ += binding();
    tail_ += "</definitions>\n";
}

std::string ServiceDescription::render(std::string_view endpointAddress) const
{
    // escapeMarkup turns & < > " ' into character references, so any address text stays inside the
    // location attribute.
    return head_ + escapeMarkup(endpointAddress) + tail_;
}

}  // namespace qz::server
