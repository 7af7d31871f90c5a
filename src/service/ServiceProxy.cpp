/*
 * Wraps the gSOAP proxy IqzServiceProxy. Each public operation turns its arguments into UTF-8
 * inside a lambda and passes it to Impl::invoke. On its first call a proxy reads the WSDL
 * description to learn the endpoint, then makes the call and closes the connection. Impl hooks the
 * soap context's open, send, receive and header parsing, so every socket wait is held to one
 * deadline per invoke and the description's keep-alive answer decides whether its connection
 * carries the first call. Any failure becomes a ServiceError with gSOAP's fault text. call()
 * dispatches by name after checking the argument count against the contract.
 */
#include "ServiceProxy.h"

#include "IqzContract.h"
#include "ServiceDescriptionReader.h"
#include "soapIqzServiceProxy.h"

#include "qzconfig.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace qz {
namespace {

// Replies larger than this are refused rather than read: no reply of the service comes close.
constexpr ULONG64 kMaxReplyBytes = 16 * 1024 * 1024;

// Guards defaultAddressValue, which applyProgramConfig may write while other threads build proxies
// or page addresses.
QMutex defaultAddressMutex;
ServiceAddress defaultAddressValue{QStringLiteral(QZ_SERVICE_HOST), QZ_SERVICE_PORT};
// An int read and written whole, so an atomic needs no mutex.
std::atomic<int> defaultTotalTimeoutValue{ServiceProxy::kDefaultTotalTimeoutSeconds};

std::string utf8(const QString& text)
{
    // UTF-8, which the context passes unchanged because the proxy is created with
    // SOAP_C_UTFSTRING.
    return text.toStdString();
}

// Example: "::1" becomes "[::1]"; a name, an IPv4 address or an already bracketed literal stays as
// it is.
QString hostForUrl(const QString& host)
{
    // An IPv6 address literal goes in brackets.
    return host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))
               ? QLatin1Char('[') + host + QLatin1Char(']')
               : host;
}

int integerArgument(const QStringList& arguments, int index)
{
    bool ok = false;
    // Example: " 12 " gives 12; "x" in the first place throws "argument 1 must be an integer",
    // counting from one.
    const int value = arguments.at(index).trimmed().toInt(&ok);
    if (!ok)
        throw ServiceError("argument " + std::to_string(index + 1) + " must be an integer");
    return value;
}

}  // namespace

// One gSOAP context, usable only from the thread that made it.
class ServiceProxy::Impl {
public:
    using Call = std::function<int(IqzServiceProxy&, const char*, std::string&)>;

    explicit Impl(const Options& options)
        : options_(options), proxy_(SOAP_C_UTFSTRING), owner_(std::this_thread::get_id())
    {
        struct soap* soap = proxy_.soap;
        // Starting values only: the hooks below overwrite each of these before every connect, send
        // and read.
        soap->connect_timeout = options.connectTimeoutSeconds;
        soap->recv_timeout = options.receiveTimeoutSeconds;
        soap->send_timeout = options.receiveTimeoutSeconds;
        // MSG_NOSIGNAL keeps a write to a connection the server closed from raising SIGPIPE; the
        // send fails instead.
        soap->socket_flags = MSG_NOSIGNAL;
        // A reply longer than kMaxReplyBytes makes gSOAP fail the read, which ends in
        // ServiceError.
        soap->recv_maxlength = kMaxReplyBytes;
        // Asks the server to keep the description's connection open, so that the first call
        // goes out on it when the description names the same host and port (gSOAP reuses a
        // kept connection for the same host and port only, and reconnects otherwise).
        soap_set_mode(soap, SOAP_IO_KEEPALIVE);
        // Lets the static hooks find this Impl; the object stays at one address because
        // ServiceProxy holds it by unique_ptr.
        soap->user = this;
        // Each default is kept before its hook replaces it, because every hook ends by calling the
        // default, so gSOAP's own behaviour stays intact.
        defaultParseHeader_ = soap->fparsehdr;
        soap->fparsehdr = &Impl::onParseHeader;
        // gSOAP's own limits apply per connect, per send and per read; these wrappers hold every
        // one of them to what is left of the call's deadline.
        defaultOpen_ = soap->fopen;
        soap->fopen = &Impl::onOpen;
        defaultSend_ = soap->fsend;
        soap->fsend = &Impl::onSend;
        defaultReceive_ = soap->frecv;
        soap->frecv = &Impl::onReceive;
    }

    QString descriptionUrl() const
    {
        return QStringLiteral("http://%1:%2%3")
            .arg(hostForUrl(options_.address.host))
            .arg(options_.address.port)
            .arg(QLatin1String(iqz::kDescriptionPath.data(), qsizetype(iqz::kDescriptionPath.size())));
    }

    QString endpoint() const { return QString::fromStdString(endpoint_); }

    QString invoke(const Call& call)
    {
        // Checked only in debug builds; in release nothing stops a use from another thread.
        Q_ASSERT_X(std::this_thread::get_id() == owner_, "ServiceProxy",
                   "a proxy is used only on the thread that made it");
        // One deadline covers the description read and the call together.
        startDeadline();
        // endpoint_ is set only after a description passed every check, so a failed read is tried
        // again on the next invoke.
        if (endpoint_.empty())
            readDescription();
        std::string reply;
        const int rc = call(proxy_, endpoint_.c_str(), reply);
        // fail() throws, so the reply is converted only when the call succeeded.
        if (rc != SOAP_OK)
            fail("call failed");
        // A connection carries the description and the first call at most: later calls of a
        // looping worker come seconds apart, longer than a server keeps an idle connection.
        finishExchange(Connection::Close);
        return QString::fromStdString(reply);
    }

private:
    // KeepIfServerAgrees is used only after a description whose reply header promised keep-alive.
    enum class Connection { KeepIfServerAgrees, Close };
    using Clock = std::chrono::steady_clock;

    void startDeadline()
    {
        deadlinePassed_ = false;
        // A total of zero or less sets no deadline: only gSOAP's per-step limits apply.
        deadline_ = options_.totalTimeoutSeconds > 0
                        ? std::optional(Clock::now() + std::chrono::seconds(options_.totalTimeoutSeconds))
                        : std::nullopt;
    }

    // A gSOAP time-out (seconds when positive, microseconds when negative) no longer than what
    // is left of the deadline; nullopt once the deadline has passed.
    std::optional<int> boundedTimeout(int configuredSeconds)
    {
        if (!deadline_)
            return configuredSeconds;
        // Remaining time in microseconds, negative once the deadline is past.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline_ - Clock::now()).count();
        if (left <= 0) {
            deadlinePassed_ = true;
            return std::nullopt;
        }
        // The configured limit fits in what is left, so it is kept.
        if (configuredSeconds > 0 && left >= std::int64_t(configuredSeconds) * 1000000)
            return configuredSeconds;
        // Otherwise the rest as negative microseconds. Example: configured 10 s, 3.5 s left gives
        // -3500000; a configured limit of zero or less gives the rest too, so the deadline bounds
        // even an unlimited wait. The cap keeps the value in an int, about 2147 s.
        return -int(std::min<std::int64_t>(left, INT_MAX));
    }

    void noteIfDeadlinePassed()
    {
        // Marks whether the deadline ran out during the wait just made, so fail() can say why.
        if (deadline_ && Clock::now() >= *deadline_)
            deadlinePassed_ = true;
    }

    static SOAP_SOCKET onOpen(struct soap* soap, const char* endpoint, const char* host, int port)
    {
        Impl& self = *static_cast<Impl*>(soap->user);
        const std::optional<int> timeout = self.boundedTimeout(self.options_.connectTimeoutSeconds);
        if (!timeout) {
            // The deadline is gone: no connect is tried, and the error makes gSOAP fail the
            // exchange.
            soap->error = SOAP_TCP_ERROR;
            return SOAP_INVALID_SOCKET;
        }
        // Set from options_ each time rather than from the last value here, so shortened limits
        // never pile up across connects.
        soap->connect_timeout = *timeout;
        const SOAP_SOCKET socket = self.defaultOpen_(soap, endpoint, host, port);
        self.noteIfDeadlinePassed();
        return socket;
    }

    static int onSend(struct soap* soap, const char* data, size_t size)
    {
        Impl& self = *static_cast<Impl*>(soap->user);
        const std::optional<int> timeout = self.boundedTimeout(self.options_.receiveTimeoutSeconds);
        if (!timeout)
            return SOAP_EOF;
        soap->send_timeout = *timeout;
        const int rc = self.defaultSend_(soap, data, size);
        self.noteIfDeadlinePassed();
        return rc;
    }

    // Returning 0 reads as the end of the reply, which fails the exchange.
    static size_t onReceive(struct soap* soap, char* data, size_t size)
    {
        Impl& self = *static_cast<Impl*>(soap->user);
        const std::optional<int> timeout = self.boundedTimeout(self.options_.receiveTimeoutSeconds);
        if (!timeout)
            return 0;
        soap->recv_timeout = *timeout;
        const size_t received = self.defaultReceive_(soap, data, size);
        self.noteIfDeadlinePassed();
        return received;
    }

    // Sends GET for the description, reads the whole body while the reader looks for the port's
    // address, and keeps that address as endpoint_ if it is plain HTTP.
    void readDescription()
    {
        struct soap* soap = proxy_.soap;
        const std::string url = utf8(descriptionUrl());
        // soap_GET sends the request; soap_begin_recv reads the reply's header (non-200 fails).
        // The reader is set up while the server answers.
        keepAlivePromised_ = false;
        if (soap_GET(soap, url.c_str(), nullptr) != SOAP_OK)
            fail("service description unreachable");
        ServiceDescriptionReader reader(QString::fromUtf8(iqz::kServiceName.data(),
                                                          qsizetype(iqz::kServiceName.size())),
                                        QString::fromUtf8(iqz::kPortName.data(), qsizetype(iqz::kPortName.size())));
        if (soap_begin_recv(soap) != SOAP_OK)
            fail("service description unreachable");
        if (!readDescriptionBody(reader) || soap_end_recv(soap) != SOAP_OK)
            fail("service description unreadable");

        const std::optional<QString> address = reader.address();
        // These two failures throw directly, without the deadline note or gSOAP detail, because
        // the exchange itself succeeded.
        if (!address) {
            finishExchange(Connection::Close);
            throw ServiceError("service description has no address for port IqzServicePort of IqzServiceservice");
        }
        // Only plain HTTP can be spoken here; anything else would fail obscurely later.
        if (!address->startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
            finishExchange(Connection::Close);
            throw ServiceError("service description gives an address that is not http: " + utf8(*address));
        }
        // Stored last, after every check; from here on invoke skips the description for this
        // proxy.
        endpoint_ = utf8(*address);
        // HTTP/1.1 keeps connections by default, but a server that merely fails to say "close"
        // may close it just as the call goes out: only an explicit promise is taken.
        finishExchange(keepAlivePromised_ ? Connection::KeepIfServerAgrees : Connection::Close);
    }

    // Reads the whole body (a kept connection must be left at the start of the next reply) and
    // hands the reader only what it needs: parsing stops at the address.
    bool readDescriptionBody(ServiceDescriptionReader& reader)
    {
        struct soap* soap = proxy_.soap;
        // Read in place only with a known length, neither chunked nor compressed: only then are
        // the buffered bytes exactly the plain body.
        const bool sized = soap->length > 0 && (soap->mode & SOAP_IO) != SOAP_IO_CHUNK && !(soap->mode & SOAP_ENC_ZLIB);
        if (!sized) {
            // Length unknown until the body ends: gSOAP gathers it.
            size_t length = 0;
            const char* body = soap_http_get_body(soap, &length);
            if (!body)
                return false;
            // Fed in pieces like the sized path, so parsing still stops at the address.
            feed(reader, body, length);
            return true;
        }
        // The body straight from gSOAP's receive buffer, without gathering a copy of it.
        ULONG64 remaining = soap->length;
        // The body is drained to its end even after the reader settles, so a kept connection
        // starts at the next reply. Example: length 5000 with 3000 buffered takes 3000, refills by
        // soap_recv, then takes 2000.
        while (remaining > 0) {
            // An empty buffer is refilled; a failed read ends the body as unreadable.
            if (soap->bufidx >= soap->buflen && soap_recv(soap) != SOAP_OK)
                return false;
            const size_t available = soap->buflen - soap->bufidx;
            const size_t take = remaining < available ? size_t(remaining) : available;
            feed(reader, soap->buf + soap->bufidx, take);
            soap->bufidx += take;
            remaining -= take;
        }
        soap->length = 0;  // consumed, as soap_http_get_body leaves it
        return true;
    }

    static void feed(ServiceDescriptionReader& reader, const char* data, size_t size)
    {
        // Small pieces: the reader decodes what it is given, and the address comes early.
        constexpr size_t kPiece = 2048;
        // Example: 5000 bytes go as 2048, 2048 and 904; pieces after settling are skipped, though
        // the caller still consumes them.
        for (size_t at = 0; at < size && !reader.settled(); at += kPiece)
            reader.addData(QByteArrayView(data + at, qsizetype(std::min(kPiece, size - at))));
    }

    static int onParseHeader(struct soap* soap, const char* key, const char* value)
    {
        Impl& self = *static_cast<Impl*>(soap->user);
        // Header name compared without case; strcasestr also matches "Keep-Alive", and a header
        // without it, such as "close", clears the flag.
        if (strcasecmp(key, "Connection") == 0)
            self.keepAlivePromised_ = value && strcasestr(value, "keep-alive");
        // Every header still reaches gSOAP's own parser, which needs them to read the reply.
        return self.defaultParseHeader_(soap, key, value);
    }

    [[noreturn]] void fail(const char* what)
    {
        // Zeroed, so with no fault recorded the text stays empty and nothing is appended.
        char detail[512] = {};
        proxy_.soap_sprint_fault(detail, sizeof detail);
        std::string message = what;
        // Says the deadline was the cause, so a slow server reads differently from a refused
        // connection.
        if (deadlinePassed_)
            message += ": no complete reply within " + std::to_string(options_.totalTimeoutSeconds) + " s";
        const std::string text = detail;
        if (!text.empty())
            message += ": " + text.substr(0, text.find_last_not_of(" \r\n") + 1);
        // Closed before throwing, so a failed connection is never reused by the next invoke.
        finishExchange(Connection::Close);
        throw ServiceError(message);
    }

    void finishExchange(Connection connection)
    {
        // soap_closesock keeps the connection when the server said it would; a failed or
        // finished exchange never leaves one open.
        if (connection == Connection::Close)
            soap_force_closesock(proxy_.soap);
        else
            soap_closesock(proxy_.soap);
        // Clears the context's data from this exchange; the reply has already been copied into a
        // std::string that invoke owns.
        proxy_.destroy();
    }

    // A copy, read by the hooks on each connect, send and read.
    Options options_;
    IqzServiceProxy proxy_;
    // Empty until readDescription succeeds.
    std::string endpoint_;
    std::thread::id owner_;
    int (*defaultParseHeader_)(struct soap*, const char*, const char*) = nullptr;
    bool keepAlivePromised_ = false;  // the last reply's header said "Connection: keep-alive"
    SOAP_SOCKET (*defaultOpen_)(struct soap*, const char*, const char*, int) = nullptr;
    int (*defaultSend_)(struct soap*, const char*, size_t) = nullptr;
    size_t (*defaultReceive_)(struct soap*, char*, size_t) = nullptr;
    // Empty when no total limit applies.
    std::optional<Clock::time_point> deadline_;
    // Set by the hooks, reset by startDeadline; read only by fail().
    bool deadlinePassed_ = false;
};

ServiceProxy::ServiceProxy() : ServiceProxy(Options()) {}

ServiceProxy::ServiceProxy(const Options& options) : d_(std::make_unique<Impl>(options)) {}

ServiceProxy::ServiceProxy(const QString& host, int port) : ServiceProxy(Options{ServiceAddress{host, port}}) {}

ServiceProxy::~ServiceProxy() = default;

// A copy taken under the lock, so callers never see a host from one address with the port of
// another.
ServiceAddress ServiceProxy::defaultAddress()
{
    QMutexLocker lock(&defaultAddressMutex);
    return defaultAddressValue;
}

void ServiceProxy::setDefaultAddress(const ServiceAddress& address)
{
    QMutexLocker lock(&defaultAddressMutex);
    defaultAddressValue = address;
}

int ServiceProxy::defaultTotalTimeoutSeconds()
{
    return defaultTotalTimeoutValue.load();
}

void ServiceProxy::setDefaultTotalTimeoutSeconds(int seconds)
{
    // Atomic, so any thread may set or read it.
    defaultTotalTimeoutValue.store(seconds);
}

QString ServiceProxy::descriptionUrl() const
{
    return d_->descriptionUrl();
}

QString ServiceProxy::endpoint() const
{
    return d_->endpoint();
}

QString ServiceProxy::userReg(const QString& uName, const QString& uPass, const QString& safecode, const QString& tjr)
{
    // The same for every operation: the lambda takes the arguments by reference, which holds
    // because invoke runs it before returning, and passes nullptr as the action so the generated
    // code uses its own.
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.userReg(endpoint, nullptr, utf8(uName), utf8(uPass), utf8(safecode), utf8(tjr), reply);
    });
}

QString ServiceProxy::UserLogin(const QString& uName, const QString& uPass, const QString& clientVer)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.UserLogin(endpoint, nullptr, utf8(uName), utf8(uPass), utf8(clientVer), reply);
    });
}

QString ServiceProxy::ChangePass(const QString& uName, const QString& safecode, const QString& NewPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.ChangePass(endpoint, nullptr, utf8(uName), utf8(safecode), utf8(NewPass), reply);
    });
}

QString ServiceProxy::pubfile(const QString& uName, const QString& dytitle, const QString& filename,
                              const QString& filesize, const QString& filehash, const QString& dyzhuyan,
                              const QString& playertype)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.pubfile(endpoint, nullptr, utf8(uName), utf8(dytitle), utf8(filename), utf8(filesize), utf8(filehash),
                         utf8(dyzhuyan), utf8(playertype), reply);
    });
}

QString ServiceProxy::pubyoukufile(const QString& uName, const QString& fileid, const QString& filetitle,
                                   const QString& dyzhuyan, const QString& playerType, const QString& dytime)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.pubyoukufile(endpoint, nullptr, utf8(uName), utf8(fileid), utf8(filetitle), utf8(dyzhuyan),
                              utf8(playerType), utf8(dytime), reply);
    });
}

QString ServiceProxy::fileupdate(const QString& idx, const QString& uName, const QString& uPass, const QString& dytitle,
                                 const QString& filename, const QString& filesize, const QString& filehash,
                                 const QString& dyzhuyan, const QString& playertype)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.fileupdate(endpoint, nullptr, utf8(idx), utf8(uName), utf8(uPass), utf8(dytitle), utf8(filename),
                            utf8(filesize), utf8(filehash), utf8(dyzhuyan), utf8(playertype), reply);
    });
}

QString ServiceProxy::fileupdate2(const QString& idx, const QString& uName, const QString& uPass,
                                  const QString& playertype, const QString& filetime, const QString& fileid,
                                  const QString& dyzhuyan, const QString& filetitle)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.fileupdate2(endpoint, nullptr, utf8(idx), utf8(uName), utf8(uPass), utf8(playertype), utf8(filetime),
                             utf8(fileid), utf8(dyzhuyan), utf8(filetitle), reply);
    });
}

QString ServiceProxy::search(const QString& SKeyWord, const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.search(endpoint, nullptr, utf8(SKeyWord), utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::search2(const QString& SKeyWord, const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.search2(endpoint, nullptr, utf8(SKeyWord), utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::search3(const QString& SKeyWord, const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.search3(endpoint, nullptr, utf8(SKeyWord), utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::getpublisher(const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getpublisher(endpoint, nullptr, utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::getpublisher2(const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getpublisher2(endpoint, nullptr, utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::FileDel(const QString& idx, const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.FileDel(endpoint, nullptr, utf8(idx), utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::FileDel2(const QString& idx, const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.FileDel2(endpoint, nullptr, utf8(idx), utf8(uName), utf8(uPass), reply);
    });
}

QString ServiceProxy::filedel3(const QString& playtype, const QString& playtype2, const QString& vidorhash,
                               const QString& uName, const QString& uPass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.filedel3(endpoint, nullptr, utf8(playtype), utf8(playtype2), utf8(vidorhash), utf8(uName), utf8(uPass),
                          reply);
    });
}

QString ServiceProxy::getversion()
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getversion(endpoint, nullptr, reply);
    });
}

QString ServiceProxy::getplayurl()
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getplayurl(endpoint, nullptr, reply);
    });
}

QString ServiceProxy::sendstr(const QString& uName, const QString& str)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.sendstr(endpoint, nullptr, utf8(uName), utf8(str), reply);
    });
}

QString ServiceProxy::getsendstr(int idx, const QString& uName)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        // This operation and getsendstrfirst pass idx as an int, not text; call() parses it with
        // integerArgument.
        return p.getsendstr(endpoint, nullptr, idx, utf8(uName), reply);
    });
}

QString ServiceProxy::getsendstrfirst(int idx, const QString& uName)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getsendstrfirst(endpoint, nullptr, idx, utf8(uName), reply);
    });
}

QString ServiceProxy::upstatus(const QString& uName, const QString& uPass, const QString& randpass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.upstatus(endpoint, nullptr, utf8(uName), utf8(uPass), utf8(randpass), reply);
    });
}

QString ServiceProxy::upstatus2(const QString& uName, const QString& uPass, const QString& randpass)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.upstatus2(endpoint, nullptr, utf8(uName), utf8(uPass), utf8(randpass), reply);
    });
}

QString ServiceProxy::pubkeyword(const QString& uName, const QString& keyword)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.pubkeyword(endpoint, nullptr, utf8(uName), utf8(keyword), reply);
    });
}

QString ServiceProxy::getkeyword()
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getkeyword(endpoint, nullptr, reply);
    });
}

QString ServiceProxy::delkeyword(const QString& uName, const QString& uPass, const QString& keyword)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.delkeyword(endpoint, nullptr, utf8(uName), utf8(uPass), utf8(keyword), reply);
    });
}

QString ServiceProxy::jubao(const QString& uName, const QString& str)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.jubao(endpoint, nullptr, utf8(uName), utf8(str), reply);
    });
}

QString ServiceProxy::pubView(const QString& uName, const QString& dyname, const QString& playurl,
                              const QString& playtype, const QString& zhuyan)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.pubView(endpoint, nullptr, utf8(uName), utf8(dyname), utf8(playurl), utf8(playtype), utf8(zhuyan),
                         reply);
    });
}

QString ServiceProxy::getView(const QString& uName)
{
    return d_->invoke([&](IqzServiceProxy& p, const char* endpoint, std::string& reply) {
        return p.getView(endpoint, nullptr, utf8(uName), reply);
    });
}
QString ServiceProxy::call(const QString& operation, const QStringList& arguments)
{
    using Invoker = QString (*)(ServiceProxy&, const QStringList&);
    // Each table entry pairs an operation name with a function that spreads the argument list over
    // that operation's parameters.
    struct Entry {
        const char* name;
        Invoker invoke;
    };
    // Entries index the list directly; that is sound only after the count check below, so each
    // entry's highest index must stay below the contract's parameter count for that name.
    static const Entry entries[] = {
        {"userReg", [](ServiceProxy& s, const QStringList& a) { return s.userReg(a[0], a[1], a[2], a[3]); }},
        {"UserLogin", [](ServiceProxy& s, const QStringList& a) { return s.UserLogin(a[0], a[1], a[2]); }},
        {"ChangePass", [](ServiceProxy& s, const QStringList& a) { return s.ChangePass(a[0], a[1], a[2]); }},
        {"pubfile",
         [](ServiceProxy& s, const QStringList& a) { return s.pubfile(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
        {"pubyoukufile",
         [](ServiceProxy& s, const QStringList& a) { return s.pubyoukufile(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"fileupdate",
         [](ServiceProxy& s, const QStringList& a) {
             return s.fileupdate(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
         }},
        {"fileupdate2",
         [](ServiceProxy& s, const QStringList& a) {
             return s.fileupdate2(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
         }},
        {"search", [](ServiceProxy& s, const QStringList& a) { return s.search(a[0], a[1], a[2]); }},
        {"search2", [](ServiceProxy& s, const QStringList& a) { return s.search2(a[0], a[1], a[2]); }},
        {"search3", [](ServiceProxy& s, const QStringList& a) { return s.search3(a[0], a[1], a[2]); }},
        {"getpublisher", [](ServiceProxy& s, const QStringList& a) { return s.getpublisher(a[0], a[1]); }},
        {"getpublisher2", [](ServiceProxy& s, const QStringList& a) { return s.getpublisher2(a[0], a[1]); }},
        {"FileDel", [](ServiceProxy& s, const QStringList& a) { return s.FileDel(a[0], a[1], a[2]); }},
        {"FileDel2", [](ServiceProxy& s, const QStringList& a) { return s.FileDel2(a[0], a[1], a[2]); }},
        {"filedel3", [](ServiceProxy& s, const QStringList& a) { return s.filedel3(a[0], a[1], a[2], a[3], a[4]); }},
        {"getversion", [](ServiceProxy& s, const QStringList&) { return s.getversion(); }},
        {"getplayurl", [](ServiceProxy& s, const QStringList&) { return s.getplayurl(); }},
        {"sendstr", [](ServiceProxy& s, const QStringList& a) { return s.sendstr(a[0], a[1]); }},
        {"getsendstr", [](ServiceProxy& s, const QStringList& a) { return s.getsendstr(integerArgument(a, 0), a[1]); }},
        {"getsendstrfirst",
         [](ServiceProxy& s, const QStringList& a) { return s.getsendstrfirst(integerArgument(a, 0), a[1]); }},
        {"upstatus", [](ServiceProxy& s, const QStringList& a) { return s.upstatus(a[0], a[1], a[2]); }},
        {"upstatus2", [](ServiceProxy& s, const QStringList& a) { return s.upstatus2(a[0], a[1], a[2]); }},
        {"pubkeyword", [](ServiceProxy& s, const QStringList& a) { return s.pubkeyword(a[0], a[1]); }},
        {"getkeyword", [](ServiceProxy& s, const QStringList&) { return s.getkeyword(); }},
        {"delkeyword", [](ServiceProxy& s, const QStringList& a) { return s.delkeyword(a[0], a[1], a[2]); }},
        {"jubao", [](ServiceProxy& s, const QStringList& a) { return s.jubao(a[0], a[1]); }},
        {"pubView", [](ServiceProxy& s, const QStringList& a) { return s.pubView(a[0], a[1], a[2], a[3], a[4]); }},
        {"getView", [](ServiceProxy& s, const QStringList& a) { return s.getView(a[0]); }},
    };
    const std::string name = utf8(operation);
    // The name must be in the contract first; only then is its declared parameter count known.
    const iqz::Operation* op = iqz::findOperation(name);
    if (!op)
        throw ServiceError("no operation named " + name);
    // An exact count. Example: an operation declared with three parameters, called with two,
    // throws "<name> takes 3 arguments, not 2".
    if (arguments.size() != qsizetype(op->params.size()))
        throw ServiceError(name + " takes " + std::to_string(op->params.size()) + " arguments, not "
                           + std::to_string(arguments.size()));
    // A linear search over the table; a contract operation missing here falls through to the same
    // error as an unknown name.
    for (const Entry& entry : entries) {
        if (name == entry.name)
            return entry.invoke(*this, arguments);
    }
    throw ServiceError("no operation named " + name);
}

}  // namespace qz
