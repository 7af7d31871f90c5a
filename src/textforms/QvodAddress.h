#pragma once
// The address handed to QvodPlayer and the form in which users paste QVOD
// resources: "qvod://" + size + "|" + hash + "|" + file name + "|".
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class QvodAddress {
public:
    QString size;
    QString hash;
    QString fileName;

    // Shown when a pasted text holds no QVOD address.
    static constexpr QStringView kFormatError = u"快播播放地址格式错误,应为qvod://*|*|*|";

    // "qvod://(.*?)\|(.*?)\|(.*?)\|", caseless (so "QVOD://" too), compiled once.
    static const QRegularExpression& pattern();

    // The first address found anywhere in the text (text before the scheme is
    // ignored), or nullopt; the trailing "|" is required.
    static std::optional<QvodAddress> parse(QStringView text);

    // "qvod://" + size + "|" + hash + "|" + fileName + "|".
    QString toString() const;

    friend bool operator==(const QvodAddress&, const QvodAddress&) = default;
};

}  // namespace qz
