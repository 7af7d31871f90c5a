/*
 * Serves scripted HTTP answers on a loopback port chosen by the system. The constructor binds and
 * listens, then starts one thread that runs serveLoop. serveLoop accepts connections and handles
 * each to its end before accepting the next. handle() parses each request with readRequest,
 * records it under the mutex and asks the script for an Answer. The Answer's kind decides whether
 * to reply and keep reading, reply and close, close, trickle bytes or hold the socket open. The
 * destructor sets stopping_, joins the thread, then closes held connections and the listener.
 */
#include "ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Takes one request off the front of `data`, reading more as needed: the header, then
// Content-Length bytes of body. Fails on a 5 s silence; `closed` tells a client that hung up
// before sending anything.
bool readRequest(int connection, QByteArray& data, QByteArray& request, int& headerEnd, bool& closed)
{
    // The outputs are reset on every call; headerEnd stays -1 until the blank line ending the
    // header has arrived.
    headerEnd = -1;
    closed = false;
    // The total size of header plus body, -1 until the header is complete. A header ending at 40
    // with Content-Length: 10 gives 40 + 4 + 10 = 54.
    qsizetype wanted = -1;
    char buffer[4096];
    for (;;) {
        if (headerEnd < 0) {
            headerEnd = int(data.indexOf("\r\n\r\n"));
            if (headerEnd >= 0) {
                qsizetype length = 0;
                for (const QByteArray& line : data.left(headerEnd).split('\n')) {
                    // The match ignores case and 15 is the length of "content-length:". If there
                    // are several, the last one wins; with none the body length is 0.
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                wanted = headerEnd + 4 + length;
            }
        }
        // Bytes past this request stay in data, so the next call on the same connection starts
        // from them.
        if (wanted >= 0 && data.size() >= wanted) {
            request = data.left(wanted);
            data.remove(0, wanted);
            return true;
        }
        pollfd p{connection, POLLIN, 0};
        // A 5000 ms silence or a poll error ends the read without a request.
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        // When the peer ends or recv fails, closed is set only if nothing was buffered. Once the
        // header is complete, whatever has arrived counts as the request, even if shorter than its
        // Content-Length.
        if (n <= 0) {
            closed = data.isEmpty();
            if (headerEnd < 0)
                return false;
            request = data;
            data.clear();
            return true;
        }
        data.append(buffer, n);
    }
}

// Every reply states its Content-Length, so a client knows where the body ends whether the
// connection stays open or not.
QByteArray replyBytes(int status, const QByteArray& contentType, const QByteArray& body, const QByteArray& connection)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: " + connection + "\r\n\r\n"
           + body;
}

}  // namespace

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
    // The zeroed address leaves the port at 0, so bind lets the system pick one, and getsockname
    // reads back the one chosen.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("scripted server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serveLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // serveLoop sees stopping_ within one 50 ms poll and trickle within one nap. Joining first
    // means the thread is finished before the descriptors it may use are closed.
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

int ScriptedHttpServer::connectionsClosedByClient() const
{
    std::lock_guard lock(mutex_);
    return closedByClient_;
}

ScriptedHttpServer::Answer ScriptedHttpServer::reply(int status, const QByteArray& contentType, const QByteArray& body)
{
    return {Answer::Kind::Reply, replyBytes(status, contentType, body, "close")};
}

ScriptedHttpServer::Answer ScriptedHttpServer::replyAndKeep(int status, const QByteArray& contentType,
                                                            const QByteArray& body)
{
    return {Answer::Kind::ReplyAndKeep, replyBytes(status, contentType, body, "keep-alive")};
}

void ScriptedHttpServer::trickle(int connection, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size() && !stopping_; ++at) {
        if (send(connection, bytes.constData() + at, 1, MSG_NOSIGNAL) != 1)
            return;
        // A second between bytes, in short naps so that dropping the server is not held up.
        for (int nap = 0; nap < 20 && !stopping_; ++nap) {
            pollfd p{connection, POLLIN, 0};
            char probe;
            // MSG_PEEK with MSG_DONTWAIT leaves any client bytes unread. A readable socket whose
            // peek returns 0 or less means the client ended, so trickling stops there.
            if (poll(&p, 1, 50) > 0 && recv(connection, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
                return;  // the client hung up
        }
    }
}

void ScriptedHttpServer::serveLoop()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The short poll is what lets the loop notice stopping_ when no client connects.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0)
            handle(connection);
    }
}

void ScriptedHttpServer::handle(int connection)
{
    // Numbers connections from 0 in accept order. Each captured request carries it, so a test can
    // tell which requests shared a connection.
    const int number = connections_++;
    QByteArray data;
    for (;;) {
        QByteArray raw;
        int headerEnd = -1;
        bool closed = false;
        if (!readRequest(connection, data, raw, headerEnd, closed) || headerEnd < 0) {
            if (closed) {
                std::lock_guard lock(mutex_);
                ++closedByClient_;
            }
            ::close(connection);
            return;
        }
        CapturedRequest request;
        const int lineEnd = int(raw.indexOf("\r\n"));
        const QList<QByteArray> requestLine = raw.left(lineEnd).split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        request.headers = raw.mid(lineEnd + 2, headerEnd - lineEnd - 2);
        request.body = raw.mid(headerEnd + 4);
        request.connection = number;
        {
            std::lock_guard lock(mutex_);
            // The request is recorded before the script runs, so requests() shows it whatever the
            // answer does with the connection.
            requests_.append(request);
        }
        const Answer answer = script_(request);
        switch (answer.kind) {
        case Answer::Kind::ReplyAndKeep:
            send(connection, answer.bytes.constData(), size_t(answer.bytes.size()), MSG_NOSIGNAL);
            // Goes back to reading on the same connection, starting from any bytes already
            // buffered in data.
            continue;
        case Answer::Kind::Reply: {
            // Corked, the reply's end and the close leave together: the client sees the
            // connection closed as soon as it has the reply, whatever the reply said.
            const int on = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
            send(connection, answer.bytes.constData(), size_t(answer.bytes.size()), MSG_NOSIGNAL);
            ::close(connection);
            return;
        }
        case Answer::Kind::Close:
            ::close(connection);
            return;
        case Answer::Kind::Trickle:
            trickle(connection, answer.bytes);
            ::close(connection);
            return;
        // The connection stays open with no reply until the destructor closes it. handle returns
        // so serveLoop can accept the next connection.
        case Answer::Kind::Hold: {
            std::lock_guard lock(mutex_);
            held_.push_back(connection);
            return;
        }
        }
    }
}
