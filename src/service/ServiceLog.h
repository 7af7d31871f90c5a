#pragma once
// Failures of service calls that no window shows (heartbeats, the version check, telling what is
// watched, the sign-off) go to the category "qz.service", silent unless QT_LOGGING_RULES turns
// it on (for example QT_LOGGING_RULES="qz.service.info=true"). Only the operation and the
// error's own text are logged: never an argument of the call, so never a password.
#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcService)

namespace qz {

void logUnseenFailure(const char* operation, const std::exception& error);

}  // namespace qz
