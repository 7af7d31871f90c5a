#pragma once
// A stand-in HTTP server on an ephemeral loopback port that records every request and answers
// as the test scripts it: the raw bytes of a reply, a connection closed unanswered, or one held
// open without a word. The service's client is pointed at it to see exactly what it sends and
// to meet replies the real service never gives.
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

    QByteArray header(const QByteArray& name) const;
};

class ScriptedHttpServer {
public:
    struct Answer {
        enum class Kind { Reply, Close, Hold } kind = Kind::Reply;
        QByteArray bytes;  // the whole HTTP reply, for Kind::Reply
    };
    using Script = std::function<Answer(const CapturedRequest&)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return port_; }
    QList<CapturedRequest> requests() const;

    // An HTTP/1.1 reply with that status, content type and body, closing the connection.
    static Answer reply(int status, const QByteArray& contentType, const QByteArray& body);
    static Answer close() { return {Answer::Kind::Close, {}}; }
    static Answer hold() { return {Answer::Kind::Hold, {}}; }

private:
    void serveLoop();
    void handle(int connection);

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<CapturedRequest> requests_;
    std::vector<int> held_;
};
