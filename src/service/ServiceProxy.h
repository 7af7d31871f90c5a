#pragma once
// The client end of IqzService.
//
// A ServiceProxy is made for one handler run or one worker run and dropped at its end; it is
// never shared between threads (it checks, in debug builds, that it stays on the thread that
// made it). Before its first call it reads the service description from
// http://<host>:<port>/qzService.dll/wsdl/IqzService, takes the address of port
// "IqzServicePort" of service "IqzServiceservice", and posts every call there. Each call is one
// request and one reply: no retries, no caches. The first call goes out on the description's
// connection when the server promised to keep it and the address names the same host and port;
// later calls open their own. Connecting waits at most 30 s and a silence in a reply at most
// 60 s by default; on top of those, a whole call (reading the description when it is the first,
// connecting, sending and the entire reply) ends after 30 s, so a reply that trickles in a byte
// at a time cannot hold its caller longer than that. Every failure of any kind throws
// ServiceError.
//
// Texts travel as UTF-8; `idx` of getsendstr and getsendstrfirst travels as an integer.
#include "ServiceError.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qz {

struct ServiceAddress {
    QString host;
    int port = 0;
};

class ServiceProxy {
public:
    // Long enough for the slowest search the service answers, short enough that nobody
    // waiting on a window takes the program for hung.
    static constexpr int kDefaultTotalTimeoutSeconds = 30;

    struct Options {
        ServiceAddress address = defaultAddress();
        int connectTimeoutSeconds = 30;
        int receiveTimeoutSeconds = 60;  // also the limit for sending a request
        // The whole call, from the first byte out to the last byte in; 0 means no limit.
        int totalTimeoutSeconds = defaultTotalTimeoutSeconds();
    };

    // The process's service address: the build settings QZ_SERVICE_HOST and QZ_SERVICE_PORT
    // unless setDefaultAddress changed it.
    ServiceProxy();
    explicit ServiceProxy(const Options& options);
    ServiceProxy(const QString& host, int port);
    ~ServiceProxy();
    ServiceProxy(const ServiceProxy&) = delete;
    ServiceProxy& operator=(const ServiceProxy&) = delete;

    // Where proxies made without an address go. For tests that run the service on another
    // port; safe to call from any thread.
    static ServiceAddress defaultAddress();
    static void setDefaultAddress(const ServiceAddress& address);
    // The whole-call limit of proxies made without options: kDefaultTotalTimeoutSeconds unless
    // changed, for tests that meet a stalling service through a window; any thread.
    static int defaultTotalTimeoutSeconds();
    static void setDefaultTotalTimeoutSeconds(int seconds);

    QString descriptionUrl() const;
    // The port's address read from the description; empty before the first call.
    QString endpoint() const;

    QString userReg(const QString& uName, const QString& uPass, const QString& safecode, const QString& tjr);
    QString UserLogin(const QString& uName, const QString& uPass, const QString& clientVer);
    QString ChangePass(const QString& uName, const QString& safecode, const QString& NewPass);
    QString pubfile(const QString& uName, const QString& dytitle, const QString& filename, const QString& filesize,
                    const QString& filehash, const QString& dyzhuyan, const QString& playertype);
    QString pubyoukufile(const QString& uName, const QString& fileid, const QString& filetitle, const QString& dyzhuyan,
                         const QString& playerType, const QString& dytime);
    QString fileupdate(const QString& idx, const QString& uName, const QString& uPass, const QString& dytitle,
                       const QString& filename, const QString& filesize, const QString& filehash,
                       const QString& dyzhuyan, const QString& playertype);
    QString fileupdate2(const QString& idx, const QString& uName, const QString& uPass, const QString& playertype,
                        const QString& filetime, const QString& fileid, const QString& dyzhuyan,
                        const QString& filetitle);
    QString search(const QString& SKeyWord, const QString& uName, const QString& uPass);
    QString search2(const QString& SKeyWord, const QString& uName, const QString& uPass);
    QString search3(const QString& SKeyWord, const QString& uName, const QString& uPass);
    QString getpublisher(const QString& uName, const QString& uPass);
    QString getpublisher2(const QString& uName, const QString& uPass);
    QString FileDel(const QString& idx, const QString& uName, const QString& uPass);
    QString FileDel2(const QString& idx, const QString& uName, const QString& uPass);
    QString filedel3(const QString& playtype, const QString& playtype2, const QString& vidorhash, const QString& uName,
                     const QString& uPass);
    QString getversion();
    QString getplayurl();
    QString sendstr(const QString& uName, const QString& str);
    QString getsendstr(int idx, const QString& uName);
    QString getsendstrfirst(int idx, const QString& uName);
    QString upstatus(const QString& uName, const QString& uPass, const QString& randpass);
    QString upstatus2(const QString& uName, const QString& uPass, const QString& randpass);
    QString pubkeyword(const QString& uName, const QString& keyword);
    QString getkeyword();
    QString delkeyword(const QString& uName, const QString& uPass, const QString& keyword);
    QString jubao(const QString& uName, const QString& str);
    QString pubView(const QString& uName, const QString& dyname, const QString& playurl, const QString& playtype,
                    const QString& zhuyan);
    QString getView(const QString& uName);

    // The operation named `operation` (exact name) with its arguments as texts, in declaration
    // order; an integer parameter must read as a decimal integer. Unknown operations and wrong
    // argument counts throw ServiceError before anything is sent.
    QString call(const QString& operation, const QStringList& arguments);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace qz
