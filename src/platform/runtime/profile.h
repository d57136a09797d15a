#pragma once
// Profile (INI) files with the classic semantics: sections and keys match without regard to case,
// a missing file, section or key reads as the default, values are written as given and read back
// without their surrounding blanks (and without one pair of surrounding quotes).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace rt {

class ProfileFile {
public:
    // Classic: values read without surrounding blanks and one pair of quotes (profile files).
    // Verbatim: values read exactly as written after the "=" (the per-user store).
    enum Mode { Classic, Verbatim };
    explicit ProfileFile(const QString &path, Mode mode = Classic);
    // False when the file cannot be read (a missing file loads empty) or is larger than any
    // settings file can be (tooLarge): such a file is damaged, and is neither read nor written.
    bool load();
    bool tooLarge() const { return m_tooLarge; }
    bool save(); // atomic; false on failure
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const;

private:
    // The file as runs of lines: the lines before the first section, then each section from its
    // heading on. Look-ups go through an index of section names and, per section, of key names
    // (folded case, the first of equal names), so that writing many keys stays linear.
    struct Block {
        QStringList lines;
        QHash<QString, int> keys; // folded key -> line in `lines`
        int lastNonBlank = 0;     // the heading counts as non-blank
    };
    static void indexBlock(Block &block);
    const Block *findSection(const QString &section) const;
    Block *findSection(const QString &section);
    static int findKey(const Block &block, const QString &key);
    QString m_path;
    Mode m_mode;
    QList<Block> m_blocks;                    // m_blocks[0] holds what comes before any heading
    QHash<QString, qsizetype> m_sectionIndex; // folded section name -> first block of that name
    bool m_tooLarge = false;
};

// The largest settings file read: beyond it a file holds more than settings ever take.
constexpr qint64 maxProfileFileSize = qint64(4) << 20;
// The file at `path` is there and larger than a settings file can be.
bool profileFileTooLarge(const QString &path);
// The file at `path` as last read, read again only when it changed on disk since (another copy of
// the program wrote it): look-ups do not read the whole file each time. Null when it cannot be
// read or is too large.
std::shared_ptr<const ProfileFile> readProfileFile(const QString &path, ProfileFile::Mode mode);

// GetPrivateProfileString with a 128-character buffer: at most 127 characters come back.
QString getPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                                const QString &path);
// The same read without the buffer's limit, for values that are paths and must come back whole.
QString getPrivateProfileStringWhole(const QString &section, const QString &key, const QString &defaultValue,
                                     const QString &path);
// WritePrivateProfileString: creates the file, section or key as needed; false on failure.
bool writePrivateProfileString(const QString &section, const QString &key, const QString &value, const QString &path);

// The numeric value of a text as the program reads settings: its leading number (leading blanks
// skipped, 0 when there is none). Exponent::Ignore reads digits and one decimal point only, as the
// sheet windows' size and zoom boxes do: "1e2" is 1 there.
enum class Exponent { Read, Ignore };
double leadingNumber(const QString &text, Exponent exponent = Exponent::Read);
// Nearest whole number, halves to the even neighbour, clamped to a 16-bit integer. The clamp
// replaces the overflow error that a value such as 40000 would otherwise raise.
qint16 toInt16(double value);
inline qint16 profileInt(const QString &text)
{
    return toInt16(leadingNumber(text));
}

// Text to truth value: "true"/"false" in any case, or a number (0 false, else true).
// Nothing when the text is neither.
std::optional<bool> toBool(const QString &text);

} // namespace rt
