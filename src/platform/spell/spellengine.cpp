/*
 * Wraps Hunspell with a list of words the user has added. load builds a Hunspell from base.aff and
 * base.dic, records the dictionary's encoding and re-adds the user words. encode and decode
 * convert between QString and that encoding on every call into Hunspell. check looks at the user
 * words first, so those words pass even when no dictionary is loaded. sharedSpellEngine keeps one
 * process-wide engine: it reloads the word list whenever the settings folder's path changes and
 * tries the default dictionary only once.
 */
#include "spellengine.h"

#include "platform/base/savefile.h"
#include "platform/runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.hxx>

namespace sp {

SpellEngine::SpellEngine() = default;
SpellEngine::~SpellEngine() = default;

QString SpellEngine::defaultDictionaryBase()
{
    const QString env = qEnvironmentVariable("QUORVIN_SPELL_DICTIONARY");
    return env.isEmpty() ? QStringLiteral("/usr/share/hunspell/en_US") : env;
}

bool SpellEngine::load(const QString &base, QString *error)
{
    // The old instance is dropped before anything is checked, so a failed load leaves no
    // dictionary: check then passes only user words and suggest returns nothing.
    m_hunspell.reset();
    m_base = base;
    const QString aff = base + QStringLiteral(".aff"), dic = base + QStringLiteral(".dic");
    // Both files are checked before Hunspell is built, and error receives the first path that is
    // missing.
    for (const QString &f : {aff, dic}) {
        if (!QFileInfo(f).isFile()) {
            if (error)
                *error = f;
            return false;
        }
    }
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    m_encoding = QByteArray(m_hunspell->get_dict_encoding().c_str());
    // Words read by setUserWordList before load are added to the fresh instance, which knows
    // nothing of them yet.
    for (const QString &w : std::as_const(m_userWords))
        m_hunspell->add(encode(w).toStdString());
    return true;
}

QByteArray SpellEngine::encode(const QString &word) const
{
    // An empty encoding name is treated as UTF-8.
    if (m_encoding.isEmpty() || m_encoding.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return word.toUtf8();
    QStringEncoder enc(m_encoding.constData());
    // An encoding name Qt does not know falls back to Latin-1.
    return enc.isValid() ? QByteArray(enc(word)) : word.toLatin1();
}

QString SpellEngine::decode(const std::string &word) const
{
    const QByteArray bytes = QByteArray::fromStdString(word);
    if (m_encoding.isEmpty() || m_encoding.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    QStringDecoder dec(m_encoding.constData());
    return dec.isValid() ? QString(dec(bytes)) : QString::fromLatin1(bytes);
}

bool SpellEngine::check(const QString &word) const
{
    // The match is exact and case-sensitive.
    if (m_userWords.contains(word))
        return true;
    if (!m_hunspell)
        return false;
    return m_hunspell->spell(encode(word).toStdString());
}

QStringList SpellEngine::suggest(const QString &word, int max) const
{
    QStringList out;
    if (!m_hunspell)
        return out;
    for (const std::string &s : m_hunspell->suggest(encode(word).toStdString())) {
        // Stops after max entries, so a max of 0 gives an empty list.
        if (out.size() >= max)
            break;
        out << decode(s);
    }
    return out;
}

void SpellEngine::setUserWordList(const QString &path)
{
    m_userPath = path;
    m_userWords.clear();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        // A word list is small; anything past a generous bound is not ours to read.
        const QByteArray bytes = f.read(4 << 20);
        for (const QByteArray &line : bytes.split('\n')) {
            // trimmed also drops a trailing carriage return, so lines ending in CR LF give the
            // same words.
            const QString w = QString::fromUtf8(line).trimmed();
            if (!w.isEmpty())
                m_userWords.insert(w);
        }
    }
    if (m_hunspell)
        for (const QString &w : std::as_const(m_userWords))
            m_hunspell->add(encode(w).toStdString());
}

bool SpellEngine::add(const QString &word, QString *error)
{
    const QString w = word.trimmed();
    // The file holds one word per line, so a word containing a newline could not be stored in it.
    if (w.isEmpty() || w.contains(QLatin1Char('\n')))
        return false;
    m_userWords.insert(w);
    if (m_hunspell)
        m_hunspell->add(encode(w).toStdString());
    // Without a list path the word lives only in memory for this session.
    if (m_userPath.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_userPath).absolutePath());
    // Every add rewrites the whole file from the set, sorted without regard to case; the set
    // already keeps out duplicates.
    QStringList words(m_userWords.cbegin(), m_userWords.cend());
    words.sort(Qt::CaseInsensitive);
    return rt::writeFileAtomically(m_userPath, (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

QString userWordListFileName()
{
    return QStringLiteral("userwords.dic");
}

SpellEngine &sharedSpellEngine()
{
    static SpellEngine engine;
    // tried makes the default dictionary load at most once, even when that load fails.
    static bool tried = false;
    // The settings folder can change under tests; the list follows it.
    const QString list = rt::windowsDirectory() + QLatin1Char('/') + userWordListFileName();
    // The path is rebuilt on every call, and the list is reread only when it differs from the one
    // held.
    if (list != engine.userWordListPath())
        engine.setUserWordList(list);
    if (!tried) {
        tried = true;
        engine.load(SpellEngine::defaultDictionaryBase());
    }
    return engine;
}

} // namespace sp
