// Everything a workbook holds: its sheets, the format table, defined names and the settings kept
// with the book. File readers build one and hand it to Workbook::load; the parts of the workbook
// work on the one the workbook holds.
#pragma once

#include "cellformats.h"
#include "definednames.h"
#include "sheetdata.h"

#include <QStringList>
#include <vector>

namespace sheet {

// The values of the show settings (selections, scroll bars).
enum ShowSetting { ShowOff = 0, ShowOn = 1, ShowAutomatic = 2 };

struct ViewSettings {
    bool showFormulas = false;
    bool showGridLines = true;
    bool showRowHeading = true;
    bool showColHeading = true;
    int showSelections = ShowAutomatic;
    int showHScrollBar = ShowAutomatic;
    int showVScrollBar = ShowAutomatic;
    int viewScale = 100; // percent
};

struct BookSettings {
    bool autoRecalc = true;
    bool iteration = false;
    int iterationMax = 100;
    double iterationMaxChange = 0.001;
    ViewSettings view;
};

class BookData {
public:
    std::vector<SheetData> sheets;
    int current = 0; // index into sheets
    int nextSheetId = 1;
    CellFormats formats;
    DefinedNames names;
    int nextObjectId = 1;
    // The file the book was last read from or written to, absolute; empty for a new book.
    QString filePath;
    // The book's own structure protection and its key as a file held them; the program does not
    // enforce them, it only keeps them so that saving leaves the file as locked as it came.
    bool structureProtected = false;
    quint16 passwordHash = 0;

    // The book a new control shows: one empty sheet and the default format.
    static BookData blank();
    // Adds a sheet at the end under the next sheet id.
    SheetData &appendSheet(const QString &name);
    int sheetIndexOfId(int id) const;                // -1 when there is none
    int sheetIndexOfName(const QString &name) const; // ignoring case; -1 when there is none
    // The names the formula parser and printer use; they follow the book as it changes.
    SheetNames sheetNames() const;
    // Gives cell r/c of sd the number format its entry implied ("40%" gives "0%") while its
    // format is General.
    void applyImpliedFormat(SheetData &sd, int r, int c, const QString &numberFormat);
    // After sheets were added, removed or renamed.
    void sheetNamesChanged() const { m_sortedSheetNames.clear(); }

    // Calls fn(sheet, row, col, cell) for every formula cell of the book.
    template <typename Fn> void forEachFormulaCell(Fn &&fn)
    {
        for (SheetData &sd : sheets)
            for (size_t r = 0; r < sd.rows.size(); ++r)
                for (size_t c = 0; c < sd.rows[r].size(); ++c)
                    if (sd.rows[r][c].formula)
                        fn(sd, int(r + 1), int(c + 1), sd.rows[r][c]);
    }
    template <typename Fn> void forEachFormulaCell(Fn &&fn) const
    {
        const_cast<BookData *>(this)->forEachFormulaCell(
            [&fn](const SheetData &sd, int r, int c, const Cell &cell) { fn(sd, r, c, cell); });
    }
    // Calls fn(sheetId, area) for every reference of the cell formula f, following defined
    // names; references without a sheet are on hostId.
    template <typename Fn> void forEachReference(const CellFormula &f, int hostId, Fn &&fn) const
    {
        forEachReference(f.shape(), f.dRow(), f.dCol(), hostId, fn, 0, hostId);
    }
    // scope: the sheet whose own names names without a sheet mean (0: the book's only).
    template <typename Fn>
    void forEachReference(const Formula &f, int dRow, int dCol, int hostId, Fn &&fn, int depth, int scope) const
    {
        for (const Token &code : f.code) {
            const Token t = offsetToken(code, dRow, dCol);
            if (t.kind == Token::Ref || t.kind == Token::Area) {
                const Range r = t.kind == Token::Ref ? Range{t.row1, t.col1, t.row1, t.col1}
                                                     : Range{t.row1, t.col1, t.row2, t.col2};
                int a = t.lastSheet ? sheetIndexOfId(t.sheet) : -1, b = t.lastSheet ? sheetIndexOfId(t.lastSheet) : -1;
                if (a < 0 || b < 0) {
                    fn(t.sheet ? t.sheet : hostId, r);
                    continue;
                }
                if (a > b)
                    std::swap(a, b);
                for (int i = a; i <= b; ++i)
                    fn(sheets[size_t(i)].id, r);
            } else if (t.kind == Token::Name && depth < kMaxNameDepth)
                if (const DefinedName *n = names.find(f.strings.at(t.index), t.sheet ? t.sheet : scope))
                    forEachReference(*n->formula, 0, 0, hostId, fn, depth + 1, n->sheet);
        }
    }
    // How deep names that name names are followed, so that a name naming itself ends.
    static constexpr int kMaxNameDepth = 8;

private:
    mutable QStringList m_sortedSheetNames; // longest first; empty when it must be built again
};

} // namespace sheet
