#pragma once
// Reads a WSDL 1.1 service description for the address of one port of one service.
//
// The document may come in pieces as it arrives: reading stops at the address, so that the
// rest of a description that names its service early is never parsed.
#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

namespace qz {

class ServiceDescriptionReader {
public:
    // Names compare exactly.
    ServiceDescriptionReader(QString serviceName, QString portName);

    // Reads the next piece of the document. True once the outcome is settled (the address is
    // found, or the document cannot be read); later pieces are then ignored.
    bool addData(QByteArrayView piece);
    bool settled() const { return settled_; }

    // The soap:address location of the port, or nothing when the document given so far is not
    // readable XML up to that address or has no such service, port or address.
    std::optional<QString> address() const;

    // The same for a whole document at once.
    static std::optional<QString> portAddress(QByteArrayView document, const QString& serviceName,
                                              const QString& portName);

private:
    void readAvailable();

    QString serviceName_;
    QString portName_;
    QXmlStreamReader xml_;
    // Depth of the matching <service> and <port> elements while inside them, else -1.
    int depth_ = 0;
    int serviceDepth_ = -1;
    int portDepth_ = -1;
    std::optional<QString> found_;
    bool settled_ = false;
};

}  // namespace qz
