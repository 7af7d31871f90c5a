/*
 * An abstract interface of pure virtual operations, each taking a CallContext first and then the
 * request's fields, nearly all as strings; Service implements it over a Storage. The front fills
 * the CallContext from the connection, so an implementation sees the caller's address beside the
 * decoded fields. Because every result is a single text, the front needs no per-operation reply
 * types.
 */
#pragma once
// The operations of IqzService as the server implements them, free of any SOAP detail.
// The SOAP front (server/soap) decodes a request, calls one of these, and sends the text back.
// All texts are UTF-8. Every operation answers one text; refusals are texts too, never exceptions
// (an exception escaping an operation becomes a SOAP fault).
#include <string>

namespace qz::server {

// Who is calling: the client's network address as the front saw it (for binding a user
// name to a live sign-in from the same address).
struct CallContext {
    // Used as given in the sign-in key, so the same user calling from a different address text
    // counts as not signed in there.
    std::string peer;
};

class ServiceOperations {
public:
    // Virtual, so an implementation can be destroyed through this interface.
    virtual ~ServiceOperations() = default;

    virtual std::string userReg(const CallContext&, const std::string& uName, const std::string& uPass,
                                const std::string& safecode, const std::string& tjr) = 0;
    // Proves the password and so starts or renews the sign-in at the caller's address; clientVer
    // is compared with ServiceConfig::minimumClientVersion, and older clients are told to update.
    virtual std::string UserLogin(const CallContext&, const std::string& uName, const std::string& uPass,
                                  const std::string& clientVer) = 0;
    // Carries the security code instead of the password; a password change goes with
    // SessionRegistry::signOffEverywhere, which ends the user's sign-ins at every address.
    virtual std::string ChangePass(const CallContext&, const std::string& uName, const std::string& safecode,
                                   const std::string& NewPass) = 0;
    // Carries no password, so Service accepts it only from a user with a live sign-in at the
    // caller's address.
    virtual std::string pubfile(const CallContext&, const std::string& uName, const std::string& dytitle,
                                const std::string& filename, const std::string& filesize, const std::string& filehash,
                                const std::string& dyzhuyan, const std::string& playertype) = 0;
    virtual std::string pubyoukufile(const CallContext&, const std::string& uName, const std::string& fileid,
                                     const std::string& filetitle, const std::string& dyzhuyan,
                                     const std::string& playerType, const std::string& dytime) = 0;
    // Proves the password, which also renews the sign-in, and changes only the caller's own
    // resource named by idx.
    virtual std::string fileupdate(const CallContext&, const std::string& idx, const std::string& uName,
                                   const std::string& uPass, const std::string& dytitle, const std::string& filename,
                                   const std::string& filesize, const std::string& filehash,
                                   const std::string& dyzhuyan, const std::string& playertype) = 0;
    virtual std::string fileupdate2(const CallContext&, const std::string& idx, const std::string& uName,
                                    const std::string& uPass, const std::string& playertype,
                                    const std::string& filetime, const std::string& fileid, const std::string& dyzhuyan,
                                    const std::string& filetitle) = 0;
    // A reply holds at most ServiceLimits::searchResultsMax record lines, and keywords are bounded
    // by keywordMax.
    virtual std::string search(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                               const std::string& uPass) = 0;
    virtual std::string search2(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                                const std::string& uPass) = 0;
    virtual std::string search3(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                                const std::string& uPass) = 0;
    // At most publishedListMax record lines; the password check renews the sign-in like a search
    // does.
    virtual std::string getpublisher(const CallContext&, const std::string& uName, const std::string& uPass) = 0;
    virtual std::string getpublisher2(const CallContext&, const std::string& uName, const std::string& uPass) = 0;
    // Like the updates, proves the password and acts only on the caller's own resource.
    virtual std::string FileDel(const CallContext&, const std::string& idx, const std::string& uName,
                                const std::string& uPass) = 0;
    virtual std::string FileDel2(const CallContext&, const std::string& idx, const std::string& uName,
                                 const std::string& uPass) = 0;
    virtual std::string filedel3(const CallContext&, const std::string& playtype, const std::string& playtype2,
                                 const std::string& vidorhash, const std::string& uName, const std::string& uPass) = 0;
    // Answers ServiceConfig::newestVersion as its first line and downloadUrl as its second.
    virtual std::string getversion(const CallContext&) = 0;
    // Needs no user; the hosts it can answer come from ServiceConfig::playHosts.
    virtual std::string getplayurl(const CallContext&) = 0;
    virtual std::string sendstr(const CallContext&, const std::string& uName, const std::string& str) = 0;
    // A reply holds at most chatBacklogMax lines, while getsendstrfirst answers chatFirstCount
    // lines.
    virtual std::string getsendstr(const CallContext&, int idx, const std::string& uName) = 0;
    virtual std::string getsendstrfirst(const CallContext&, int idx, const std::string& uName) = 0;
    virtual std::string upstatus(const CallContext&, const std::string& uName, const std::string& uPass,
                                 const std::string& randpass) = 0;
    virtual std::string upstatus2(const CallContext&, const std::string& uName, const std::string& uPass,
                                  const std::string& randpass) = 0;
    // The keyword may hold up to recommendKeywordMax characters; getkeyword answers at most
    // keywordListMax lines.
    virtual std::string pubkeyword(const CallContext&, const std::string& uName, const std::string& keyword) = 0;
    virtual std::string getkeyword(const CallContext&) = 0;
    virtual std::string delkeyword(const CallContext&, const std::string& uName, const std::string& uPass,
                                   const std::string& keyword) = 0;
    // The report text may hold up to reportTextMax characters.
    virtual std::string jubao(const CallContext&, const std::string& uName, const std::string& str) = 0;
    // The name may hold up to viewNameMax characters and the URL up to viewUrlMax; getView answers
    // at most viewListMax lines.
    virtual std::string pubView(const CallContext&, const std::string& uName, const std::string& dyname,
                                const std::string& playurl, const std::string& playtype, const std::string& zhuyan) = 0;
    virtual std::string getView(const CallContext&, const std::string& uName) = 0;
};

}  // namespace qz::server
