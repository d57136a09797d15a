#pragma once
// Stored passwords: a salted PBKDF2 digest, never the password itself. The stored text is
// "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>".

#include <QString>

namespace mainwindow {

QString hashPassword(const QString &password);
// Compares in code, in constant time over the digest; false for anything not made by
// hashPassword.
bool verifyPassword(const QString &password, const QString &stored);

} // namespace mainwindow
