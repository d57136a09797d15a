/*
 * Hashes and checks passwords with PBKDF2 over SHA-256. hashPassword draws a 16-byte random salt,
 * derives a 32-byte key over 120000 rounds, and joins scheme, rounds, salt and digest with '$'.
 * verifyPassword splits that text, rejects any part out of shape, derives again with the stored
 * salt and rounds, and compares the two digests.
 */
#include "passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace mainwindow {

namespace {
const int iterations = 120000;
const int digestLength = 32;
const QString scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              digestLength);
}
} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, four here, so the salt's size must stay a multiple of
    // 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray digest = derive(password, salt, iterations);
    return scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(digest.toBase64());
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // A stored text that asks for absurd work is not ours.
    if (!ok || rounds < 1 || rounds > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || want.size() != digestLength)
        return false;
    const QByteArray got = derive(password, salt, rounds);
    // Every one of the 32 bytes is XORed and ORed in, with no early exit, so the time taken does
    // not depend on where the first difference lies.
    unsigned char diff = 0;
    for (int i = 0; i < digestLength; ++i)
        diff |= static_cast<unsigned char>(got[i] ^ want[i]);
    return diff == 0;
}

} // namespace mainwindow
