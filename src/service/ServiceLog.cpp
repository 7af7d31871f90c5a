#include "ServiceLog.h"

// Information and debug messages are off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(lcService, "qz.service", QtWarningMsg)

namespace qz {

void logUnseenFailure(const char* operation, const std::exception& error)
{
    qCInfo(lcService, "%s failed: %s", operation, error.what());
}

}  // namespace qz
