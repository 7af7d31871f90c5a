/*
 * Streams a WSDL document through QXmlStreamReader and counts element depth. It remembers the
 * depth of a matching service and of a matching port inside it. A soap:address is taken only as a
 * direct child of the named port, which is a direct child of the named service under the root
 * element. Reading stops at the first such address. addData reports whether the outcome is
 * settled, so a caller can stop feeding.
 */
#include "ServiceDescriptionReader.h"

namespace qz {
namespace {

const QString kWsdlNamespace = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kSoapBindingNamespace = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

bool isWsdl(const QXmlStreamReader& xml, const char* localName)
{
    // Namespace URI plus local name, so any prefix bound to the WSDL namespace matches.
    return xml.namespaceUri() == kWsdlNamespace && xml.name() == QLatin1String(localName);
}

}  // namespace

ServiceDescriptionReader::ServiceDescriptionReader(QString serviceName, QString portName)
    : serviceName_(std::move(serviceName)), portName_(std::move(portName))
{
}

bool ServiceDescriptionReader::addData(QByteArrayView piece)
{
    // After settling, later data is not even handed to the XML reader.
    if (settled_)
        return true;
    xml_.addData(piece.toByteArray());
    readAvailable();
    return settled_;
}

void ServiceDescriptionReader::readAvailable()
{
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth_;
            // Attributes are read only where they matter: most of a description is messages and
            // bindings, which are passed over.
            if (serviceDepth_ < 0) {
                // Depth 2 is a direct child of the root element; a service of the same name nested
                // deeper is never taken.
                if (depth_ == 2 && isWsdl(xml_, "service")
                    && xml_.attributes().value(QLatin1String("name")) == serviceName_)
                    serviceDepth_ = depth_;
            } else if (portDepth_ < 0 && depth_ == serviceDepth_ + 1 && isWsdl(xml_, "port")
                       && xml_.attributes().value(QLatin1String("name")) == portName_) {
                portDepth_ = depth_;
            } else if (portDepth_ >= 0 && depth_ == portDepth_ + 1 && xml_.namespaceUri() == kSoapBindingNamespace
                       && xml_.name() == QLatin1String("address")) {
                // Nothing after the address matters.
                found_ = xml_.attributes().value(QLatin1String("location")).toString();
                settled_ = true;
                return;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Leaving the matched port or service resets its depth, so a later sibling of the same
            // name can still match when the first had no address.
            if (depth_ == portDepth_)
                portDepth_ = -1;
            if (depth_ == serviceDepth_)
                serviceDepth_ = -1;
            --depth_;
        }
    }
    // Out of data mid-document: wait for the next piece. Any other error, or the document's
    // end, settles it without an address.
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return;
    // Reached on a read error other than running out of data, or at the document's end without an
    // address: found_ stays empty.
    settled_ = true;
}

std::optional<QString> ServiceDescriptionReader::address() const
{
    // An empty or blank location counts as no address.
    if (!found_ || found_->trimmed().isEmpty())
        return std::nullopt;
    return found_;
}

std::optional<QString> ServiceDescriptionReader::portAddress(QByteArrayView document, const QString& serviceName,
                                                             const QString& portName)
{
    ServiceDescriptionReader reader(serviceName, portName);
    // One piece holding the whole document: if it ends before the address, the reader settles
    // without one.
    reader.addData(document);
    return reader.address();
}

}  // namespace qz
