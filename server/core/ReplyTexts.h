#pragma once
// The fixed texts the service answers with. Clients show most of them unchanged and test a
// few for a marker: a sign-in succeeded when the reply holds "功", a retired client version is
// told by "请使用最新版", a chat message was taken when the reply holds "发布成功", a deletion
// worked when the reply is exactly "删除成功！". No refusal may hold one of those markers.
namespace qz::server::reply {

inline constexpr const char* kBusy = "服务器繁忙,请稍后重试。";
inline constexpr const char* kWrongCredentials = "账号或密码错误,请重新登录。";
inline constexpr const char* kNotSignedIn = "您尚未登录或登录已过期,请重新登录。";

// accounts
inline constexpr const char* kRegistered = "注册成功！请返回登录页登录。";
inline constexpr const char* kNameTaken = "该账号已被注册,请换一个账号。";
inline constexpr const char* kBadName = "账号须为6至20个字符,不能以空格开头或结尾,不能含有“|”、“$”或控制字符。";
inline constexpr const char* kBadPassword = "密码须为6至64个字符,不能含有控制字符。";
inline constexpr const char* kBadSafecode = "安全码须为6至64个字符,不能含有控制字符。";
inline constexpr const char* kLoggedIn = "登录成功";
inline constexpr const char* kLoginRefused = "账号或密码错误,请重新输入。";
inline constexpr const char* kVersionRetired = "您使用的版本已经停用,请使用最新版程序。是否立即更新？";
inline constexpr const char* kPasswordChanged = "密码修改成功,请使用新密码登录。";
inline constexpr const char* kSafecodeRefused = "账号或安全码错误。";
inline constexpr const char* kBadNewPassword = "新密码须为6至64个字符,不能含有控制字符。";

// catalogue
inline constexpr const char* kPublished = "发布成功！积分+1";
inline constexpr const char* kUpdated = "更新成功！";
inline constexpr const char* kDeleted = "删除成功！";
inline constexpr const char* kPublishRefused = "发布失败:";
inline constexpr const char* kUpdateRefused = "更新失败:";
inline constexpr const char* kDeleteRefused = "删除失败:";
inline constexpr const char* kWrongKind = "资源类型错误。";
inline constexpr const char* kDuplicate = "该资源已经存在,请勿重复发布。";
inline constexpr const char* kNoSuchResource = "该资源不存在。";
inline constexpr const char* kNotOwner = "您只能修改或删除自己发布的资源。";
inline constexpr const char* kNothingFound = "未找到任何结果";
inline constexpr const char* kNothingPublished = "未搜索到任何结果";
inline constexpr const char* kNoKeyword = "请输入搜索关键字";
inline constexpr const char* kKeywordTooLong = "搜索关键字过长";

// community
inline constexpr const char* kChatTaken = "发布成功";
inline constexpr const char* kChatEmpty = "发言失败:发言内容不能为空。";
inline constexpr const char* kChatTooLong = "发言失败:发言内容过长。";
inline constexpr const char* kKeywordTaken = "推荐成功,谢谢您的推荐！";
inline constexpr const char* kKeywordDuplicate = "该关键字已经有人推荐过了。";
inline constexpr const char* kKeywordEmpty = "关键字不能为空。";
inline constexpr const char* kKeywordBad = "关键字不能超过32个字,不能含有“|”或控制字符。";
inline constexpr const char* kKeywordNotYours = "删除失败:您没有推荐过这个关键字。";
inline constexpr const char* kReportTaken = "举报已收到,感谢您的反馈！我们会尽快核实处理。";
inline constexpr const char* kReportEmpty = "举报内容不能为空。";
inline constexpr const char* kReportTooLong = "举报内容过长。";
inline constexpr const char* kViewTaken = "已记录";
inline constexpr const char* kViewRefused = "记录失败:内容不完整或格式错误。";
inline constexpr const char* kOnline = "在线";
inline constexpr const char* kSignedOff = "已退出";

}  // namespace qz::server::reply
