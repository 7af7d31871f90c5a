#pragma once
// Addresses of the web pages that the service host serves beside the service itself
// (same host and port as the service: the build setting, or what tests point the proxies at).
#include <QString>
#include <QUrl>

namespace qz {

// `pathAndQuery` starts with "/", e.g. "/tv.html".
QUrl servicePageUrl(const QString& pathAndQuery);

}  // namespace qz
