#pragma once
// The service's operations over a Storage. Construction loads the catalogue into the search
// index; every catalogue write goes to the storage first and then to the index.
//
// Who may do what:
// - operations that carry a password check it (Argon2id once, then a keyed digest cache);
// - operations that carry only a user name act for a user with a live sign-in from the
//   caller's address: within the session lifetime of the last call from there that proved the
//   password (UserLogin, a search, a listing, an update or deletion) or of the last heartbeat;
// - updates and deletions act only on the caller's own resources.
// A search with a wrong password answers kWrongCredentials as its only line.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/CatalogueIndex.h"
#include "core/CredentialCache.h"
#include "core/PasswordHasher.h"
#include "core/ServiceConfig.h"
#include "core/ServiceOperations.h"
#include "core/SessionRegistry.h"
#include "storage/Storage.h"

namespace qz::server {

class Service : public ServiceOperations {
public:
    Service(Storage& storage, ServiceConfig config);

    // Reads the catalogue from the storage again (after seeding behind the service's back).
    void reloadCatalogue();
    std::size_t catalogueSize() const;
    const ServiceConfig& config() const { return config_; }

    std::string userReg(const CallContext&, const std::string& uName, const std::string& uPass,
                        const std::string& safecode, const std::string& tjr) override;
    std::string UserLogin(const CallContext&, const std::string& uName, const std::string& uPass,
                          const std::string& clientVer) override;
    std::string ChangePass(const CallContext&, const std::string& uName, const std::string& safecode,
                           const std::string& NewPass) override;
    std::string pubfile(const CallContext&, const std::string& uName, const std::string& dytitle,
                        const std::string& filename, const std::string& filesize, const std::string& filehash,
                        const std::string& dyzhuyan, const std::string& playertype) override;
    std::string pubyoukufile(const CallContext&, const std::string& uName, const std::string& fileid,
                             const std::string& filetitle, const std::string& dyzhuyan, const std::string& playerType,
                             const std::string& dytime) override;
    std::string fileupdate(const CallContext&, const std::string& idx, const std::string& uName,
                           const std::string& uPass, const std::string& dytitle, const std::string& filename,
                           const std::string& filesize, const std::string& filehash, const std::string& dyzhuyan,
                           const std::string& playertype) override;
    std::string fileupdate2(const CallContext&, const std::string& idx, const std::string& uName,
                            const std::string& uPass, const std::string& playertype, const std::string& filetime,
                            const std::string& fileid, const std::string& dyzhuyan,
                            const std::string& filetitle) override;
    std::string search(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                       const std::string& uPass) override;
    std::string search2(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                        const std::string& uPass) override;
    std::string search3(const CallContext&, const std::string& SKeyWord, const std::string& uName,
                        const std::string& uPass) override;
    std::string getpublisher(const CallContext&, const std::string& uName, const std::string& uPass) override;
    std::string getpublisher2(const CallContext&, const std::string& uName, const std::string& uPass) override;
    std::string FileDel(const CallContext&, const std::string& idx, const std::string& uName,
                        const std::string& uPass) override;
    std::string FileDel2(const CallContext&, const std::string& idx, const std::string& uName,
                         const std::string& uPass) override;
    std::string filedel3(const CallContext&, const std::string& playtype, const std::string& playtype2,
                         const std::string& vidorhash, const std::string& uName, const std::string& uPass) override;
    std::string getversion(const CallContext&) override;
    std::string getplayurl(const CallContext&) override;
    std::string sendstr(const CallContext&, const std::string& uName, const std::string& str) override;
    std::string getsendstr(const CallContext&, int idx, const std::string& uName) override;
    std::string getsendstrfirst(const CallContext&, int idx, const std::string& uName) override;
    std::string upstatus(const CallContext&, const std::string& uName, const std::string& uPass,
                         const std::string& randpass) override;
    std::string upstatus2(const CallContext&, const std::string& uName, const std::string& uPass,
                          const std::string& randpass) override;
    std::string pubkeyword(const CallContext&, const std::string& uName, const std::string& keyword) override;
    std::string getkeyword(const CallContext&) override;
    std::string delkeyword(const CallContext&, const std::string& uName, const std::string& uPass,
                           const std::string& keyword) override;
    std::string jubao(const CallContext&, const std::string& uName, const std::string& str) override;
    std::string pubView(const CallContext&, const std::string& uName, const std::string& dyname,
                        const std::string& playurl, const std::string& playtype, const std::string& zhuyan) override;
    std::string getView(const CallContext&, const std::string& uName) override;

private:
    std::int64_t now() const;
    std::string timeText(std::int64_t seconds) const;

    bool passwordMatches(std::string_view user, std::string_view password);
    // Full Argon2id check; an unknown user costs as much as a known one, so that the time of a
    // refusal does not tell whether the account exists.
    bool verifyStored(const std::optional<UserAccount>& account, std::string_view password);
    // The password check of an operation that carries one; a proven password also starts or
    // renews the caller's sign-in at its address.
    bool provesPassword(const CallContext& ctx, std::string_view user, std::string_view password);
    bool signedInHere(const CallContext& ctx, std::string_view user);
    bool acceptableSecret(std::string_view secret) const;

    std::string searchIn(const CallContext& ctx, CatalogueIndex::Scope scope, const std::string& keyword,
                         const std::string& user, const std::string& password);
    std::string publish(const CallContext& ctx, const std::string& user, const ResourceFields& fields, KindGroup group);
    std::string update(const CallContext& ctx, const std::string& idx, const std::string& user,
                       const std::string& password, const ResourceFields& fields, KindGroup group);
    std::string remove(const CallContext& ctx, const std::string& idx, const std::string& user,
                       const std::string& password);
    std::string publishedList(const CallContext& ctx, const std::string& user, const std::string& password,
                              bool peerToPeerOnly);
    std::string chatLines(std::int64_t afterId, std::size_t limit);

    // Refusal reason for fields that cannot go into the catalogue, or nothing when they can.
    std::optional<std::string> fieldProblem(const ResourceFields& fields, KindGroup group) const;

    Storage& storage_;
    ServiceConfig config_;
    PasswordHasher hasher_;
    CredentialCache credentials_;
    SessionRegistry sessions_;
    CatalogueIndex index_;
    std::mutex catalogueWrites_;  // storage and index change together
    std::once_flag decoyOnce_;
    std::string decoyHash_;
};

}  // namespace qz::server
