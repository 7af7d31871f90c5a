/*
 * Adapts the gSOAP-generated IqzServiceService skeleton to ServiceOperations. Each overridden
 * operation is a one-line forward through the private call helper, which names the operation in
 * the shared RequestRecord and turns exceptions into a fault. The dispatcher owns nothing: it
 * holds references to the operations and the record, and it gives a context pointer to the base
 * class. Because copy returns null, a dispatcher for another context has to be built with the
 * constructor rather than cloned.
 */
#pragma once
// The server skeleton's operations, each forwarded to ServiceOperations with the caller's
// address. An exception from an operation becomes a SOAP fault; the caller sees no detail.
#include "core/ServiceOperations.h"
#include "front/RequestRecord.h"
#include "soapIqzServiceService.h"

#include <functional>
#include <string>

namespace qz::server {

// Public inheritance lets the generated request dispatch reach these overrides through the base
// class.
class SoapDispatcher : public IqzServiceService {
public:
    // Serves on `context` (owned by the caller); `record` names the peer and receives the operation.
    SoapDispatcher(struct soap* context, ServiceOperations& ops, RequestRecord& record);

    // Code that clones a service through copy gets null here, so it cannot serve on the result.
    IqzServiceService* copy() override { return nullptr; }  // copies are made of the context, not of this

    // Every override returns a gSOAP status and fills return_, the operation's single string
    // result, only on success.
    int userReg(const std::string& uName, const std::string& uPass, const std::string& safecode, const std::string& tjr,
                std::string& return_) override;
    int UserLogin(const std::string& uName, const std::string& uPass, const std::string& clientVer,
                  std::string& return_) override;
    int ChangePass(const std::string& uName, const std::string& safecode, const std::string& NewPass,
                   std::string& return_) override;
    int pubfile(const std::string& uName, const std::string& dytitle, const std::string& filename,
                const std::string& filesize, const std::string& filehash, const std::string& dyzhuyan,
                const std::string& playertype, std::string& return_) override;
    int pubyoukufile(const std::string& uName, const std::string& fileid, const std::string& filetitle,
                     const std::string& dyzhuyan, const std::string& playerType, const std::string& dytime,
                     std::string& return_) override;
    int fileupdate(const std::string& idx, const std::string& uName, const std::string& uPass,
                   const std::string& dytitle, const std::string& filename, const std::string& filesize,
                   const std::string& filehash, const std::string& dyzhuyan, const std::string& playertype,
                   std::string& return_) override;
    int fileupdate2(const std::string& idx, const std::string& uName, const std::string& uPass,
                    const std::string& playertype, const std::string& filetime, const std::string& fileid,
                    const std::string& dyzhuyan, const std::string& filetitle, std::string& return_) override;
    int search(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
               std::string& return_) override;
    int search2(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
                std::string& return_) override;
    int search3(const std::string& SKeyWord, const std::string& uName, const std::string& uPass,
                std::string& return_) override;
    int getpublisher(const std::string& uName, const std::string& uPass, std::string& return_) override;
    int getpublisher2(const std::string& uName, const std::string& uPass, std::string& return_) override;
    int FileDel(const std::string& idx, const std::string& uName, const std::string& uPass,
                std::string& return_) override;
    int FileDel2(const std::string& idx, const std::string& uName, const std::string& uPass,
                 std::string& return_) override;
    int filedel3(const std::string& playtype, const std::string& playtype2, const std::string& vidorhash,
                 const std::string& uName, const std::string& uPass, std::string& return_) override;
    int getversion(std::string& return_) override;
    int getplayurl(std::string& return_) override;
    int sendstr(const std::string& uName, const std::string& str, std::string& return_) override;
    // getsendstr and getsendstrfirst take idx as an int, while the other operations take idx as a
    // string; the skeleton decodes it before the call.
    int getsendstr(int idx, const std::string& uName, std::string& return_) override;
    int getsendstrfirst(int idx, const std::string& uName, std::string& return_) override;
    int upstatus(const std::string& uName, const std::string& uPass, const std::string& randpass,
                 std::string& return_) override;
    int upstatus2(const std::string& uName, const std::string& uPass, const std::string& randpass,
                  std::string& return_) override;
    int pubkeyword(const std::string& uName, const std::string& keyword, std::string& return_) override;
    int getkeyword(std::string& return_) override;
    int delkeyword(const std::string& uName, const std::string& uPass, const std::string& keyword,
                   std::string& return_) override;
    int jubao(const std::string& uName, const std::string& str, std::string& return_) override;
    int pubView(const std::string& uName, const std::string& dyname, const std::string& playurl,
                const std::string& playtype, const std::string& zhuyan, std::string& return_) override;
    int getView(const std::string& uName, std::string& return_) override;

private:
    // invoke receives the CallContext and returns the reply text. Every caller passes a string
    // literal for operation, which lives for the whole program, so the record can keep the name
    // however it stores it.
    int call(const char* operation, std::string& reply, const std::function<std::string(const CallContext&)>& invoke);

    // Referenced, not owned, so it must outlive the dispatcher; every operation goes through this
    // one object.
    ServiceOperations& ops_;
    // Also a reference: each call writes the operation name into the caller's record and reads the
    // peer from it.
    RequestRecord& record_;
};

}  // namespace qz::server
