#include "ServicePages.h"

#include "ServiceProxy.h"

namespace qz {

QUrl servicePageUrl(const QString& pathAndQuery)
{
    const ServiceAddress address = ServiceProxy::defaultAddress();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.host);
    url.setPort(address.port);
    return url.resolved(QUrl(pathAndQuery));
}

}  // namespace qz
