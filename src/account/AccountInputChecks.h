#pragma once
// The local checks of the login window's three tabs. Each gives the message to show for the
// first failing check, or an empty text when the input may be sent. Lengths are counted in
// characters (UTF-16 code units), nothing is trimmed, comparisons are exact.
#include <QString>

namespace qz {

// Every field of the three tabs needs at least this many characters.
inline constexpr int kMinimumFieldLength = 6;

struct RegistrationInput {
    QString userName;
    QString password;
    QString passwordAgain;
    QString safecode;
    QString safecodeAgain;
};

struct PasswordChangeInput {
    QString userName;
    QString safecode;
    QString newPassword;
    QString newPasswordAgain;
};

QString signInInputProblem(const QString& userName, const QString& password);
QString registrationInputProblem(const RegistrationInput& input);
QString passwordChangeInputProblem(const PasswordChangeInput& input);

}  // namespace qz
