#pragma once
// The spell engine: a Hunspell dictionary (Debian's en_US by default) and the user's own word
// list, a plain UTF-8 file of one word a line kept in the settings folder.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace sp {

class SpellEngine {
public:
    SpellEngine();
    ~SpellEngine();
    SpellEngine(const SpellEngine &) = delete;
    SpellEngine &operator=(const SpellEngine &) = delete;

    // Loads `<base>.aff` and `<base>.dic`; false with the reason when either is missing.
    bool load(const QString &base, QString *error = nullptr);
    bool isLoaded() const { return bool(m_hunspell); }
    QString dictionaryBase() const { return m_base; }

    // True when the word is spelled right (or is one of the user's words).
    bool check(const QString &word) const;
    QStringList suggest(const QString &word, int max = 10) const;

    // The user's word list: read from `path` (a missing file is an empty list), added to by add().
    void setUserWordList(const QString &path);
    QString userWordListPath() const { return m_userPath; }
    // Adds a word to the user's list and writes the list; false with the reason when it cannot be
    // written (the word is still accepted for this run).
    bool add(const QString &word, QString *error = nullptr);

    // Where the program looks for its dictionary: $QUORVIN_SPELL_DICTIONARY, else Debian's en_US.
    static QString defaultDictionaryBase();

private:
    std::unique_ptr<Hunspell> m_hunspell;
    QString m_base;
    QByteArray m_encoding;
    QString m_userPath;
    QSet<QString> m_userWords;
    QByteArray encode(const QString &word) const;
    QString decode(const std::string &word) const;
};

// The program's one engine, loaded on first use with the default dictionary and the user's word
// list in the settings folder. Check isLoaded(): a missing dictionary leaves it empty.
SpellEngine &sharedSpellEngine();
// The file name of the user's word list in the settings folder.
QString userWordListFileName();

} // namespace sp
