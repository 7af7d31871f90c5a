#pragma once
// A stand-in HTTP server on an ephemeral loopback port that records every request and answers
// as the test scripts it: the raw bytes of a reply (then closing the connection, or keeping it
// for the next request), a connection closed unanswered, or one held open without a word. The
// service's client is pointed at it to see exactly what it sends, on which connection, and to
// meet replies the real service never gives. Connections are served one after the other.
#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct CapturedRequest {
    QByteArray method;
    QByteArray target;
    QByteArray headers;  // header lines as received, without the request line
    QByteArray body;
    int connection = 0;  // which accepted connection carried it, counted from 0

    QByteArray header(const QByteArray& name) const;
};

class ScriptedHttpServer {
public:
    struct Answer {
        enum class Kind { Reply, ReplyAndKeep, Close, Hold, Trickle } kind = Kind::Reply;
        QByteArray bytes;  // the whole HTTP reply, for Kind::Reply, Kind::ReplyAndKeep and Kind::Trickle
    };
    using Script = std::function<Answer(const CapturedRequest&)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return port_; }
    QList<CapturedRequest> requests() const;
    // Connections that the client closed while the server waited for a next request.
    int connectionsClosedByClient() const;

    // An HTTP/1.1 reply with that status, content type and body, closing the connection.
    static Answer reply(int status, const QByteArray& contentType, const QByteArray& body);
    // The same saying "Connection: keep-alive", then reading the next request on the connection.
    static Answer replyAndKeep(int status, const QByteArray& contentType, const QByteArray& body);
    static Answer close() { return {Answer::Kind::Close, {}}; }
    static Answer hold() { return {Answer::Kind::Hold, {}}; }
    // The reply one byte a second, never silent long enough for a per-read time-out; it stops
    // when the client hangs up or the server is dropped.
    static Answer trickle(const QByteArray& bytes) { return {Answer::Kind::Trickle, bytes}; }

private:
    void serveLoop();
    void handle(int connection);
    void trickle(int connection, const QByteArray& bytes);

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<CapturedRequest> requests_;
    std::vector<int> held_;
    int connections_ = 0;
    int closedByClient_ = 0;
};
