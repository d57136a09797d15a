/*
 * Turns a password into a key stream and XORs it over the UTF-16 units of a text or the bytes of a
 * file. buildKey lays out the key and rewinds the position; EncryptByte then XORs one byte with
 * the key byte at m_pos and rewrites that key byte from its neighbour. The stream therefore
 * depends only on the password and the number of bytes passed, never on the data, which is why a
 * second run restores the input. Each EncryptString or EncryptFile call rebuilds the key, so one
 * call does not shift the stream of the next.
 */
#include "cencryption.h"

#include "platform/runtime/prompts.h"

#include <QFile>

namespace mainwindow {

namespace {
// Where every call starts in the key, and where the walk goes on after the last key byte.
const qint16 startPosition = 0;
const qint16 restartPosition = 0;
} // namespace

CEncryption::CEncryption(QObject *parent) : QObject(parent) {}

void CEncryption::report(int number, const QString &description, const QString &procedure)
{
    rt::msgBox(QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(". ") + description, rt::vbOKOnly,
               procedure);
}

bool CEncryption::buildKey()
{
    // Two bytes per UTF-16 code unit, low byte first.
    m_key.clear();
    m_key.reserve(Password.size() * 2);
    for (const QChar c : std::as_const(Password)) {
        m_key.append(static_cast<char>(c.unicode() & 0xFF));
        m_key.append(static_cast<char>(c.unicode() >> 8));
    }
    m_pos = startPosition;
    return true;
}

bool CEncryption::EncryptByte(quint8 &b)
{
    // An empty password leaves the key empty, so the first byte ends here: error 9 is reported and
    // the caller stops.
    if (m_pos < 0 || m_pos >= m_key.size()) {
        report(9, QStringLiteral("Subscript out of range"), QStringLiteral("EncryptByte"));
        return false;
    }
    const quint8 k = static_cast<quint8>(m_key[m_pos]);
    b ^= k;
    // Formed wide: only its low byte is used, so long passwords cannot overflow it.
    b ^= static_cast<quint8>((static_cast<qint32>(k) * m_pos) & 0xFF);
    const qint16 last = static_cast<qint16>(m_key.size() - 1);
    // Example with password "A", key 41 00. Byte 1 takes 41 and sets key[0] to 00+41. Byte 2 takes
    // 00, sits on the last index, sets key[1] to key[0]+00=41 and wraps. Byte 3 takes 41 again.
    // Byte 4 takes 41 twice, once plain and once times position 1, so it passes unchanged. The
    // sums wrap modulo 256 through the casts.
    if (m_pos >= last) {
        m_key[m_pos] = static_cast<char>(static_cast<quint8>(m_key[restartPosition]) + k);
        m_pos = restartPosition;
    } else {
        m_key[m_pos] = static_cast<char>(static_cast<quint8>(m_key[m_pos + 1]) + k);
        ++m_pos;
    }
    return true;
}

QString CEncryption::EncryptString(const QString &text)
{
    buildKey();
    QString out(text.size(), QChar(0));
    for (int i = 0; i < text.size(); ++i) {
        quint8 lo = static_cast<quint8>(text[i].unicode() & 0xFF);
        quint8 hi = static_cast<quint8>(text[i].unicode() >> 8);
        // A failing step gives an empty text, not a partial one.
        if (!EncryptByte(lo) || !EncryptByte(hi))
            return QString();
        out[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return out;
}

qint32 CEncryption::ReadFile(QFile &input, QByteArray &buffer, qint32 maximum)
{
    const qint64 rest = input.size() - input.pos();
    // An empty file, or the end of the input, gives 0, which ends EncryptFile's loop.
    if (rest <= 0)
        return 0;
    // A final rest of one more than the maximum is read whole.
    const qint32 n = rest <= qint64(maximum) + 1 ? static_cast<qint32>(rest) : maximum;
    // With maximum 32767, a rest of 32768 is read in one go, while a rest of 40000 gives 32767 now
    // and 7233 on the next call.
    buffer.resize(n);
    if (input.read(buffer.data(), n) != n) {
        report(57, QStringLiteral("Device I/O error"), QStringLiteral("ReadFile"));
        return 0;
    }
    return n;
}

void CEncryption::EncryptFile()
{
    buildKey();
    QFile input(InputFileName);
    if (!input.open(QIODevice::ReadOnly)) {
        report(53, QStringLiteral("File not found"), QStringLiteral("EncryptFile"));
        return;
    }
    const qint64 length = input.size();
    // Removing the old file and then truncating leaves none of its earlier content behind.
    QFile::remove(OutputFileName);
    QFile output(OutputFileName);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        report(75, QStringLiteral("Path/File access error"), QStringLiteral("EncryptFile"));
        return;
    }
    m_pos = startPosition;
    emit FileProgress(0.0f);
    QByteArray chunk;
    qint64 done = 0;
    qint32 n = ReadFile(input, chunk, chunkLength);
    while (n > 0) {
        for (qint32 i = 0; i < n; ++i) {
            quint8 b = static_cast<quint8>(chunk[i]);
            // With an empty password this fails on the first byte, after the output file has
            // already been created.
            if (!EncryptByte(b))
                return; // both files close as they go out of scope
            chunk[i] = static_cast<char>(b);
        }
        if (output.write(chunk.constData(), n) != n) {
            report(75, QStringLiteral("Path/File access error"), QStringLiteral("EncryptFile"));
            return;
        }
        done += n;
        // length is above zero here, since an empty input never enters the loop.
        emit FileProgress(static_cast<float>(double(done) / double(length)));
        n = ReadFile(input, chunk, chunkLength);
    }
    output.close();
    input.close();
}

} // namespace mainwindow
