#include "ServiceDescriptionReader.h"

#include <QXmlStreamReader>

namespace qz {
namespace {

const QString kWsdlNamespace = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kSoapBindingNamespace = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

bool isWsdl(const QXmlStreamReader& xml, const char* localName)
{
    return xml.namespaceUri() == kWsdlNamespace && xml.name() == QLatin1String(localName);
}

} // namespace

std::optional<QString> ServiceDescriptionReader::portAddress(QByteArrayView document, const QString& serviceName,
                                                             const QString& portName)
{
    QXmlStreamReader xml(document.toByteArray());
    // Depth of the matching <service> and <port> elements while inside them, else -1.
    int depth = 0;
    int serviceDepth = -1;
    int portDepth = -1;
    std::optional<QString> found;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Attributes are read only where they matter: most of a description is messages
            // and bindings, which are passed over.
            if (serviceDepth < 0) {
                if (depth == 2 && isWsdl(xml, "service")
                    && xml.attributes().value(QLatin1String("name")) == serviceName)
                    serviceDepth = depth;
                else if (depth == 2) {
                    xml.skipCurrentElement();
                    --depth;
                }
            } else if (portDepth < 0 && depth == serviceDepth + 1 && isWsdl(xml, "port")
                       && xml.attributes().value(QLatin1String("name")) == portName) {
                portDepth = depth;
            } else if (portDepth >= 0 && depth == portDepth + 1 && !found
                       && xml.namespaceUri() == kSoapBindingNamespace && xml.name() == QLatin1String("address")) {
                found = xml.attributes().value(QLatin1String("location")).toString();
                // Nothing after the address matters; descriptions that put the service first
                // are read no further.
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == portDepth)
                portDepth = -1;
            if (depth == serviceDepth)
                serviceDepth = -1;
            --depth;
        }
    }
    if (!found && xml.hasError())
        return std::nullopt;
    if (found && found->trimmed().isEmpty())
        return std::nullopt;
    return found;
}

} // namespace qz
