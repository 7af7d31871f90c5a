#include "front/ServiceFront.h"

#include "IqzContract.h"
#include "front/PageReply.h"
#include "front/PlayPage.h"
#include "front/QueryString.h"
#include "front/RequestRecord.h"
#include "front/ServiceDescription.h"
#include "front/SoapDispatcher.h"
#include "front/StaticPages.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qz::server {
namespace {

using Clock = std::chrono::steady_clock;

// How often the accept loop, and a worker waiting on a kept connection, look at the stop flag.
constexpr int kAcceptPollMicroseconds = 200000;
// Deepest XML nesting a call needs: Envelope, Body, operation, parameter, plus slack.
constexpr unsigned kMaxXmlDepth = 32;

struct Accepted {
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    std::string peer;
};

std::string methodName(int status)
{
    switch (status) {
    case SOAP_POST:
        return "POST";
    case SOAP_GET:
        return "GET";
    case SOAP_PUT:
        return "PUT";
    case SOAP_PATCH:
        return "PATCH";
    case SOAP_DEL:
        return "DELETE";
    case SOAP_HEAD:
        return "HEAD";
    case SOAP_OPTIONS:
        return "OPTIONS";
    case SOAP_CONNECT:
        return "CONNECT";
    default:
        return "-";
    }
}

// The numeric address of a connected peer; IPv4 clients of an IPv6 socket read as IPv4.
std::string peerAddress(const struct soap* master)
{
    char host[NI_MAXHOST] = {};
    if (getnameinfo(&master->peer.addr, socklen_t(master->peerlen), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    std::string text(host);
    constexpr std::string_view kMapped = "::ffff:";
    if (text.rfind(kMapped, 0) == 0 && text.find('.') != std::string::npos)
        text.erase(0, kMapped.size());
    return text;
}

// A Host header fit to be written into an address: a name or an address literal, with a port.
bool isUsableHost(std::string_view host)
{
    if (host.empty() || host.size() > 255)
        return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string trimTrailingSlashes(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

// A request path is the client's text: control characters in it would split a log line or drive
// the terminal and the journal's viewer, so each becomes '?'.
std::string loggable(std::string text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return text;
}

}  // namespace

struct ServiceFront::Impl {
    struct Worker {
        Impl* impl = nullptr;
        struct soap* context = nullptr;
        RequestRecord record;
        std::unique_ptr<SoapDispatcher> dispatcher;
        std::thread thread;
        // The request body ends where its Content-Length says, not when the client hangs up.
        bool bodyBounded = false;
        ULONG64 bodyRemaining = 0;
        // Further requests the connection may carry after the one being served.
        int requestsAfterThis = 0;
    };

    Impl(ServiceOperations* ops, FrontSettings s) : operations(ops), settings(std::move(s)) {}

    ServiceOperations* operations = nullptr;
    FrontSettings settings;
    ServiceDescription description;
    StaticPages pages;
    struct soap* master = nullptr;
    int boundPort = 0;
    std::atomic<bool> stopRequested{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "stop() is called from signal handlers");

    int (*defaultParse)(struct soap*) = nullptr;
    int (*defaultParseHeader)(struct soap*, const char*, const char*) = nullptr;
    int (*defaultResponse)(struct soap*, int, ULONG64) = nullptr;
    size_t (*defaultRecv)(struct soap*, char*, size_t) = nullptr;

    std::vector<std::unique_ptr<Worker>> workers;
    std::mutex queueMutex;
    std::condition_variable queueNotEmpty;
    std::condition_variable queueNotFull;
    std::deque<Accepted> queue;
    bool queueClosed = false;

    void configureMaster();
    void startWorkers();
    void stopWorkers();
    void acceptLoop();
    bool enqueue(Accepted accepted);
    bool dequeue(Accepted& accepted);
    void workerLoop(Worker& worker);
    void serveConnection(Worker& worker, const Accepted& accepted);
    bool serveRequest(Worker& worker, const std::string& peer);
    bool awaitNextRequest(SOAP_SOCKET socket, Clock::time_point keptUntil) const;
    static void answerFailure(struct soap* context, int error);
    static int sendPage(struct soap* context, const PageReply& reply);
    PageReply answerGet(const RequestRecord& record) const;
    std::string endpointAddress(const RequestRecord& record) const;
    void logRequest(const RequestRecord& record, Clock::time_point started) const;

    static Worker& workerOf(struct soap* context) { return *static_cast<Worker*>(context->user); }
    static int onParse(struct soap* context);
    static int onParseHeader(struct soap* context, const char* key, const char* value);
    static int onResponse(struct soap* context, int status, ULONG64 count);
    static int onGet(struct soap* context);
    static size_t onRecv(struct soap* context, char* buffer, size_t length);
    static int onOtherMethod(struct soap* context);
};

// ---- hooks called by gSOAP on a worker's context --------------------------------------------

int ServiceFront::Impl::onParse(struct soap* context)
{
    Worker& worker = workerOf(context);
    const int rc = worker.impl->defaultParse(context);
    worker.record.method = methodName(context->status);
    worker.record.target = context->path;
    // gSOAP has read the client's wish from the request; the connection outlives only pages and
    // the description asked for without a body, within the request limit. A call is the last
    // thing a client sends on a connection, so its reply closes it.
    const bool bodyless = context->length == 0 && (context->imode & SOAP_IO) != SOAP_IO_CHUNK;
    const bool keep = rc == SOAP_OK && context->keep_alive != 0 && context->status == SOAP_GET && bodyless
                      && worker.requestsAfterThis > 0;
    context->keep_alive = keep ? worker.requestsAfterThis : 0;
    if (rc != SOAP_OK)
        return rc;
    if (context->status == SOAP_POST && QueryString::pathOf(context->path) != std::string_view(iqz::kEndpointPath))
        return 404;
    if (context->length > worker.impl->settings.maxRequestBytes)
        return 413;
    if (context->length > 0) {
        // Part of the body may already sit in the buffer behind the header.
        const ULONG64 buffered = context->buflen - context->bufidx;
        worker.bodyBounded = true;
        worker.bodyRemaining = context->length > buffered ? context->length - buffered : 0;
    }
    return SOAP_OK;
}

size_t ServiceFront::Impl::onRecv(struct soap* context, char* buffer, size_t length)
{
    Worker& worker = workerOf(context);
    if (!worker.bodyBounded)
        return worker.impl->defaultRecv(context, buffer, length);
    if (worker.bodyRemaining == 0)
        return 0;
    const size_t wanted = length < worker.bodyRemaining ? length : size_t(worker.bodyRemaining);
    const size_t got = worker.impl->defaultRecv(context, buffer, wanted);
    worker.bodyRemaining -= got;
    return got;
}

int ServiceFront::Impl::onParseHeader(struct soap* context, const char* key, const char* value)
{
    Worker& worker = workerOf(context);
    if (strcasecmp(key, "Host") == 0)
        worker.record.host = value ? value : "";
    return worker.impl->defaultParseHeader(context, key, value);
}

int ServiceFront::Impl::onResponse(struct soap* context, int status, ULONG64 count)
{
    Worker& worker = workerOf(context);
    int http = status;
    if (status == SOAP_OK || status == SOAP_FILE)
        http = 200;
    else if (status > SOAP_FILE && status < SOAP_FILE + 600)
        http = status - SOAP_FILE;
    else if (status < 100 || status >= 600)
        http = 500;
    worker.record.status = http;
    return worker.impl->defaultResponse(context, status, count);
}

int ServiceFront::Impl::onGet(struct soap* context)
{
    Worker& worker = workerOf(context);
    // Bytes already read beyond the request would be lost to the reply's buffer: no guessing at
    // pipelined requests, the connection ends with this reply.
    if (context->bufidx < context->buflen)
        context->keep_alive = 0;
    return sendPage(context, worker.impl->answerGet(worker.record));
}

int ServiceFront::Impl::sendPage(struct soap* context, const PageReply& reply)
{
    // The whole reply is buffered with its length known up front, so that header and body
    // leave in one write (a stored reply would send the header apart).
    const soap_mode savedMode = context->omode;
    context->omode = (context->omode & ~SOAP_IO) | SOAP_IO_BUFFER;
    context->http_content = reply.contentType.c_str();
    const int statusCode = reply.status == 200 ? SOAP_FILE : SOAP_FILE + reply.status;
    int rc = soap_begin_send(context);
    if (rc == SOAP_OK) {
        context->status = statusCode;
        rc = context->fresponse(context, statusCode, reply.body.size());
    }
    if (rc == SOAP_OK)
        rc = soap_send_raw(context, reply.body.data(), reply.body.size());
    if (rc == SOAP_OK)
        rc = soap_end_send(context);
    context->omode = savedMode;
    context->http_content = nullptr;
    return rc == SOAP_OK ? SOAP_OK : soap_closesock(context);
}

int ServiceFront::Impl::onOtherMethod(struct soap*)
{
    return 405;
}

// ---- set-up ----------------------------------------------------------------------------------

void ServiceFront::Impl::configureMaster()
{
    master = soap_new1(SOAP_C_UTFSTRING);
    if (!master)
        throw std::runtime_error("out of memory");
    master->bind_flags = SO_REUSEADDR;
    master->socket_flags = MSG_NOSIGNAL;
    master->accept_timeout = -kAcceptPollMicroseconds;
    master->recv_timeout = settings.receiveTimeoutSeconds;
    master->send_timeout = settings.sendTimeoutSeconds;
    master->transfer_timeout = settings.transferTimeoutSeconds;
    master->recv_maxlength = settings.maxRequestBytes;
    master->maxlength = long(settings.maxRequestBytes);
    master->maxlevel = kMaxXmlDepth;

    defaultParse = master->fparse;
    defaultParseHeader = master->fparsehdr;
    defaultResponse = master->fresponse;
    defaultRecv = master->frecv;
    master->frecv = &Impl::onRecv;
    master->fparse = &Impl::onParse;
    master->fparsehdr = &Impl::onParseHeader;
    master->fresponse = &Impl::onResponse;
    master->fget = &Impl::onGet;
    master->fput = &Impl::onOtherMethod;
    master->fpatch = &Impl::onOtherMethod;
    master->fdel = &Impl::onOtherMethod;
    master->fhead = &Impl::onOtherMethod;
    master->fopt = &Impl::onOtherMethod;
}

void ServiceFront::Impl::startWorkers()
{
    const int count = settings.workerThreads > 0 ? settings.workerThreads : 1;
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->impl = this;
        worker->context = soap_copy(master);
        if (!worker->context)
            throw std::runtime_error("out of memory");
        // The copy must never touch the listening socket.
        worker->context->master = SOAP_INVALID_SOCKET;
        worker->context->socket = SOAP_INVALID_SOCKET;
        // Keep-alive is the workers' business (set on the master, accept would also switch on
        // TCP keep-alive probes for every connection).
        soap_set_mode(worker->context, SOAP_IO_KEEPALIVE);
        worker->context->user = worker.get();
        worker->dispatcher = std::make_unique<SoapDispatcher>(worker->context, *operations, worker->record);
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) {
        Worker* w = worker.get();
        w->thread = std::thread([this, w] { workerLoop(*w); });
    }
}

void ServiceFront::Impl::stopWorkers()
{
    {
        std::lock_guard lock(queueMutex);
        queueClosed = true;
    }
    queueNotEmpty.notify_all();
    queueNotFull.notify_all();
    for (auto& worker : workers) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
    for (auto& worker : workers) {
        worker->dispatcher.reset();
        soap_destroy(worker->context);
        soap_end(worker->context);
        soap_free(worker->context);
    }
    workers.clear();
    queueClosed = false;
}

// ---- accepting and serving -------------------------------------------------------------------

void ServiceFront::Impl::acceptLoop()
{
    while (!stopRequested.load()) {
        const SOAP_SOCKET socket = soap_accept(master);
        if (!soap_valid_socket(socket)) {
            if (master->errnum != 0 && !stopRequested.load()) {
                // Out of descriptors and the like: say so, breathe, and go on accepting.
                std::fprintf(stderr, "qzserver: accept failed: %s\n", std::strerror(master->errnum));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        Accepted accepted{socket, peerAddress(master)};
        master->socket = SOAP_INVALID_SOCKET;  // the worker owns it now
        if (!enqueue(std::move(accepted)))
            soap_closesocket(socket);
    }
}

bool ServiceFront::Impl::enqueue(Accepted accepted)
{
    std::unique_lock lock(queueMutex);
    // Beyond a few waiting connections per worker, let the kernel's backlog hold the rest.
    const std::size_t limit = workers.size() * 4;
    while (queue.size() >= limit && !queueClosed && !stopRequested.load())
        queueNotFull.wait_for(lock, std::chrono::microseconds(kAcceptPollMicroseconds));
    if (queueClosed)
        return false;
    queue.push_back(std::move(accepted));
    lock.unlock();
    queueNotEmpty.notify_one();
    return true;
}

bool ServiceFront::Impl::dequeue(Accepted& accepted)
{
    std::unique_lock lock(queueMutex);
    queueNotEmpty.wait(lock, [&] { return !queue.empty() || queueClosed; });
    if (queue.empty())
        return false;
    accepted = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    queueNotFull.notify_one();
    return true;
}

void ServiceFront::Impl::workerLoop(Worker& worker)
{
    Accepted accepted;
    while (dequeue(accepted))
        serveConnection(worker, accepted);
}

void ServiceFront::Impl::serveConnection(Worker& worker, const Accepted& accepted)
{
    struct soap* context = worker.context;
    context->socket = accepted.socket;
    const int limit = settings.maxRequestsPerConnection > 0 ? settings.maxRequestsPerConnection : 1;
    // However many requests it carries, a connection holds its worker about as long as one slow
    // request may: it is not kept past the transfer time-out.
    const Clock::time_point keptUntil = Clock::now() + std::chrono::seconds(settings.transferTimeoutSeconds);
    for (int served = 1;; ++served) {
        worker.requestsAfterThis = Clock::now() < keptUntil ? limit - served : 0;
        if (!serveRequest(worker, accepted.peer) || !awaitNextRequest(context->socket, keptUntil))
            break;
    }
    if (soap_valid_socket(context->socket))
        soap_force_closesock(context);
    context->socket = SOAP_INVALID_SOCKET;
}

bool ServiceFront::Impl::serveRequest(Worker& worker, const std::string& peer)
{
    const Clock::time_point started = Clock::now();
    struct soap* context = worker.context;
    worker.record.clear();
    worker.record.peer = peer;
    worker.bodyBounded = false;
    worker.bodyRemaining = 0;
    context->keep_alive = 1;  // onParse settles it once the request's header is read

    // soap_begin_serve's steps, without its habit of closing the connection unanswered when
    // the body is not SOAP.
    int rc = soap_begin_recv(context);
    if (rc == SOAP_OK)
        rc = soap_envelope_begin_in(context) || soap_recv_header(context) || soap_body_begin_in(context)
                 ? context->error
                 : SOAP_OK;
    if (rc == SOAP_OK)
        rc = worker.dispatcher->dispatch();
    if (rc != SOAP_OK && rc != SOAP_STOP) {
        context->keep_alive = 0;
        if (worker.record.status == 0)
            answerFailure(context, rc);
    }
    const bool keepOpen = (rc == SOAP_OK || rc == SOAP_STOP) && context->keep_alive != 0
                          && soap_valid_socket(context->socket) && worker.record.status != 0;

    soap_destroy(context);
    soap_end(context);
    if (settings.logRequests)
        logRequest(worker.record, started);
    return keepOpen && !stopRequested.load();
}

bool ServiceFront::Impl::awaitNextRequest(SOAP_SOCKET socket, Clock::time_point keptUntil) const
{
    // A kept connection holds this worker while it waits: as long as one stalled read may, never
    // past the connection's time and never past a stop.
    const Clock::time_point deadline = std::min(Clock::now() + std::chrono::seconds(settings.receiveTimeoutSeconds),
                                                keptUntil);
    while (!stopRequested.load()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{socket, POLLIN, 0};
        const int ready = poll(&p, 1, int(std::min<long long>(left, kAcceptPollMicroseconds / 1000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            // Readable with nothing to read: the client has closed its end.
            char byte = 0;
            return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        }
    }
    return false;
}

void ServiceFront::Impl::answerFailure(struct soap* context, int error)
{
    // HTTP errors and SOAP errors go out as gSOAP words them. A body that is not a SOAP
    // envelope (gSOAP reports the method) or that ends early (end of input) is the client's
    // fault too, and gets a fault rather than a silent close.
    const bool httpError = error >= 100 && error < 600;
    if (!httpError && (error == SOAP_EOF || error >= SOAP_STOP)) {
        context->version = 1;  // answer in SOAP 1.1 even when no envelope was read
        soap_sender_fault(context, "Malformed request", nullptr);
    }
    soap_send_fault(context);
}

PageReply ServiceFront::Impl::answerGet(const RequestRecord& record) const
{
    const std::string path = QueryString::pathOf(record.target);
    if (path == iqz::kDescriptionPath) {
        PageReply reply;
        reply.contentType = "text/xml; charset=utf-8";
        reply.body = description.render(endpointAddress(record));
        return reply;
    }
    if (const std::string* page = pages.find(path)) {
        PageReply reply;
        reply.body = *page;
        return reply;
    }
    if (const std::optional<std::string> code = PlayPage::pageCodeOf(path))
        return PlayPage::render(*code, record.target);
    PageReply notFound;
    notFound.status = 404;
    notFound.body = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>404</title></head>"
                    "<body><p>页面不存在。</p></body></html>\n";
    return notFound;
}

std::string ServiceFront::Impl::endpointAddress(const RequestRecord& record) const
{
    std::string base;
    if (!settings.publicUrl.empty())
        base = trimTrailingSlashes(settings.publicUrl);
    else if (isUsableHost(record.host))
        base = "http://" + record.host;
    else
        base = "http://" + settings.listenHost + ":" + std::to_string(boundPort);
    return base + std::string(iqz::kEndpointPath);
}

void ServiceFront::Impl::logRequest(const RequestRecord& record, Clock::time_point started) const
{
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    const std::string path = loggable(QueryString::pathOf(record.target));
    std::fprintf(stderr, "qzserver: %s %s %s %d %.1fms\n", record.method.empty() ? "-" : record.method.c_str(),
                 path.empty() ? "-" : path.c_str(), record.operation.empty() ? "-" : record.operation.c_str(),
                 record.status, ms);
}

// ---- public side -----------------------------------------------------------------------------

ServiceFront::ServiceFront(ServiceOperations& operations, FrontSettings settings)
    : d_(std::make_unique<Impl>(&operations, std::move(settings)))
{
    d_->configureMaster();
}

ServiceFront::ServiceFront(FrontSettings settings) : d_(std::make_unique<Impl>(nullptr, std::move(settings)))
{
    d_->configureMaster();
}

void ServiceFront::setOperations(ServiceOperations& operations)
{
    d_->operations = &operations;
}

ServiceFront::~ServiceFront()
{
    if (d_->master) {
        soap_destroy(d_->master);
        soap_end(d_->master);
        soap_free(d_->master);  // closes the listening socket
    }
}

int ServiceFront::bind()
{
    Impl& d = *d_;
    const SOAP_SOCKET s = soap_bind(d.master, d.settings.listenHost.c_str(), d.settings.listenPort,
                                    d.settings.listenBacklog);
    if (!soap_valid_socket(s)) {
        const std::string why = d.master->errnum ? std::strerror(d.master->errnum) : "cannot bind";
        throw std::runtime_error("cannot listen on " + d.settings.listenHost + ":"
                                 + std::to_string(d.settings.listenPort) + ": " + why);
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        if (address.ss_family == AF_INET)
            d.boundPort = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            d.boundPort = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return d.boundPort;
}

int ServiceFront::port() const
{
    return d_->boundPort;
}

void ServiceFront::run()
{
    Impl& d = *d_;
    if (!soap_valid_socket(d.master->master))
        throw std::logic_error("ServiceFront::run before bind");
    if (!d.operations)
        throw std::logic_error("ServiceFront::run without operations");
    d.startWorkers();
    d.acceptLoop();
    d.stopWorkers();
}

void ServiceFront::stop()
{
    d_->stopRequested.store(true);
}

}  // namespace qz::server
