/*
 * Implements the service's remote calls on top of Storage. Each public call runs its body through
 * guarded, so any exception becomes the busy text. Callers prove who they are either by a live
 * session for their peer (signedInHere) or by a password, which goes through the credential cache
 * before Argon2 and also renews the session. Catalogue writes hold catalogueWrites_ and change
 * index_ only after the storage write succeeds, and searches read only index_, so search results
 * follow storage. Replies are line lists joined by CRLF, with fields split by "|" or "$$".
 */
#include "core/Service.h"

#include <charconv>
#include <ctime>
#include <iostream>

#include "core/ReplyTexts.h"
#include "core/SourceKinds.h"
#include "core/Utf8Text.h"
#include "core/VersionNumber.h"

namespace qz::server {
namespace {

// joinLines and withoutTrailingBreak both rely on this separator being exactly two bytes.
constexpr const char* kLineBreak = "\r\n";

// An operation that fails inside (storage trouble, no memory) answers the busy text rather than
// a fault; the cause goes to the server's error output, never a parameter of the call.
template <typename Work>
std::string guarded(const char* operation, Work&& work)
{
    // Only std::exception is caught. The reply is kBusy, which contains none of the markers that
    // clients test for.
    try {
        return work();
    } catch (const std::exception& e) {
        std::cerr << "qzserver: " << operation << " failed: " << e.what() << '\n';
        return reply::kBusy;
    }
}

// Only a plain positive decimal is accepted: " 42 " gives 42, while "0", "-3", "+5" and "4x" all
// give nullopt because from_chars must consume the whole trimmed text.
std::optional<std::int64_t> parseIdx(std::string_view text)
{
    const std::string trimmed = utf8::trim(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || value <= 0)
        return std::nullopt;
    return value;
}

bool isVideoIdChar(char c)
{
    // Only ASCII bytes can pass, so a video id with any multi-byte UTF-8 character is refused.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-'
           || c == '.' || c == '=';
}

bool startsWithHttp(std::string_view url)
{
    const std::string head = utf8::asciiUpper(url.substr(0, 8));
    return head.starts_with("HTTP://") || head.starts_with("HTTPS://");
}

std::string joinLines(const std::vector<std::string>& lines)
{
    // ["a","b"] gives "a\r\nb". An empty list gives an empty string, and there is no trailing
    // break.
    std::string out;
    for (const auto& line : lines) {
        if (!out.empty())
            out += kLineBreak;
        out += line;
    }
    return out;
}

std::string withoutTrailingBreak(std::string text)
{
    // Only one trailing CRLF is removed, which is the one chatLines leaves after its last line.
    if (text.ends_with(kLineBreak))
        text.resize(text.size() - 2);
    return text;
}

}  // namespace

// hasher_ and sessions_ are built from config_, the member that already holds the moved-in value.
// This works only because config_ is declared before them.
Service::Service(Storage& storage, ServiceConfig config)
    : storage_(storage), config_(std::move(config)), hasher_(config_.passwordHashing),
      sessions_(storage_, config_.sessionTtl, config_.clock)
{
    reloadCatalogue();
}

void Service::reloadCatalogue()
{
    // publish, update and the deletes take this same mutex, so none of their index_ updates can
    // land between the clear and the refill.
    std::lock_guard lock(catalogueWrites_);
    index_.clear();
    storage_.forEachResource([this](const StoredResource& r) { index_.put(r); });
}

std::size_t Service::catalogueSize() const
{
    return index_.size();
}

std::int64_t Service::now() const
{
    // Uses the configured clock, the same one handed to sessions_, so stored timestamps and
    // session ages share one time source.
    return std::chrono::duration_cast<std::chrono::seconds>(config_.clock().time_since_epoch()).count();
}

std::string Service::timeText(std::int64_t seconds) const
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r is the POSIX reentrant form, so concurrent calls do not share a static tm. The
    // result is "YYYY-MM-DD HH:MM:SS" in the server's local zone, which needs 20 bytes of the 32.
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

bool Service::acceptableSecret(std::string_view secret) const
{
    const auto& l = config_.limits;
    if (!utf8::isValid(secret) || utf8::hasControl(secret))
        return false;
    // Limits count characters, not bytes: six Chinese characters count as 6 even though they take
    // 18 bytes.
    const std::size_t n = utf8::length(secret);
    return n >= l.passwordMin && n <= l.passwordMax;
}

bool Service::passwordMatches(std::string_view user, std::string_view password)
{
    // One UTF-8 character takes at most 4 bytes, so a byte length above four times a character
    // limit must exceed that limit. Such input is refused before any hashing or cache work.
    if (user.empty() || password.empty() || password.size() > config_.limits.passwordMax * 4
        || user.size() > config_.limits.userNameMax * 4)
        return false;
    // A remembered verdict answers without Argon2; only Unknown goes on to storage and a full
    // verify.
    switch (credentials_.lookup(user, password)) {
    case CredentialCache::Verdict::Accepted:
        return true;
    case CredentialCache::Verdict::Refused:
        return false;
    case CredentialCache::Verdict::Unknown:
        break;
    }
    // The epoch is read before the storage lookup and the slow verify, and that value is what is
    // passed along with the verdict.
    const std::uint64_t epoch = credentials_.epoch();
    if (verifyStored(storage_.findUser(user), password)) {
        credentials_.rememberAccepted(user, password, epoch);
        return true;
    }
    credentials_.rememberRefused(user, password, epoch);
    return false;
}

bool Service::verifyStored(const std::optional<UserAccount>& account, std::string_view password)
{
    if (account)
        return hasher_.verify(account->passwordHash, password);
    // call_once builds the decoy hash once, even when threads race. An unknown name therefore
    // still costs one Argon2 verification, close to what a wrong password for a real account
    // costs, but the result is always false.
    std::call_once(decoyOnce_, [this] { decoyHash_ = hasher_.hash("decoy").value_or(std::string()); });
    hasher_.verify(decoyHash_, password);
    return false;
}

bool Service::provesPassword(const CallContext& ctx, std::string_view user, std::string_view password)
{
    // The session that is started or renewed belongs to ctx.peer, the connection that made this
    // call.
    if (!passwordMatches(user, password))
        return false;
    // The sign-in is a side effect here: a storage failure costs the caller its sign-in at worst,
    // not the answer to the call it made.
    try {
        sessions_.signIn(user, ctx.peer);
    } catch (const std::exception& e) {
        std::cerr << "qzserver: renewing a sign-in failed: " << e.what() << '\n';
    }
    return true;
}

bool Service::signedInHere(const CallContext& ctx, std::string_view user)
{
    // An empty name never counts as signed in, whatever the session table holds.
    return !user.empty() && sessions_.isLive(user, ctx.peer);
}

// --- accounts ---

std::string Service::userReg(const CallContext&, const std::string& uName, const std::string& uPass,
                             const std::string& safecode, const std::string& tjr)
{
    // Checks run in order and the first failure answers. Name, password, safecode and the
    // existing-name check all come before any hashing, so a refused call spends no Argon2 work.
    return guarded("userReg", [&]() -> std::string {
        const auto& l = config_.limits;
        const std::size_t nameLength = utf8::length(uName);
        // "|" and "$" are banned because user names are written unescaped into reply lines split
        // by "|" (chat, keywords) and "$$" (views). Leading or trailing whitespace is caught by
        // comparing the name with its trimmed form.
        if (!utf8::isValid(uName) || utf8::hasControl(uName) || nameLength < l.userNameMin || nameLength > l.userNameMax
            || uName.find_first_of("|$") != std::string::npos || utf8::trim(uName) != uName)
            return reply::kBadName;
        if (!acceptableSecret(uPass))
            return reply::kBadPassword;
        if (!acceptableSecret(safecode))
            return reply::kBadSafecode;
        if (storage_.findUser(uName))
            return reply::kNameTaken;

        UserAccount account;
        account.name = uName;
        // Two hashes run one after the other, each taking a hasher slot. If either fails, nothing
        // is stored.
        const auto passwordHash = hasher_.hash(uPass);
        const auto safecodeHash = hasher_.hash(safecode);
        if (!passwordHash || !safecodeHash)
            return reply::kBusy;
        account.passwordHash = *passwordHash;
        account.safecodeHash = *safecodeHash;
        // A referrer is kept only if it names an existing account. Anything else is dropped
        // quietly and registration goes on.
        const std::string referrer = utf8::trim(tjr);
        if (!referrer.empty() && referrer.size() <= l.userNameMax * 4 && storage_.findUser(referrer))
            account.referrer = referrer;
        account.createdAt = now();
        // createUser can still refuse when another call created the same name after the findUser
        // check above; that case gets the same name-taken reply.
        if (!storage_.createUser(account))
            return reply::kNameTaken;
        credentials_.forget(uName);  // a refusal remembered before the account existed
        return reply::kRegistered;
    });
}

std::string Service::UserLogin(const CallContext& ctx, const std::string& uName, const std::string& uPass,
                               const std::string& clientVer)
{
    return guarded("UserLogin", [&]() -> std::string {
        // If the configured minimum does not parse, the version check is skipped. If it does
        // parse, a client version that does not parse counts as retired. The reply then adds the
        // download URL as a second line.
        const auto minimum = VersionNumber::parse(config_.minimumClientVersion);
        const auto client = VersionNumber::parse(clientVer);
        if (minimum && (!client || *client < *minimum))
            return std::string(reply::kVersionRetired) + kLineBreak + config_.downloadUrl;

        // The same byte bounds as passwordMatches, so oversized input is refused before lookup or
        // hashing.
        if (uName.empty() || uPass.empty() || uName.size() > config_.limits.userNameMax * 4
            || uPass.size() > config_.limits.passwordMax * 4)
            return reply::kLoginRefused;
        const std::uint64_t epoch = credentials_.epoch();
        const auto account = storage_.findUser(uName);
        // Sign-in skips the cache lookup and always runs a full verify, but it still records the
        // verdict for later calls. When the name is unknown, verifyStored returns false, so
        // account is non-null below.
        if (!verifyStored(account, uPass)) {
            credentials_.rememberRefused(uName, uPass, epoch);
            return reply::kLoginRefused;
        }
        credentials_.rememberAccepted(uName, uPass, epoch);
        // A hash made with older limits is replaced with one made under the current limits. If the
        // new hash fails, the old one stays and the sign-in still succeeds.
        if (hasher_.needsRehash(account->passwordHash)) {
            if (const auto fresh = hasher_.hash(uPass))
                storage_.updatePasswordHash(uName, *fresh);
        }
        // Unlike provesPassword, this signIn is not wrapped, so a storage failure here turns the
        // whole sign-in into the busy reply.
        sessions_.signIn(uName, ctx.peer);
        return reply::kLoggedIn;
    });
}

std::string Service::ChangePass(const CallContext&, const std::string& uName, const std::string& safecode,
                                const std::string& NewPass)
{
    return guarded("ChangePass", [&]() -> std::string {
        // The new password is checked first, so a malformed one is reported before the safecode is
        // looked at.
        if (!acceptableSecret(NewPass))
            return reply::kBadNewPassword;
        if (uName.empty() || safecode.empty() || safecode.size() > config_.limits.passwordMax * 4)
            return reply::kSafecodeRefused;
        const auto account = storage_.findUser(uName);
        // An unknown name and a wrong safecode get the same refusal text.
        if (!account || !hasher_.verify(account->safecodeHash, safecode))
            return reply::kSafecodeRefused;
        const auto fresh = hasher_.hash(NewPass);
        if (!fresh || !storage_.updatePasswordHash(uName, *fresh))
            return reply::kBusy;
        // Cached verdicts for the old password are dropped and every session of the user ends, so
        // only the new password signs in from here on.
        credentials_.forget(uName);
        sessions_.signOffEverywhere(uName);
        return reply::kPasswordChanged;
    });
}

// --- catalogue ---

std::optional<std::string> Service::fieldProblem(const ResourceFields& f, KindGroup group) const
{
    const auto& l = config_.limits;
    // Every field must be valid UTF-8 with no control characters before any rule for a specific
    // field runs. The first failure gives the reason text that is appended to the refusal prefix.
    for (const std::string* field : {&f.kind, &f.sizeOrTime, &f.hashOrId, &f.actors, &f.title, &f.name}) {
        if (!utf8::isValid(*field))
            return "内容含有无效字符。";
        if (utf8::hasControl(*field))
            return "内容中不能含有换行或控制字符。";
    }
    if (f.title.empty())
        return "请填写影片标题。";
    if (utf8::length(f.title) > l.titleMax)
        return "影片标题不能超过" + std::to_string(l.titleMax) + "个字。";
    if (utf8::length(f.actors) > l.actorsMax)
        return "影片主演不能超过" + std::to_string(l.actorsMax) + "个字。";
    if (f.title.find('|') != std::string::npos || f.actors.find('|') != std::string::npos)
        return "影片标题和主演中不能含有“|”。";
    if (group == KindGroup::PeerToPeer) {
        // Size and hash are checked in bytes, which for decimal and hex digits equals their
        // character count.
        if (!utf8::isDecimal(f.sizeOrTime) || f.sizeOrTime.size() > l.fileSizeDigitsMax)
            return "文件大小应为不超过" + std::to_string(l.fileSizeDigitsMax) + "位的数字。";
        if (!utf8::isHex(f.hashOrId) || f.hashOrId.size() > l.fileHashMax)
            return "文件HASH应为不超过" + std::to_string(l.fileHashMax) + "位的十六进制数字。";
        if (f.name.empty())
            return "请填写文件名称。";
        if (utf8::length(f.name) > l.fileNameMax)
            return "文件名称不能超过" + std::to_string(l.fileNameMax) + "个字。";
    } else {
        // A video id must be non-empty. The duration may be empty; only its length and any "|" are
        // checked.
        if (f.hashOrId.empty() || f.hashOrId.size() > l.videoIdMax
            || !std::all_of(f.hashOrId.begin(), f.hashOrId.end(), isVideoIdChar))
            return "视频ID应为不超过" + std::to_string(l.videoIdMax) + "个字母、数字或“_-.=”。";
        if (utf8::length(f.sizeOrTime) > l.durationMax || f.sizeOrTime.find('|') != std::string::npos)
            return "视频时长不能超过" + std::to_string(l.durationMax) + "个字,不能含有“|”。";
    }
    return std::nullopt;
}

std::string Service::publish(const CallContext& ctx, const std::string& user, const ResourceFields& fields,
                             KindGroup group)
{
    // Checks run outside the lock, in this order: session, kind code, then fields. Only the
    // storage write and the index update run under catalogueWrites_.
    if (!signedInHere(ctx, user))
        return reply::kNotSignedIn;
    if (!SourceKinds::isCodeOf(fields.kind, group))
        return std::string(reply::kPublishRefused) + reply::kWrongKind;
    if (const auto problem = fieldProblem(fields, group))
        return reply::kPublishRefused + *problem;

    std::lock_guard lock(catalogueWrites_);
    const std::int64_t at = now();
    const PublishOutcome outcome = storage_.publishResource(user, fields, at, 1);
    switch (outcome.outcome) {
    case WriteOutcome::Done:
        // A new resource gets the same time for its published and updated stamps.
        index_.put(StoredResource{outcome.idx, fields, user, at, at});
        return reply::kPublished;
    case WriteOutcome::Duplicate:
        return std::string(reply::kPublishRefused) + reply::kDuplicate;
    case WriteOutcome::NotFound:
        break;
    }
    // NotFound from storage is answered as not signed in.
    return reply::kNotSignedIn;
}

std::string Service::pubfile(const CallContext& ctx, const std::string& uName, const std::string& dytitle,
                             const std::string& filename, const std::string& filesize, const std::string& filehash,
                             const std::string& dyzhuyan, const std::string& playertype)
{
    return guarded("pubfile", [&] {
        // Fields are in ResourceFields order: kind, size, hash, actors, title, name. All are
        // trimmed except the file name, which is checked as sent.
        const ResourceFields fields{playertype,           utf8::trim(filesize), utf8::trim(filehash),
                                    utf8::trim(dyzhuyan), utf8::trim(dytitle),  filename};
        return publish(ctx, uName, fields, KindGroup::PeerToPeer);
    });
}

std::string Service::pubyoukufile(const CallContext& ctx, const std::string& uName, const std::string& fileid,
                                  const std::string& filetitle, const std::string& dyzhuyan,
                                  const std::string& playerType, const std::string& dytime)
{
    return guarded("pubyoukufile", [&] {
        const std::string title = utf8::trim(filetitle);
        // A web video has no separate file name, so the trimmed title fills both the title and the
        // name.
        const ResourceFields fields{playerType, utf8::trim(dytime), utf8::trim(fileid), utf8::trim(dyzhuyan), title,
                                    title};
        return publish(ctx, uName, fields, KindGroup::WebVideo);
    });
}

std::string Service::update(const CallContext& ctx, const std::string& idx, const std::string& user,
                            const std::string& password, const ResourceFields& fields, KindGroup group)
{
    // Updates need the password rather than a live session; proving it also renews the caller's
    // session.
    if (!provesPassword(ctx, user, password))
        return reply::kWrongCredentials;
    const auto number = parseIdx(idx);
    if (!number)
        return std::string(reply::kUpdateRefused) + reply::kNoSuchResource;
    if (!SourceKinds::isCodeOf(fields.kind, group))
        return std::string(reply::kUpdateRefused) + reply::kWrongKind;
    if (const auto problem = fieldProblem(fields, group))
        return reply::kUpdateRefused + *problem;

    std::lock_guard lock(catalogueWrites_);
    // The lookup and the ownership check run under the lock, so the row cannot change owner or
    // vanish between the check and the write.
    const auto existing = storage_.findResource(*number);
    if (!existing)
        return std::string(reply::kUpdateRefused) + reply::kNoSuchResource;
    if (existing->owner != user)
        return std::string(reply::kUpdateRefused) + reply::kNotOwner;
    const std::int64_t at = now();
    switch (storage_.updateResource(*number, fields, at)) {
    case WriteOutcome::Done:
        // The original publish time is kept and only the update time moves to now.
        index_.put(StoredResource{*number, fields, user, existing->publishedAt, at});
        return reply::kUpdated;
    // Duplicate means the changed kind and hash or id clash with another resource.
    case WriteOutcome::Duplicate:
        return std::string(reply::kUpdateRefused) + reply::kDuplicate;
    case WriteOutcome::NotFound:
        break;
    }
    return std::string(reply::kUpdateRefused) + reply::kNoSuchResource;
}

std::string Service::fileupdate(const CallContext& ctx, const std::string& idx, const std::string& uName,
                                const std::string& uPass, const std::string& dytitle, const std::string& filename,
                                const std::string& filesize, const std::string& filehash, const std::string& dyzhuyan,
                                const std::string& playertype)
{
    return guarded("fileupdate", [&] {
        const ResourceFields fields{playertype,           utf8::trim(filesize), utf8::trim(filehash),
                                    utf8::trim(dyzhuyan), utf8::trim(dytitle),  filename};
        return update(ctx, idx, uName, uPass, fields, KindGroup::PeerToPeer);
    });
}

std::string Service::fileupdate2(const CallContext& ctx, const std::string& idx, const std::string& uName,
                                 const std::string& uPass, const std::string& playertype, const std::string& filetime,
                                 const std::string& fileid, const std::string& dyzhuyan, const std::string& filetitle)
{
    return guarded("fileupdate2", [&] {
        const std::string title = utf8::trim(filetitle);
        const ResourceFields fields{playertype, utf8::trim(filetime), utf8::trim(fileid), utf8::trim(dyzhuyan), title,
                                    title};
        return update(ctx, idx, uName, uPass, fields, KindGroup::WebVideo);
    });
}

std::string Service::remove(const CallContext& ctx, const std::string& idx, const std::string& user,
                            const std::string& password)
{
    // The order is password, then index number, then existence, then owner. Each refusal carries
    // the delete prefix, which never equals the exact success text clients test for.
    if (!provesPassword(ctx, user, password))
        return std::string(reply::kDeleteRefused) + reply::kWrongCredentials;
    const auto number = parseIdx(idx);
    if (!number)
        return std::string(reply::kDeleteRefused) + reply::kNoSuchResource;
    std::lock_guard lock(catalogueWrites_);
    const auto existing = storage_.findResource(*number);
    if (!existing)
        return std::string(reply::kDeleteRefused) + reply::kNoSuchResource;
    if (existing->owner != user)
        return std::string(reply::kDeleteRefused) + reply::kNotOwner;
    // If the delete finds no row, the reply is not-found.
    if (!storage_.deleteResource(*number))
        return std::string(reply::kDeleteRefused) + reply::kNoSuchResource;
    index_.remove(*number);
    return reply::kDeleted;
}

// Both delete any resource of the caller, whatever its kind: a row of the caller's list may still
// show the kind it had before an update changed it.
std::string Service::FileDel(const CallContext& ctx, const std::string& idx, const std::string& uName,
                             const std::string& uPass)
{
    return guarded("FileDel", [&] { return remove(ctx, idx, uName, uPass); });
}

std::string Service::FileDel2(const CallContext& ctx, const std::string& idx, const std::string& uName,
                              const std::string& uPass)
{
    return guarded("FileDel2", [&] { return remove(ctx, idx, uName, uPass); });
}

// Deletes the caller's resource of kind `playtype` (or `playtype2`) with the given file hash or video id.
std::string Service::filedel3(const CallContext& ctx, const std::string& playtype, const std::string& playtype2,
                              const std::string& vidorhash, const std::string& uName, const std::string& uPass)
{
    // Both kind codes are tried with the same key, and each match owned by the caller is deleted,
    // so one call can remove two resources. If anything was deleted the call reports success.
    // Otherwise it reports not-owner when some match belonged to someone else, and not-found if
    // not. An empty key or unknown codes reach not-found.
    return guarded("filedel3", [&]() -> std::string {
        if (!provesPassword(ctx, uName, uPass))
            return std::string(reply::kDeleteRefused) + reply::kWrongCredentials;
        const std::string key = utf8::trim(vidorhash);
        bool deleted = false;
        bool foreign = false;
        std::lock_guard lock(catalogueWrites_);
        for (const std::string* kind : {&playtype, &playtype2}) {
            if (key.empty() || !SourceKinds::byCode(*kind))
                continue;
            // The identity is the kind plus the hash or video id, the same pair that makes
            // resources duplicates.
            const auto existing = storage_.findResourceByIdentity(resourceIdentity(*kind, key));
            if (!existing)
                continue;
            if (existing->owner != uName) {
                foreign = true;
                continue;
            }
            if (storage_.deleteResource(existing->idx)) {
                index_.remove(existing->idx);
                deleted = true;
            }
        }
        if (deleted)
            return reply::kDeleted;
        return std::string(reply::kDeleteRefused) + (foreign ? reply::kNotOwner : reply::kNoSuchResource);
    });
}

std::string Service::searchIn(const CallContext& ctx, CatalogueIndex::Scope scope, const std::string& keyword,
                              const std::string& user, const std::string& password)
{
    if (!provesPassword(ctx, user, password))
        return reply::kWrongCredentials;
    const std::string trimmed = utf8::trim(keyword);
    if (trimmed.empty())
        return reply::kNoKeyword;
    // Length is checked before UTF-8 validity. Invalid or control-bearing keywords get no-results
    // rather than an error.
    if (utf8::length(trimmed) > config_.limits.keywordMax)
        return reply::kKeywordTooLong;
    if (!utf8::isValid(trimmed) || utf8::hasControl(trimmed))
        return reply::kNothingFound;
    std::string out;
    const auto counts = index_.search(trimmed, scope, config_.limits.searchResultsMax, out);
    if (counts.total == 0)
        return reply::kNothingFound;
    // The total match count is appended right after the record lines the index wrote into out.
    out += std::to_string(counts.total);
    return out;
}

std::string Service::search(const CallContext& ctx, const std::string& SKeyWord, const std::string& uName,
                            const std::string& uPass)
{
    // The three search calls differ only in scope: search covers peer-to-peer kinds, search2
    // covers all kinds, and search3 covers web videos.
    return guarded("search", [&] { return searchIn(ctx, CatalogueIndex::Scope::PeerToPeer, SKeyWord, uName, uPass); });
}

std::string Service::search2(const CallContext& ctx, const std::string& SKeyWord, const std::string& uName,
                             const std::string& uPass)
{
    return guarded("search2", [&] { return searchIn(ctx, CatalogueIndex::Scope::All, SKeyWord, uName, uPass); });
}

std::string Service::search3(const CallContext& ctx, const std::string& SKeyWord, const std::string& uName,
                             const std::string& uPass)
{
    return guarded("search3", [&] { return searchIn(ctx, CatalogueIndex::Scope::WebVideo, SKeyWord, uName, uPass); });
}

std::string Service::publishedList(const CallContext& ctx, const std::string& user, const std::string& password,
                                   bool peerToPeerOnly)
{
    if (!provesPassword(ctx, user, password))
        return reply::kWrongCredentials;
    std::vector<std::string> lines;
    // The storage limit applies before the kind filter. So with peerToPeerOnly, fewer than
    // publishedListMax lines can come back even when the user has more peer-to-peer resources.
    for (const auto& r : storage_.resourcesOf(user, config_.limits.publishedListMax)) {
        if (peerToPeerOnly && !SourceKinds::isCodeOf(r.fields.kind, KindGroup::PeerToPeer))
            continue;
        lines.push_back(CatalogueIndex::recordLine(r.idx, r.fields));
    }
    if (lines.empty())
        return reply::kNothingPublished;
    return joinLines(lines);
}

std::string Service::getpublisher(const CallContext& ctx, const std::string& uName, const std::string& uPass)
{
    return guarded("getpublisher", [&] { return publishedList(ctx, uName, uPass, true); });
}

std::string Service::getpublisher2(const CallContext& ctx, const std::string& uName, const std::string& uPass)
{
    return guarded("getpublisher2", [&] { return publishedList(ctx, uName, uPass, false); });
}

std::string Service::getversion(const CallContext&)
{
    // The reply has two lines: the newest version, then where to download it.
    return config_.newestVersion + kLineBreak + config_.downloadUrl;
}

// One extra line after the hosts: callers never draw the last line of two or more, so the
// extra line repeats the first host and every real host can be drawn.
std::string Service::getplayurl(const CallContext&)
{
    // With no hosts the reply is empty, not a single duplicated line. Hosts [a, b] give
    // "a\r\nb\r\na".
    if (config_.playHosts.empty())
        return {};
    std::vector<std::string> lines = config_.playHosts;
    lines.push_back(config_.playHosts.front());
    return joinLines(lines);
}

// --- community ---

std::string Service::sendstr(const CallContext& ctx, const std::string& uName, const std::string& str)
{
    return guarded("sendstr", [&]() -> std::string {
        if (!signedInHere(ctx, uName))
            return reply::kNotSignedIn;
        // Invalid UTF-8 is answered as empty content. The length limit counts characters of the
        // trimmed, flattened text.
        if (!utf8::isValid(str))
            return reply::kChatEmpty;
        const std::string text = utf8::flattenField(utf8::trim(str), '\0', "");
        if (text.empty())
            return reply::kChatEmpty;
        if (utf8::length(text) > config_.limits.chatTextMax)
            return reply::kChatTooLong;
        // A refused insert is answered as not signed in.
        if (!storage_.addChatMessage(uName, text, now()))
            return reply::kNotSignedIn;
        return reply::kChatTaken;
    });
}

std::string Service::chatLines(std::int64_t afterId, std::size_t limit)
{
    std::string out;
    // A negative id is treated as 0. Each line is "id|user|text|time", and the last line has no
    // trailing break.
    for (const auto& m : storage_.chatMessagesAfter(std::max<std::int64_t>(afterId, 0), limit)) {
        out += std::to_string(m.id);
        out += '|';
        out += m.user;
        out += '|';
        out += utf8::flattenField(m.text, '|', "｜");  // a bar would end the text field early
        out += '|';
        out += timeText(m.sentAt);
        out += kLineBreak;
    }
    return withoutTrailingBreak(std::move(out));
}

std::string Service::getsendstr(const CallContext&, int idx, const std::string&)
{
    // The second string argument is ignored. idx is the chat id after which messages are listed,
    // and the two calls differ only in how many lines they return.
    return guarded("getsendstr", [&] { return chatLines(idx, config_.limits.chatBacklogMax); });
}

std::string Service::getsendstrfirst(const CallContext&, int idx, const std::string&)
{
    return guarded("getsendstrfirst", [&] { return chatLines(idx, config_.limits.chatFirstCount); });
}

// The heartbeat renews a live sign-in; with a password it may also start one.
std::string Service::upstatus(const CallContext& ctx, const std::string& uName, const std::string& uPass,
                              const std::string&)
{
    return guarded("upstatus", [&]() -> std::string {
        // A live session is renewed without any hashing. Only when there is none does a password
        // start one, through the credential cache. That signIn is not wrapped, so a storage
        // failure here answers busy.
        if (!uName.empty() && sessions_.renew(uName, ctx.peer))
            return reply::kOnline;
        if (!uPass.empty() && passwordMatches(uName, uPass)) {
            sessions_.signIn(uName, ctx.peer);
            return reply::kOnline;
        }
        return reply::kNotSignedIn;
    });
}

std::string Service::upstatus2(const CallContext& ctx, const std::string& uName, const std::string& uPass,
                               const std::string&)
{
    return guarded("upstatus2", [&]() -> std::string {
        // Signing off needs either a live session for this peer or a correct password. It ends
        // only this peer's session.
        if (!signedInHere(ctx, uName) && (uPass.empty() || !passwordMatches(uName, uPass)))
            return reply::kNotSignedIn;
        sessions_.signOff(uName, ctx.peer);
        return reply::kSignedOff;
    });
}

std::string Service::pubkeyword(const CallContext& ctx, const std::string& uName, const std::string& keyword)
{
    return guarded("pubkeyword", [&]() -> std::string {
        if (!signedInHere(ctx, uName))
            return reply::kNotSignedIn;
        if (!utf8::isValid(keyword))
            return reply::kKeywordBad;
        const std::string text = utf8::trim(keyword);
        if (text.empty())
            return reply::kKeywordEmpty;
        if (utf8::length(text) > config_.limits.recommendKeywordMax || utf8::hasControl(text)
            || text.find('|') != std::string::npos)
            return reply::kKeywordBad;
        // Both the text and its folded form go to storage. delkeyword matches on the same folded
        // form of the trimmed keyword.
        switch (storage_.addKeyword(uName, text, utf8::foldToUtf8(text), now())) {
        case WriteOutcome::Done:
            return reply::kKeywordTaken;
        case WriteOutcome::Duplicate:
            return reply::kKeywordDuplicate;
        case WriteOutcome::NotFound:
            break;
        }
        return reply::kNotSignedIn;
    });
}

std::string Service::getkeyword(const CallContext&)
{
    return guarded("getkeyword", [&] {
        std::vector<std::string> lines;
        for (const auto& k : storage_.latestKeywords(config_.limits.keywordListMax))
            lines.push_back(k.keyword + '|' + timeText(k.createdAt) + '|' + k.user);
        return joinLines(lines);
    });
}

std::string Service::delkeyword(const CallContext& ctx, const std::string& uName, const std::string& uPass,
                                const std::string& keyword)
{
    return guarded("delkeyword", [&]() -> std::string {
        if (!provesPassword(ctx, uName, uPass))
            return std::string(reply::kDeleteRefused) + reply::kWrongCredentials;
        // Invalid UTF-8 and a keyword this user never recommended get the same not-yours reply.
        if (!utf8::isValid(keyword) || !storage_.deleteKeyword(uName, utf8::foldToUtf8(utf8::trim(keyword))))
            return reply::kKeywordNotYours;
        return reply::kDeleted;
    });
}

std::string Service::jubao(const CallContext& ctx, const std::string& uName, const std::string& str)
{
    return guarded("jubao", [&]() -> std::string {
        if (!signedInHere(ctx, uName))
            return reply::kNotSignedIn;
        if (!utf8::isValid(str))
            return reply::kReportEmpty;
        const std::string text = utf8::trim(str);
        if (text.empty())
            return reply::kReportEmpty;
        if (utf8::length(text) > config_.limits.reportTextMax)
            return reply::kReportTooLong;
        // The report keeps the caller's peer along with the name and text.
        if (!storage_.addReport(ResourceReport{0, uName, ctx.peer, text, now()}))
            return reply::kNotSignedIn;
        return reply::kReportTaken;
    });
}

std::string Service::pubView(const CallContext& ctx, const std::string& uName, const std::string& dyname,
                             const std::string& playurl, const std::string& playtype, const std::string& zhuyan)
{
    return guarded("pubView", [&]() -> std::string {
        if (!signedInHere(ctx, uName))
            return reply::kNotSignedIn;
        const auto& l = config_.limits;
        for (const std::string* field : {&dyname, &playurl, &playtype, &zhuyan})
            if (!utf8::isValid(*field) || utf8::hasControl(*field))
                return reply::kViewRefused;
        const std::string name = utf8::trim(dyname);
        const std::string actors = utf8::trim(zhuyan);
        const bool urlOk = startsWithHttp(playurl) && playurl.size() <= l.viewUrlMax
                           && playurl.find_first_of(" $\"'<>") == std::string::npos;
        // The play type is checked as a kind label (byLabel), not a kind code. Actors may be
        // empty; only their length is limited.
        if (name.empty() || utf8::length(name) > l.viewNameMax || !urlOk || !SourceKinds::byLabel(playtype)
            || utf8::length(actors) > l.actorsMax)
            return reply::kViewRefused;
        if (!storage_.addView(ViewEntry{0, uName, name, playurl, playtype, actors, now()}))
            return reply::kNotSignedIn;
        return reply::kViewTaken;
    });
}

std::string Service::getView(const CallContext&, const std::string&)
{
    return guarded("getView", [&] {
        std::vector<std::string> lines;
        for (const auto& v : storage_.latestViews(config_.limits.viewListMax)) {
            // "$$" separates the fields, so a dollar inside a value is written full-width
            lines.push_back(v.user + "$$" + utf8::flattenField(v.name, '$', "＄") + "$$" + v.playUrl + "$$" + v.label
                            + "$$" + utf8::flattenField(v.actors, '$', "＄") + "$$" + timeText(v.viewedAt));
        }
        // Lines are user, name, URL, label, actors and time joined by "$$". An empty view list
        // gives an empty reply.
        return joinLines(lines);
    });
}

}  // namespace qz::server
