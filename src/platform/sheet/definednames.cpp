#include "definednames.h"
#include "sheetbounds.h"

#include "cellref.h"

#include <algorithm>

namespace sheet {

bool DefinedNames::isValidName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255)
        return false;
    const QChar first = name.at(0);
    if (!first.isLetter() && first != QLatin1Char('_') && first != QLatin1Char('\\'))
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char('\\'))
            return false;
    CellAddress a;
    return !parseCellAddress(name, &a) && !isAddressPastLastRow(name);
}

const DefinedName *DefinedNames::findExact(const QString &name, int sheetId) const
{
    const auto it = m_index.constFind(std::make_pair(sheetId, name.toCaseFolded()));
    return it == m_index.cend() ? nullptr : &m_names[*it];
}

const DefinedName *DefinedNames::find(const QString &name, int sheetId) const
{
    if (sheetId != 0)
        if (const DefinedName *n = findExact(name, sheetId))
            return n;
    return findExact(name, 0);
}

const Formula *DefinedNames::formulaOf(const QString &name, int sheetId) const
{
    const DefinedName *n = find(name, sheetId);
    return n ? n->formula.get() : nullptr;
}

void DefinedNames::set(const QString &name, const FormulaPtr &formula, int sheetId)
{
    const auto key = std::make_pair(sheetId, name.toCaseFolded());
    const auto it = m_index.constFind(key);
    if (it != m_index.cend())
        m_names[*it].formula = formula;
    else {
        m_index.insert(key, m_names.size());
        m_names.push_back(DefinedName{name, formula, sheetId});
    }
}

bool DefinedNames::remove(const QString &name, int sheetId)
{
    const auto it = m_index.constFind(std::make_pair(sheetId, name.toCaseFolded()));
    if (it == m_index.cend())
        return false;
    m_names.erase(m_names.begin() + qsizetype(*it));
    reindex();
    return true;
}

void DefinedNames::removeSheet(int sheetId)
{
    if (sheetId == 0)
        return;
    const auto gone =
        std::remove_if(m_names.begin(), m_names.end(), [sheetId](const DefinedName &n) { return n.sheet == sheetId; });
    if (gone == m_names.end())
        return;
    m_names.erase(gone, m_names.end());
    reindex();
}

void DefinedNames::reindex()
{
    m_index.clear();
    for (size_t i = 0; i < m_names.size(); ++i)
        m_index.insert(std::make_pair(m_names[i].sheet, m_names[i].name.toCaseFolded()), i);
}

QStringList DefinedNames::names() const
{
    QStringList l;
    for (const DefinedName &n : m_names)
        l << n.name;
    return l;
}

QString scopedNameText(const QString &sheetName, const QString &name)
{
    if (sheetName.isEmpty())
        return name;
    if (!sheetNameNeedsQuotes(sheetName))
        return sheetName + QLatin1Char('!') + name;
    QString quoted = sheetName;
    quoted.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1String("'!") + name;
}

QString splitScopedName(const QString &text, QString *sheetName)
{
    sheetName->clear();
    const qsizetype bang = text.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return text;
    QString sheet = text.left(bang);
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    *sheetName = sheet;
    return text.mid(bang + 1);
}

} // namespace sheet
