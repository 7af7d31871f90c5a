#include "ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Reads until the header is complete and then Content-Length bytes of body (or a 5 s silence).
bool readRequest(int connection, QByteArray& data, int& headerEnd)
{
    headerEnd = -1;
    qsizetype wanted = -1;
    char buffer[4096];
    while (wanted < 0 || data.size() < wanted) {
        pollfd p{connection, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return headerEnd >= 0;
        data.append(buffer, n);
        if (headerEnd < 0) {
            headerEnd = int(data.indexOf("\r\n\r\n"));
            if (headerEnd >= 0) {
                qsizetype length = 0;
                for (const QByteArray& line : data.left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                wanted = headerEnd + 4 + length;
            }
        }
    }
    return true;
}

} // namespace

QByteArray CapturedRequest::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("scripted server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serveLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    stopping_ = true;
    thread_.join();
    for (int connection : held_)
        ::close(connection);
    ::close(listener_);
}

QList<CapturedRequest> ScriptedHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

ScriptedHttpServer::Answer ScriptedHttpServer::reply(int status, const QByteArray& contentType,
                                                     const QByteArray& body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\nContent-Type: " + contentType
                       + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                       + body;
    return {Answer::Kind::Reply, bytes};
}

void ScriptedHttpServer::serveLoop()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0)
            handle(connection);
    }
}

void ScriptedHttpServer::handle(int connection)
{
    QByteArray data;
    int headerEnd = -1;
    if (!readRequest(connection, data, headerEnd) || headerEnd < 0) {
        ::close(connection);
        return;
    }
    CapturedRequest request;
    const int lineEnd = int(data.indexOf("\r\n"));
    const QList<QByteArray> requestLine = data.left(lineEnd).split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.headers = data.mid(lineEnd + 2, headerEnd - lineEnd - 2);
    request.body = data.mid(headerEnd + 4);
    {
        std::lock_guard lock(mutex_);
        requests_.append(request);
    }
    const Answer answer = script_(request);
    switch (answer.kind) {
    case Answer::Kind::Reply:
        send(connection, answer.bytes.constData(), size_t(answer.bytes.size()), MSG_NOSIGNAL);
        ::close(connection);
        break;
    case Answer::Kind::Close:
        ::close(connection);
        break;
    case Answer::Kind::Hold: {
        std::lock_guard lock(mutex_);
        held_.push_back(connection);
        break;
    }
    }
}
