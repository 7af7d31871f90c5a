/*
 * Each IqzServiceService operation wraps a lambda around the matching ServiceOperations member and
 * hands it to call. call first writes the operation name into the shared RequestRecord. It then
 * runs the lambda with a CallContext built from the record's peer. On success it stores the
 * returned text in the reply parameter and returns SOAP_OK; on any exception it logs the name and
 * message to standard error and answers with a receiver fault. The lambdas capture the parameters
 * by reference, which holds because call runs them before it returns.
 */
#include "front/SoapDispatcher.h"

#include <cstdio>
#include <exception>

namespace qz::server {

// The base class gets the context pointer, while ops and record are kept as references, so both
// must outlive this dispatcher. The record is written through, not copied, so the caller sees the
// operation name in its own object.
SoapDispatcher::SoapDispatcher(struct soap* context, ServiceOperations& ops, RequestRecord& record)
    : IqzServiceService(context), ops_(ops), record_(record)
{
}

// Returns a gSOAP status: SOAP_OK after reply is filled, or the code from soap_receiverfault. For
// example, if invoke throws std::runtime_error("db down") during userReg, standard error gets
// "qzserver: userReg failed: db down", reply keeps whatever it held, and the client receives only
// the fault string "Internal server error" with no detail.
int SoapDispatcher::call(const char* operation, std::string& reply,
                         const std::function<std::string(const CallContext&)>& invoke)
{
    // Set before invoking, so an operation that throws is still named in the record.
    record_.operation = operation;
    try {
        // Only the peer is passed on, and the assignment happens only if invoke returns, so a
        // throw leaves reply untouched.
        reply = invoke(CallContext{record_.peer});
        return SOAP_OK;
    } catch (const std::exception& e) {
        // The exception's message goes to the server's log only and is not put into the fault.
        std::fprintf(stderr, "qzserver: %s failed: %s\n", operation, e.what());
    } catch (...) {
        // Exceptions not derived from std::exception are caught too, so none escapes call; for
        // those only the operation name is logged.
        std::fprintf(stderr, "qzserver: %s failed\n", operation);
    }
    // A receiver-side fault (env:Server in SOAP 1.1) with a fixed fault string and a null detail.
    return soap_receiverfault("Internal server error", nullptr);
}

int SoapDispatcher::userReg(const std::string& uName, const std::string& uPass, const std::string& safecode,
                            const std::string& tjr, std::string& return_)
{
    // Every forwarder has this shape: the literal passed to call is the name that gets recorded
    // and logged, and the lambda forwards the arguments unchanged in the skeleton's order, with
    // the CallContext first.
    return call("userReg", return_, [&](const CallContext& c) { return ops_.userReg(c, uName, uPass, safecode, tjr); });
}

int SoapDispatcher::UserLogin(const std::string& uName, const std::string& uPass, const std::string& clientVer,
                              std::string& return_)
{
    return call("UserLogin", return_, [&](const CallContext& c) { return ops_.UserLogin(c, uName, uPass, clientVer); });
}

int SoapDispatcher::ChangePass(const std::string& uName, const std::string& safecode, const std::string& NewPass,
                               std::string& return_)
{
    return call("ChangePass", return_,
                [&](const CallContext& c) { return ops_.ChangePass(c, uName, safecode, NewPass); });
}

int SoapDispatcher::pubfile(const std::string& uName, const std::string& dytitle, const std::string& filename,
                            const std::string& filesize, const std::string& filehash, const std::string& dyzhuyan,
                            const std::string& playertype, std::string& return_)
{
    // Multi-line lambdas like this one behave the same as the one-line forms: the seven text
    // fields go through with no checking or conversion in this layer.
    return call("pubfile", return_, [&](const CallContext& c) {
        return ops_.pubfile(c, uName, dytitle, filename, filesize, filehash, dyzhuyan, playertype);
    });
}

int SoapDispatcher::pubyoukufile(const std::string& uName, const std::string& fileid, const std::string& filetitle,
                                 const std::string& dyzhuyan, const std::string& playerType, const std::string& dytime,
                                 std::string& return_)
{
    return call("pubyoukufile", return_, [&](const CallContext& c) {
        return ops_.pubyoukufile(c, uName, fileid, filetitle, dyzhuyan, playerType, dytime);
    });
}

int SoapDispatcher::fileupdate(const std::string& idx, const std::string& uName, const std::string& uPass,
                               const std::string& dytitle, const std::string& filename, const std::string& filesize,
                               const std::string& filehash, const std::string& dyzhuyan, const std::string& playertype,
                               std::string& return_)
{
    // Here idx arrives as text, unlike getsendstr's integer idx, and no parsing of it happens in
    // this layer.
    return call("fileupdate", return_, [&](const CallContext& c) {
        return ops_.fileupdate(c, idx, uName, uPass, dytitle, filename, filesize, filehash, dyzhuyan, playertype);
    });
}

int SoapDispatcher::fileupdate2(const std::string& idx, const std::string& uName, const std::string& uPass,
                                const std::string& playertype, const std::string& filetime, const std::string& fileid,
                                const std::string& dyzhuyan, const std::string& filetitle, std::string& return_)
{
    return call("fileupdate2", return_, [&](const CallContext& c) {
        return ops_.fileupdate2(c, idx, uName, uPass, playertype, filetime, fileid, dyzhuyan, filetitle);
    });
}

int SoapDispatcher::search(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
                           std::string& return_)
{
    return call("search", return_, [&](const CallContext& c) { return ops_.search(c, SKeyWord, uName, uPass); });
}

int SoapDispatcher::search2(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
                            std::string& return_)
{
    return call("search2", return_, [&](const CallContext& c) { return ops_.search2(c, SKeyWord, uName, uPass); });
}

int SoapDispatcher::search3(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
                            std::string& return_)
{
    return call("search3", return_, [&](const CallContext& c) { return ops_.search3(c, SKeyWord, uName, uPass); });
}

int SoapDispatcher::getpublisher(const std::string& uName, const std::string& uPass, std::string& return_)
{
    return call("getpublisher", return_, [&](const CallContext& c) { return ops_.getpublisher(c, uName, uPass); });
}

int SoapDispatcher::getpublisher2(const std::string& uName, const std::string& uPass, std::string& return_)
{
    return call("getpublisher2", return_, [&](const CallContext& c) { return ops_.getpublisher2(c, uName, uPass); });
}

int SoapDispatcher::FileDel(const std::string& idx, const std::string& uName, const std::string& uPass,
                            std::string& return_)
{
    return call("FileDel", return_, [&](const CallContext& c) { return ops_.FileDel(c, idx, uName, uPass); });
}

int SoapDispatcher::FileDel2(const std::string& idx, const std::string& uName, const std::string& uPass,
                             std::string& return_)
{
    return call("FileDel2", return_, [&](const CallContext& c) { return ops_.FileDel2(c, idx, uName, uPass); });
}

int SoapDispatcher::filedel3(const std::string& playtype, const std::string& playtype2, const std::string& vidorhash,
                             const std::string& uName, const std::string& uPass, std::string& return_)
{
    return call("filedel3", return_,
                [&](const CallContext& c) { return ops_.filedel3(c, playtype, playtype2, vidorhash, uName, uPass); });
}

int SoapDispatcher::getversion(std::string& return_)
{
    // Operations without parameters still pass the CallContext, so ServiceOperations sees the
    // caller's address here too.
    return call("getversion", return_, [&](const CallContext& c) { return ops_.getversion(c); });
}

int SoapDispatcher::getplayurl(std::string& return_)
{
    return call("getplayurl", return_, [&](const CallContext& c) { return ops_.getplayurl(c); });
}

int SoapDispatcher::sendstr(const std::string& uName, const std::string& str, std::string& return_)
{
    return call("sendstr", return_, [&](const CallContext& c) { return ops_.sendstr(c, uName, str); });
}

int SoapDispatcher::getsendstr(int idx, const std::string& uName, std::string& return_)
{
    // idx is an int already decoded by the skeleton and is passed through as is.
    return call("getsendstr", return_, [&](const CallContext& c) { return ops_.getsendstr(c, idx, uName); });
}

int SoapDispatcher::getsendstrfirst(int idx, const std::string& uName, std::string& return_)
{
    return call("getsendstrfirst", return_, [&](const CallContext& c) { return ops_.getsendstrfirst(c, idx, uName); });
}

int SoapDispatcher::upstatus(const std::string& uName, const std::string& uPass, const std::string& randpass,
                             std::string& return_)
{
    return call("upstatus", return_, [&](const CallContext& c) { return ops_.upstatus(c, uName, uPass, randpass); });
}

int SoapDispatcher::upstatus2(const std::string& uName, const std::string& uPass, const std::string& randpass,
                              std::string& return_)
{
    return call("upstatus2", return_, [&](const CallContext& c) { return ops_.upstatus2(c, uName, uPass, randpass); });
}

int SoapDispatcher::pubkeyword(const std::string& uName, const std::string& keyword, std::string& return_)
{
    return call("pubkeyword", return_, [&](const CallContext& c) { return ops_.pubkeyword(c, uName, keyword); });
}

int SoapDispatcher::getkeyword(std::string& return_)
{
    return call("getkeyword", return_, [&](const CallContext& c) { return ops_.getkeyword(c); });
}

int SoapDispatcher::delkeyword(const std::string& uName, const std::string& uPass, const std::string& keyword,
                               std::string& return_)
{
    return call("delkeyword", return_, [&](const CallContext& c) { return ops_.delkeyword(c, uName, uPass, keyword); });
}

int SoapDispatcher::jubao(const std::string& uName, const std::string& str, std::string& return_)
{
    return call("jubao", return_, [&](const CallContext& c) { return ops_.jubao(c, uName, str); });
}

int SoapDispatcher::pubView(const std::string& uName, const std::string& dyname, const std::string& playurl,
                            const std::string& playtype, const std::string& zhuyan, std::string& return_)
{
    return call("pubView", return_,
                [&](const CallContext& c) { return ops_.pubView(c, uName, dyname, playurl, playtype, zhuyan); });
}

int SoapDispatcher::getView(const std::string& uName, std::string& return_)
{
    // As with every other forwarder, a throw from getView becomes the generic fault and return_ is
    // not set.
    return call("getView", return_, [&](const CallContext& c) { return ops_.getView(c, uName); });
}
}  // namespace qz::server
