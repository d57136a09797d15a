// The workbook's defined names. Names ignore case; their references always carry a sheet. A name
// belongs to the whole book or to one sheet; a sheet's own name hides the book's of the same text
// from that sheet's formulas.
#pragma once

#include "formula.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sheet {

struct DefinedName {
    QString name;
    FormulaPtr formula;
    int sheet = 0; // id of the sheet the name belongs to; 0: the whole book
};

class DefinedNames {
public:
    // Letters, digits, "_", "." and "\", not starting with a digit or ".", and not a cell address.
    static bool isValidName(const QString &name);

    // The name as a formula on sheet sheetId sees it: that sheet's own, else the book's.
    const DefinedName *find(const QString &name, int sheetId = 0) const;
    // The name of exactly that scope (0: the book's).
    const DefinedName *findExact(const QString &name, int sheetId) const;
    const Formula *formulaOf(const QString &name, int sheetId = 0) const; // null when not defined
    bool contains(const QString &name, int sheetId = 0) const { return find(name, sheetId) != nullptr; }
    // Replaces the formula of the name of that scope, or adds the name.
    void set(const QString &name, const FormulaPtr &formula, int sheetId = 0);
    bool remove(const QString &name, int sheetId = 0); // false when the name is not defined there
    // Drops the names of a sheet that goes.
    void removeSheet(int sheetId);
    QStringList names() const; // every name's text, in order; a text may stand twice
    size_t size() const { return m_names.size(); }

    // For changes that redirect every name's references; the names themselves stay as they are.
    std::vector<DefinedName>::iterator begin() { return m_names.begin(); }
    std::vector<DefinedName>::iterator end() { return m_names.end(); }
    std::vector<DefinedName>::const_iterator begin() const { return m_names.begin(); }
    std::vector<DefinedName>::const_iterator end() const { return m_names.end(); }

private:
    std::vector<DefinedName> m_names;
    // Position in m_names by scope and the name's case-folded text: a book from another program
    // may hold tens of thousands of names, and loading looks each one up.
    QHash<std::pair<int, QString>, size_t> m_index;
    void reindex();
};

// A sheet's own name as formulas and lists write it: "Sheet2!Rate", "'My Plan'!Rate".
QString scopedNameText(const QString &sheetName, const QString &name);
// The name of such a text, and in *sheetName the sheet's name without quotes (empty for a name
// alone).
QString splitScopedName(const QString &text, QString *sheetName);

} // namespace sheet
