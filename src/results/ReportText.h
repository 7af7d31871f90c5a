#pragma once
// The prepared line of a report about a result that does not play.
#include <QString>

namespace qz {

// label + "|" + name + "|" + hash + "无法观看，请核实。谢谢！" (the hash is the video id of web kinds).
QString reportText(const QString& label, const QString& name, const QString& hash);

}  // namespace qz
