#pragma once
// Reads a WSDL 1.1 service description for the address of one port of one service.
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qz {

class ServiceDescriptionReader {
public:
    // The soap:address location of port `portName` of service `serviceName`, or nothing when
    // the document is not readable XML up to that address or has no such service, port or
    // address. Reading stops at the address. Names compare exactly.
    static std::optional<QString> portAddress(QByteArrayView document, const QString& serviceName,
                                              const QString& portName);
};

} // namespace qz
