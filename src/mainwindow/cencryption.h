#pragma once
// Enciphers a file or a text with a password; running it again with the same password gives the
// original back. This is obfuscation, not protection: the cipher is a simple key-stream XOR of
// the program's own design that anyone with the output can undo. Nothing in the program relies
// on it for secrecy (nothing calls it at all).

#include <QByteArray>
#include <QObject>
#include <QString>

class QFile;

namespace mainwindow {

class CEncryption : public QObject {
    Q_OBJECT
public:
    explicit CEncryption(QObject *parent = nullptr);

    QString InputFileName;
    QString OutputFileName;
    QString Password;

    // Reads InputFileName whole, enciphers it and writes OutputFileName; raises FileProgress.
    void EncryptFile();
    // The text enciphered: a text of the same number of characters.
    QString EncryptString(const QString &text);

    // Largest chunk EncryptFile reads at once.
    static constexpr qint32 chunkLength = 32767;

signals:
    // The fraction of the input done so far, 0 to 1.
    void FileProgress(float fraction);

private:
    bool buildKey();
    // One cipher step; false (after its report) when the key has no byte to give.
    bool EncryptByte(quint8 &b);
    qint32 ReadFile(QFile &input, QByteArray &buffer, qint32 maximum);
    void report(int number, const QString &description, const QString &procedure);

    QByteArray m_key;
    qint16 m_pos = 0;
};

} // namespace mainwindow
