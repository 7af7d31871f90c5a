#pragma once
// The form in which users paste Baidu Yingyin resources:
// "bdhd://" + size + "|" + hash + "|" + file name, with no trailing "|".
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class BdhdAddress {
public:
    QString size;
    QString hash;
    QString fileName;  // the rest of the text; may hold "|"

    // Shown when a pasted text holds no BDHD address ("hdhd" is the program's own text).
    static constexpr QStringView kFormatError = u"百度影音播放地址格式错误,应为hdhd://*|*|*";

    // "bdhd://(.*?)\|(.*?)\|(.*)", caseless, compiled once.
    static const QRegularExpression& pattern();

    // The first address found anywhere in the text (text before the scheme is
    // ignored), or nullopt.
    static std::optional<BdhdAddress> parse(QStringView text);

    // "bdhd://" + size + "|" + hash + "|" + fileName.
    QString toString() const;

    friend bool operator==(const BdhdAddress&, const BdhdAddress&) = default;
};

}  // namespace qz
