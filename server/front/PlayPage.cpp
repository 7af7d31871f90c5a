/*
 * Builds the HTML answer for a play-page request. render finds the kind by page code, reads raw
 * query values through QueryString, decodes them and hands them to one of two page builders.
 * Peer-to-peer kinds get a page showing a player address made from size, hash and name. Web kinds
 * get a button that swaps in the site's embedded player, whose address embedAddress fills from the
 * kind's pattern. Every outside value goes through escapeMarkup, and a missing or unreadable value
 * gives a 400 page.
 */
#include "front/PlayPage.h"

#include "TextForms.h"
#include "front/HtmlText.h"
#include "front/QueryString.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdio>

namespace qz::server {
namespace {

constexpr std::string_view kPrefix = "/play/qz";
constexpr std::string_view kSuffix = ".php";

// One play-page code. embedPattern is empty for peer-to-peer kinds, which embedAddress never
// fills.
struct Kind {
    std::string_view pageCode;
    std::string_view label;
    bool peerToPeer;
    std::string_view embedPattern;  // "%1" stands for the percent-encoded video id
};

constexpr std::array<Kind, 8> kKinds{{
    {"qvod", "快播高清", true, ""},
    {"bdhd", "百度影音", true, ""},
    {"youku", "优酷视频", false, "https://player.youku.com/embed/%1"},
    {"tudou", "土豆视频", false, "https://www.tudou.com/programs/view/html5embed.action?code=%1"},
    {"qiyi", "奇艺高清", false, "https://open.iqiyi.com/developer/player_js/coopPlayerIndex.html?vid=%1"},
    {"letv", "乐视高清", false, "https://www.le.com/ptv/vplay/%1.html"},
    {"sohu", "搜狐视频", false, "https://tv.sohu.com/s/sohuplayer/iplay.html?vid=%1"},
    {"56", "56视频", false, "https://www.56.com/iframe/%1"},
}};

// Linear search over the eight codes; the match is exact and case-sensitive.
const Kind* kindOf(std::string_view pageCode)
{
    for (const Kind& k : kKinds) {
        if (k.pageCode == pageCode)
            return &k;
    }
    return nullptr;
}

// The "f" value: form-encoded code page 936.
std::optional<std::string> decodeName(std::string_view raw)
{
    // Each raw byte becomes one Latin-1 character, so the still-encoded bytes reach FormDecode as
    // they came; nothing from FormDecode means no name.
    const std::optional<QString> name = FormDecode(QString::fromLatin1(raw.data(), qsizetype(raw.size())));
    if (!name)
        return std::nullopt;
    return name->toStdString();
}

// Size, hash and video id travel as they stand; a browser percent-encodes what it must in UTF-8.
std::string decodePlain(std::string_view raw)
{
    // Percent escapes are resolved to bytes, which are then read as UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(QByteArray(raw.data(), qsizetype(raw.size())));
    return QString::fromUtf8(bytes).toStdString();
}

// The title is escaped; the style sheet is fixed text.
std::string pageHead(std::string_view title)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escapeMarkup(title)
           + "</title>\n<style>\n"
             "body{margin:0;padding:16px;font-family:'Noto Sans CJK SC',sans-serif;background:#10151c;color:#e8edf2}\n"
             "h1{font-size:18px;margin:0 0 12px}\n"
             ".addr{font-family:monospace;word-break:break-all;background:#1c2530;padding:8px;border-radius:4px}\n"
             "a{color:#7cc4ff}\n"
             "iframe{border:0;width:100%;height:80vh;background:#000}\n"
             ".screen{height:60vh;background:#000;display:flex;flex-direction:column;align-items:center;"
             "justify-content:center;border-radius:4px}\n"
             "button{font-size:16px;padding:8px 20px;border:0;border-radius:4px;background:#1f8a70;color:#fff;"
             "cursor:pointer}\n"
             "</style>\n</head>\n<body>\n";
}

// A size in bytes as people read it; anything but a plain number stays as it was sent.
std::string readableSize(const std::string& size)
{
    // Only plain numbers of up to 18 digits are converted: "1610612736" gives "1.50 GB", "5242880"
    // gives "5.0 MB" and "512" gives "512 字节", while "1.5G" stays as it is.
    if (size.empty() || size.size() > 18 || size.find_first_not_of("0123456789") != std::string::npos)
        return size;
    const double bytes = std::stod(size);
    constexpr double kMiB = 1024.0 * 1024.0;
    constexpr double kGiB = kMiB * 1024.0;
    char text[32];
    if (bytes >= kGiB)
        std::snprintf(text, sizeof text, "%.2f GB", bytes / kGiB);
    else if (bytes >= kMiB)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / kMiB);
    else
        std::snprintf(text, sizeof text, "%.0f 字节", bytes);
    return text;
}

// Every failure gives status 400 with the escaped reason in the body.
PageReply badRequest(std::string_view why)
{
    PageReply reply;
    reply.status = 400;
    reply.body = pageHead("翠鸮快映") + "<h1>无法播放</h1>\n<p>" + escapeMarkup(why) + "</p>\n</body>\n</html>\n";
    return reply;
}

PageReply peerToPeerPage(const Kind& kind, const std::string& size, const std::string& hash, const std::string& name)
{
    const std::string scheme = kind.pageCode == "qvod" ? "qvod://" : "bdhd://";
    // QVOD addresses end with a bar, BDHD addresses do not.
    const std::string address = scheme + size + "|" + hash + "|" + name + (kind.pageCode == "qvod" ? "|" : "");
    PageReply reply;
    reply.body = pageHead("正在播放:" + name);
    reply.body += "<h1>" + escapeMarkup(name) + "</h1>\n";
    reply.body += "<p>" + escapeMarkup(kind.label) + "资源，文件大小 " + escapeMarkup(readableSize(size))
                  + "，请用播放器打开下面的地址：</p>\n";
    // The same address is escaped once for the href attribute and once for the link text.
    reply.body += "<p class=\"addr\"><a href=\"" + escapeMarkup(address) + "\">" + escapeMarkup(address) + "</a></p>\n";
    reply.body += "</body>\n</html>\n";
    return reply;
}

PageReply webVideoPage(const Kind& kind, const std::string& videoId, const std::string& name)
{
    const std::string embed = PlayPage::embedAddress(kind.pageCode, videoId);
    PageReply reply;
    reply.body = pageHead("正在播放:" + name);
    reply.body += "<h1>" + escapeMarkup(name) + "</h1>\n";
    // The site's player loads when the user asks for it: the page itself needs nothing from
    // outside, so it shows whole even where the site cannot be reached.
    reply.body += "<div class=\"screen\" id=\"screen\"><p>" + escapeMarkup(kind.label)
                  + "</p>"
                    "<button type=\"button\" id=\"load\" data-embed=\""
                  + escapeMarkup(embed) + "\">载入" + escapeMarkup(kind.label) + "播放器</button></div>\n";
    // The script is fixed text. The embed address reaches it only through the escaped data-embed
    // attribute, so no outside value is written into script code.
    reply.body += "<script>\ndocument.getElementById('load').onclick = function () {\n"
                  "  var frame = document.createElement('iframe');\n"
                  "  frame.src = this.getAttribute('data-embed');\n"
                  "  frame.allowFullscreen = true;\n"
                  "  document.getElementById('screen').replaceWith(frame);\n"
                  "};\n</script>\n";
    reply.body += "<p>" + escapeMarkup(kind.label) + "：<a class=\"addr\" href=\"" + escapeMarkup(embed) + "\">"
                  + escapeMarkup(embed) + "</a></p>\n";
    reply.body += "</body>\n</html>\n";
    return reply;
}

}  // namespace

std::optional<std::string> PlayPage::pageCodeOf(std::string_view path)
{
    // The strict length test leaves at least one character for the code, so "/play/qz.php" is
    // refused before the look-up.
    if (path.size() <= kPrefix.size() + kSuffix.size() || path.substr(0, kPrefix.size()) != kPrefix
        || path.substr(path.size() - kSuffix.size()) != kSuffix)
        return std::nullopt;
    const std::string_view code = path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    if (!kindOf(code))
        return std::nullopt;
    return std::string(code);
}

std::string PlayPage::embedAddress(std::string_view pageCode, std::string_view videoId)
{
    const Kind* kind = kindOf(pageCode);
    // Peer-to-peer kinds have no pattern, so they and unknown codes give an empty address.
    if (!kind || kind->peerToPeer)
        return {};
    const QByteArray id = QByteArray(videoId.data(), qsizetype(videoId.size())).toPercentEncoding();
    std::string out(kind->embedPattern);
    // Each web pattern holds "%1" exactly once, and only that occurrence is replaced.
    out.replace(out.find("%1"), 2, id.toStdString());
    return out;
}

PageReply PlayPage::render(std::string_view pageCode, std::string_view target)
{
    const Kind* kind = kindOf(pageCode);
    if (!kind)
        return badRequest("未知的播放页。");
    const QueryString query(target);
    const std::optional<std::string> rawName = query.raw("f");
    // The name is required for both groups and is checked first.
    const std::optional<std::string> name = rawName ? decodeName(*rawName) : std::nullopt;
    if (!name)
        return badRequest("资源名称缺失或无法读取。");

    if (kind->peerToPeer) {
        // A missing key decodes as empty, so an absent s or h and an empty one are both refused.
        const std::string size = decodePlain(query.raw("s").value_or(""));
        const std::string hash = decodePlain(query.raw("h").value_or(""));
        if (size.empty() || hash.empty())
            return badRequest("资源地址不完整。");
        return peerToPeerPage(*kind, size, hash, *name);
    }
    // Web kinds carry the video id as "vid"; "h" is accepted as well since it holds the
    // same field for peer-to-peer kinds.
    std::optional<std::string> rawId = query.raw("vid");
    if (!rawId)
        rawId = query.raw("h");
    const std::string videoId = rawId ? decodePlain(*rawId) : std::string();
    if (videoId.empty())
        return badRequest("视频编号缺失。");
    return webVideoPage(*kind, videoId, *name);
}

}  // namespace qz::server
