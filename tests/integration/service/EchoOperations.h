/*
 * Implements each ServiceOperations call by passing its name and arguments, in parameter order, to
 * one private answer(). answer() records the caller's peer, counts the call and builds the echoed
 * reply. lastPeer() and calls() read that state through the same mutex and atomic, so they can run
 * alongside calls served on other threads. Integer arguments are turned into decimal text first.
 * Operations with no arguments answer their bare name.
 */
#pragma once
// A stand-in for the service's operations: every call answers the operation's name and its
// arguments joined by newlines, so a test sees exactly what arrived. A user name of "!throw"
// makes the operation fail with an exception (which the front must turn into a fault).
#include "core/ServiceOperations.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

class EchoOperations : public qz::server::ServiceOperations {
public:
    using CallContext = qz::server::CallContext;

    std::string lastPeer() const
    {
        // The lock pairs with the write in answer(); the string is returned by value, so the
        // caller keeps the peer as it was at the time of reading.
        std::lock_guard lock(mutex_);
        return lastPeer_;
    }
    // Counts calls that then threw on "!throw" too, because answer() increments before it looks at
    // any argument.
    int calls() const { return calls_.load(); }

    std::string userReg(const CallContext& c, const std::string& uName, const std::string& uPass,
                        const std::string& safecode, const std::string& tjr) override
    {
        // userReg(c, "ann", "pw", "1", "x") answers "userReg\nann\npw\n1\nx".
        return answer(c, "userReg", {uName, uPass, safecode, tjr});
    }
    std::string UserLogin(const CallContext& c, const std::string& uName, const std::string& uPass,
                          const std::string& clientVer) override
    {
        return answer(c, "UserLogin", {uName, uPass, clientVer});
    }
    std::string ChangePass(const CallContext& c, const std::string& uName, const std::string& safecode,
                           const std::string& NewPass) override
    {
        return answer(c, "ChangePass", {uName, safecode, NewPass});
    }
    std::string pubfile(const CallContext& c, const std::string& uName, const std::string& dytitle,
                        const std::string& filename, const std::string& filesize, const std::string& filehash,
                        const std::string& dyzhuyan, const std::string& playertype) override
    {
        // The reply lists arguments in parameter order, so a test can tell whether the front put
        // each request element into the right slot.
        return answer(c, "pubfile", {uName, dytitle, filename, filesize, filehash, dyzhuyan, playertype});
    }
    std::string pubyoukufile(const CallContext& c, const std::string& uName, const std::string& fileid,
                             const std::string& filetitle, const std::string& dyzhuyan, const std::string& playerType,
                             const std::string& dytime) override
    {
        return answer(c, "pubyoukufile", {uName, fileid, filetitle, dyzhuyan, playerType, dytime});
    }
    std::string fileupdate(const CallContext& c, const std::string& idx, const std::string& uName,
                           const std::string& uPass, const std::string& dytitle, const std::string& filename,
                           const std::string& filesize, const std::string& filehash, const std::string& dyzhuyan,
                           const std::string& playertype) override
    {
        return answer(c, "fileupdate",
                      {idx, uName, uPass, dytitle, filename, filesize, filehash, dyzhuyan, playertype});
    }
    std::string fileupdate2(const CallContext& c, const std::string& idx, const std::string& uName,
                            const std::string& uPass, const std::string& playertype, const std::string& filetime,
                            const std::string& fileid, const std::string& dyzhuyan,
                            const std::string& filetitle) override
    {
        return answer(c, "fileupdate2", {idx, uName, uPass, playertype, filetime, fileid, dyzhuyan, filetitle});
    }
    std::string search(const CallContext& c, const std::string& SKeyWord, const std::string& uName,
                       const std::string& uPass) override
    {
        return answer(c, "search", {SKeyWord, uName, uPass});
    }
    std::string search2(const CallContext& c, const std::string& SKeyWord, const std::string& uName,
                        const std::string& uPass) override
    {
        return answer(c, "search2", {SKeyWord, uName, uPass});
    }
    std::string search3(const CallContext& c, const std::string& SKeyWord, const std::string& uName,
                        const std::string& uPass) override
    {
        return answer(c, "search3", {SKeyWord, uName, uPass});
    }
    std::string getpublisher(const CallContext& c, const std::string& uName, const std::string& uPass) override
    {
        return answer(c, "getpublisher", {uName, uPass});
    }
    std::string getpublisher2(const CallContext& c, const std::string& uName, const std::string& uPass) override
    {
        return answer(c, "getpublisher2", {uName, uPass});
    }
    std::string FileDel(const CallContext& c, const std::string& idx, const std::string& uName,
                        const std::string& uPass) override
    {
        return answer(c, "FileDel", {idx, uName, uPass});
    }
    std::string FileDel2(const CallContext& c, const std::string& idx, const std::string& uName,
                         const std::string& uPass) override
    {
        return answer(c, "FileDel2", {idx, uName, uPass});
    }
    std::string filedel3(const CallContext& c, const std::string& playtype, const std::string& playtype2,
                         const std::string& vidorhash, const std::string& uName, const std::string& uPass) override
    {
        return answer(c, "filedel3", {playtype, playtype2, vidorhash, uName, uPass});
    }
    // With no arguments the reply is just "getversion", with no trailing newline.
    std::string getversion(const CallContext& c) override { return answer(c, "getversion", {}); }
    std::string getplayurl(const CallContext& c) override { return answer(c, "getplayurl", {}); }
    std::string sendstr(const CallContext& c, const std::string& uName, const std::string& str) override
    {
        return answer(c, "sendstr", {uName, str});
    }
    std::string getsendstr(const CallContext& c, int idx, const std::string& uName) override
    {
        // idx goes through std::to_string: getsendstr(c, 7, "bob") answers "getsendstr\n7\nbob",
        // and a negative idx keeps its minus sign.
        return answer(c, "getsendstr", {std::to_string(idx), uName});
    }
    std::string getsendstrfirst(const CallContext& c, int idx, const std::string& uName) override
    {
        return answer(c, "getsendstrfirst", {std::to_string(idx), uName});
    }
    std::string upstatus(const CallContext& c, const std::string& uName, const std::string& uPass,
                         const std::string& randpass) override
    {
        return answer(c, "upstatus", {uName, uPass, randpass});
    }
    std::string upstatus2(const CallContext& c, const std::string& uName, const std::string& uPass,
                          const std::string& randpass) override
    {
        return answer(c, "upstatus2", {uName, uPass, randpass});
    }
    std::string pubkeyword(const CallContext& c, const std::string& uName, const std::string& keyword) override
    {
        return answer(c, "pubkeyword", {uName, keyword});
    }
    std::string getkeyword(const CallContext& c) override { return answer(c, "getkeyword", {}); }
    std::string delkeyword(const CallContext& c, const std::string& uName, const std::string& uPass,
                           const std::string& keyword) override
    {
        return answer(c, "delkeyword", {uName, uPass, keyword});
    }
    std::string jubao(const CallContext& c, const std::string& uName, const std::string& str) override
    {
        return answer(c, "jubao", {uName, str});
    }
    std::string pubView(const CallContext& c, const std::string& uName, const std::string& dyname,
                        const std::string& playurl, const std::string& playtype, const std::string& zhuyan) override
    {
        return answer(c, "pubView", {uName, dyname, playurl, playtype, zhuyan});
    }
    std::string getView(const CallContext& c, const std::string& uName) override
    {
        return answer(c, "getView", {uName});
    }

private:
    // The peer is stored and the count raised before any argument is examined, so a call that
    // fails still updates lastPeer() and calls().
    std::string answer(const CallContext& c, const char* op, const std::vector<std::string>& args)
    {
        {
            std::lock_guard lock(mutex_);
            lastPeer_ = c.peer;
        }
        ++calls_;
        std::string reply = op;
        for (const std::string& a : args) {
            // Every argument is checked, not only the user name: search with a keyword of "!throw"
            // also fails. The throw comes at the first match, and the partly built reply is
            // dropped.
            if (a == "!throw")
                throw std::runtime_error("asked to fail");
            // An empty argument still adds its newline: arguments {"a", ""} give "op\na\n".
            reply += "\n" + a;
        }
        return reply;
    }

    // mutable so that the const lastPeer() can lock it.
    mutable std::mutex mutex_;
    std::string lastPeer_;
    // Atomic, so calls() reads it without taking the mutex.
    std::atomic<int> calls_{0};
};
