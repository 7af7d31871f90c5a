/*
 * Checks the login window's three forms before anything is sent. Each check first tests its listed
 * fields against kMinimumFieldLength, then compares the repeated entries, and answers the first
 * failing message or an empty QString.
 */
#include "AccountInputChecks.h"

#include <initializer_list>

namespace qz {
namespace {

QString tooShortMessage()
{
    return QStringLiteral("各项信息不得少于6位!");
}

bool anyTooShort(std::initializer_list<const QString*> fields)
{
    for (const QString* field : fields) {
        // A field of exactly 6 characters passes and one of 5 fails, so "abcde" yields the
        // too-short message.
        if (field->size() < kMinimumFieldLength)
            return true;
    }
    return false;
}

}  // namespace

QString signInInputProblem(const QString& userName, const QString& password)
{
    return anyTooShort({&userName, &password}) ? tooShortMessage() : QString();
}

QString registrationInputProblem(const RegistrationInput& in)
{
    // The length test runs first, so a short field hides any mismatch between the repeated
    // entries.
    if (anyTooShort({&in.userName, &in.password, &in.passwordAgain, &in.safecode, &in.safecodeAgain}))
        return tooShortMessage();
    if (in.password != in.passwordAgain)
        return QStringLiteral("两次输入的密码不同,请重新输入。");
    if (in.safecode != in.safecodeAgain)
        return QStringLiteral("两次输入的安全码不同,请重新输入。");
    return {};
}

QString passwordChangeInputProblem(const PasswordChangeInput& in)
{
    if (anyTooShort({&in.userName, &in.safecode, &in.newPassword, &in.newPasswordAgain}))
        return tooShortMessage();
    if (in.newPassword != in.newPasswordAgain)
        return QStringLiteral("两次输入的新密码不同,请重新输入。");
    return {};
}

}  // namespace qz
