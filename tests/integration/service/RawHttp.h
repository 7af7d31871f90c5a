#pragma once
// One HTTP exchange over a plain socket, written and read byte for byte, for tests that must
// see or send exactly what travels.
#include "TestWaits.h"

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

struct RawResponse {
    int status = 0;  // 0: no response at all
    QByteArray headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// Reads one response off `socket`: up to its Content-Length, or until the server closes when it
// gives none, so that a connection the server keeps open can carry the next request. Waits at
// most `timeoutMs` for each read.
inline RawResponse readResponse(QTcpSocket& socket, int timeoutMs = qz::test::kServerWait)
{
    RawResponse response;
    QByteArray data;
    qsizetype wanted = -1;  // whole response size once the header says; -2: none given
    while (wanted < 0 || data.size() < wanted) {
        if (socket.bytesAvailable() == 0
            && (socket.state() != QAbstractSocket::ConnectedState || !socket.waitForReadyRead(timeoutMs)))
            break;
        data += socket.read(wanted < 0 ? socket.bytesAvailable() : wanted - data.size());
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        if (wanted == -1 && headerEnd >= 0) {
            wanted = -2;  // no Content-Length: to the close
            for (const QByteArray& line : data.left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    wanted = headerEnd + 4 + line.mid(15).trimmed().toLongLong();
            }
        }
    }
    const int end = data.indexOf("\r\n\r\n");
    if (!data.startsWith("HTTP/") || end < 0)
        return response;
    const int firstLineEnd = data.indexOf("\r\n");
    const QList<QByteArray> statusLine = data.left(firstLineEnd).split(' ');
    response.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    response.headers = data.mid(firstLineEnd + 2, end - firstLineEnd - 2);
    response.body = data.mid(end + 4);
    return response;
}

// Sends `request` as it stands on a fresh connection and reads one response.
inline RawResponse rawExchange(int port, const QByteArray& request, int timeoutMs = qz::test::kServerWait)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    return readResponse(socket, timeoutMs);
}

inline QByteArray httpGet(const QByteArray& target, const QByteArray& host = "127.0.0.1")
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

inline QByteArray httpPost(const QByteArray& target, const QByteArray& body,
                           const QByteArray& contentType = "text/xml; charset=utf-8", const QByteArray& soapAction = {})
{
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                         + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!soapAction.isEmpty())
        request += "SOAPAction: \"" + soapAction + "\"\r\n";
    return request + "\r\n" + body;
}

// A SOAP 1.1 request envelope around `bodyXml` (which uses the prefix ns for the service).
inline QByteArray soapEnvelope(const QByteArray& bodyXml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns=\"urn:qzServiceIntf-IqzService\"><SOAP-ENV:Body>"
           + bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
