// The headless workbook: the spreadsheet control's book without its grid. Member names follow
// the control's own (Text, TextRC, FormulaRC, InsertRange, ...) in Qt spelling. Operations that
// the control would refuse raise SheetError with the control's error number.
//
// Workbook is the facade: the book itself is a BookData; recalculation, structural changes,
// formats, undo and the clipboard are parts with one job each, and the members here check their
// arguments and hand over.
#pragma once

#include "bookchange.h"
#include "bookdata.h"
#include "cellformat.h"
#include "cellref.h"
#include "clipboard.h"
#include "drawingobject.h"
#include "edithistory.h"
#include "formula.h"
#include "recalculator.h"
#include "sheetdata.h"
#include "sheeterror.h"
#include "structureeditor.h"
#include "value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

namespace sheet {

enum CellType { TypeEmpty = 0, TypeNumber = 1, TypeText = 2, TypeBool = 3, TypeError = 4 };
enum ClearType { ClearDialog = 0, ClearAll = 1, ClearFormats = 2, ClearValues = 3 };
enum FileType { FileExcel97 = 11, FileVts = 12 };

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // ---- book and sheets ----
    void initTable(); // an empty book of one sheet
    int numSheets() const { return int(m_book.sheets.size()); }
    int sheet() const { return m_book.current + 1; }
    void setSheet(int n);
    QString sheetName(int n) const { return sheetAt(n).name; }
    void setSheetName(int n, const QString &name)
    {
        Notice notice(this, BookChangeKind::Sheets, n);
        m_structure.renameSheet(checkSheet(n), name);
    }
    void insertSheets(int at, int count)
    {
        Notice notice(this, BookChangeKind::Sheets, 0);
        m_structure.insertSheets(at, count);
        // References through sheets take in a sheet inserted between their ends.
        m_recalc.contentChanged();
    }
    void deleteSheets(int at, int count);
    bool sheetSelected(int n) const;
    void setSheetSelected(int n, bool selected);

    // ---- active cell and selection ----
    int row() const { return cur().activeRow; }
    int col() const { return cur().activeCol; }
    void setRow(int r) { setActiveCell(r, col()); }
    void setCol(int c) { setActiveCell(row(), c); }
    void setActiveCell(int r, int c);
    // -1 for a row pair (col pair) selects whole columns (rows); -1,-1,0,0 the whole sheet.
    void setSelection(int r1, int c1, int r2, int c2);
    void setSelection(const QString &nameOrRange); // the control's `selection`
    QString selection() const;
    int selectionCount() const { return int(cur().selection.size()); }
    void getSelection(int index, int *r1, int *c1, int *r2, int *c2) const;
    Range selectionEx(int index) const;
    void addSelection(int r1, int c1, int r2, int c2);
    // Selects ranges (in order) with the active cell given, as a grid selects by mouse and keys;
    // the active cell must lie in one of them.
    void selectRanges(const std::vector<Range> &ranges, int activeRow, int activeCol);

    // ---- cells ----
    QString text() const { return textRC(row(), col()); }
    void setText(const QString &t) { setTextRC(row(), col(), t); }
    QString textRC(int r, int c) const { return textSRC(sheet(), r, c); }
    void setTextRC(int r, int c, const QString &t) { setTextSRC(sheet(), r, c, t); }
    QString textSRC(int s, int r, int c) const { return displayTextSRC(s, r, c, false, nullptr, nullptr); }
    void setTextSRC(int s, int r, int c, const QString &t);
    // The text a grid shows: the number format fully applied.
    QString formattedTextSRC(int s, int r, int c, quint32 *color = nullptr, bool *hasColor = nullptr) const
    {
        return displayTextSRC(s, r, c, true, color, hasColor);
    }

    double number() const { return numberRC(row(), col()); }
    void setNumber(double v) { setNumberRC(row(), col(), v); }
    void setNumber(const QString &numericText);
    double numberRC(int r, int c) const { return numberSRC(sheet(), r, c); }
    void setNumberRC(int r, int c, double v) { setNumberSRC(sheet(), r, c, v); }
    double numberSRC(int s, int r, int c) const;
    void setNumberSRC(int s, int r, int c, double v);

    QString formula() const { return formulaRC(row(), col()); }
    void setFormula(const QString &f) { setFormulaRC(row(), col(), f); }
    QString formulaRC(int r, int c) const { return formulaSRC(sheet(), r, c); }
    void setFormulaRC(int r, int c, const QString &f) { setFormulaSRC(sheet(), r, c, f); }
    QString formulaSRC(int s, int r, int c) const;
    void setFormulaSRC(int s, int r, int c, const QString &f);

    QString entry() const { return entryRC(row(), col()); }
    void setEntry(const QString &e) { setEntryRC(row(), col(), e); }
    QString entryRC(int r, int c) const { return entrySRC(sheet(), r, c); }
    void setEntryRC(int r, int c, const QString &e) { setEntrySRC(sheet(), r, c, e); }
    QString entrySRC(int s, int r, int c) const;
    void setEntrySRC(int s, int r, int c, const QString &e);

    // ---- array formulas ----
    // Enters formula ("=..." or "{=...}") over range as one array formula (Ctrl+Shift+Enter):
    // the range is computed as a whole, each cell showing its element. Text that is no formula
    // is entered into every cell. Raises ErrArrayPart when range holds part of another array.
    void setArrayFormulaSRC(int s, const Range &range, const QString &formula);
    void setArrayFormula(const QString &formula) { setArrayFormulaSRC(sheet(), selectionEx(0), formula); }
    // The range of the array formula holding the cell; false when it holds none.
    bool arrayRangeSRC(int s, int r, int c, Range *range = nullptr) const;
    std::vector<Range> arrayRanges(int s) const { return sheetAt(s).arrays; }

    // 0 empty, 1 number, 2 text, 3 truth value, 4 error; negative when a formula gives it.
    int type() const { return typeRC(row(), col()); }
    int typeRC(int r, int c) const { return typeSRC(sheet(), r, c); }
    int typeSRC(int s, int r, int c) const;
    Value valueSRC(int s, int r, int c) const;
    bool isFormulaSRC(int s, int r, int c) const;
    // Whether the cell shows the value its file held for a formula calling a function this
    // program cannot compute; such a value is never recalculated.
    bool keepsFileValueSRC(int s, int r, int c) const;
    // The functions of such a formula that this program cannot compute, as written.
    QStringList functionsLackedSRC(int s, int r, int c) const;

    // ---- comments ----
    QString noteSRC(int s, int r, int c) const;
    const CellNote *cellNoteSRC(int s, int r, int c) const;
    // An empty text takes the comment away.
    void setNoteSRC(int s, int r, int c, const QString &text, const QString &author = QString());
    int noteCount(int s) const { return int(sheetAt(s).notes.size()); }

    QString formatRCNr(int r, int c, bool absolute) const;

    // ---- extent ----
    int lastRow() const { return cur().lastRow(); }
    int lastCol() const { return cur().lastCol(); }
    int lastRowOf(int s) const { return sheetAt(s).lastRow(); }
    int lastColOf(int s) const { return sheetAt(s).lastCol(); }
    int minRow() const { return 1; }
    int minCol() const { return 1; }
    int maxRow() const { return cur().maxRow; }
    int maxCol() const { return cur().maxCol; }
    void setMaxRow(int n);
    void setMaxCol(int n);

    // ---- defined names ----
    // A name alone ("Rate") is the book's; behind a sheet's name ("Sheet2!Rate", "'My Plan'!Rate")
    // it is that sheet's own, which the sheet's formulas see before the book's of the same text.
    QString definedName(const QString &name) const; // raises when not defined
    void setDefinedName(const QString &name, const QString &formula);
    void deleteDefinedName(const QString &name);
    // The book's names as they are, then each sheet's own behind its sheet's name.
    QStringList definedNames() const;
    bool hasDefinedName(const QString &name) const;

    // ---- structure ----
    void insertRange(int r1, int c1, int r2, int c2, int shift);
    void deleteRange(int r1, int c1, int r2, int c2, int shift);
    void editInsert(int shift) { editStructure(shift, true); } // at the first selected range
    void editDelete(int shift) { editStructure(shift, false); }
    void clearRange(int r1, int c1, int r2, int c2, int clearType);
    void editClear(int clearType);

    // ---- recalculation ----
    bool autoRecalc() const { return m_settings.autoRecalc; }
    void setAutoRecalc(bool on);
    void recalc()
    {
        Notice notice(this, BookChangeKind::Values, 0);
        m_recalc.recalcAll();
    }
    bool iteration() const { return m_settings.iteration; }
    int iterationMax() const { return m_settings.iterationMax; }
    double iterationMaxChange() const { return m_settings.iterationMaxChange; }
    void setIteration(bool on, int maxIterations = 100, double maxChange = 0.001);

    // ---- formats ----
    CellFormat getCellFormat() const { return cellFormatSRC(sheet(), row(), col()); } // of the active cell
    CellFormat cellFormatSRC(int s, int r, int c) const;                              // merge flag included
    void setCellFormat(const CellFormat &f);                                          // onto the selection
    void setCellFormatRange(int s, const Range &area, const CellFormat &f);
    QString fontName() const { return getCellFormat().fontName; }
    void setFontName(const QString &name);
    int fontSize() const { return getCellFormat().fontSize; } // twentieths of a point
    void setFontSize(double points);
    bool fontBold() const { return getCellFormat().fontBold; }
    void setFontBold(bool on);
    bool fontItalic() const { return getCellFormat().fontItalic; }
    void setFontItalic(bool on);
    bool fontUnderline() const { return getCellFormat().fontUnderline; }
    void setFontUnderline(bool on);
    quint32 fontColor() const { return getCellFormat().fontColor; }
    void setFontColor(quint32 bgr);
    int hAlign() const { return getCellFormat().alignHorizontal; }
    void setHAlign(int align);
    void setAlignment(int horizontal, bool wrap, int vertical, int orientation);
    QString numberFormat() const { return getCellFormat().numberFormat; }
    void setNumberFormat(const QString &code);
    // Styles > 0 are drawn; 0 leaves that side as it is; BorderRemove takes its border away.
    void setBorder(int outline, int left, int right, int top, int bottom, int shade = 0, quint32 crOutline = 0,
                   quint32 crLeft = 0, quint32 crRight = 0, quint32 crTop = 0, quint32 crBottom = 0);
    void setPattern(int pattern, quint32 fg, quint32 bg);
    std::vector<Range> mergedRanges(int s) const { return sheetAt(s).merges; }

    SheetPanes panes() const { return cur().panes; }
    void setPanes(const SheetPanes &p);

    int rowHeight(int r) const { return cur().rowHeight(r); }
    void setRowHeight(int r1, int r2, int twips, bool defaultHeight = false);
    int colWidth(int c) const { return cur().colWidth(c); }
    void setColWidth(int c1, int c2, int width, bool defaultWidth = false);
    bool rowHidden(int r) const { return cur().hiddenRows.count(r) > 0; }
    void setRowHidden(int r1, int r2, bool hidden);
    bool colHidden(int c) const { return cur().hiddenCols.count(c) > 0; }
    void setColHidden(int c1, int c2, bool hidden);

    // ---- page setup ----
    void addRowPageBreak(int r);
    void removeRowPageBreak(int r)
    {
        Notice notice(this, BookChangeKind::PageSetup);
        mut().rowBreaks.erase(r);
    }
    // A break at row r (column c) starts a new page there; one at row (column) 1 would end no page
    // and is not kept. next*PageBreak gives the first break after r (c), 0 when there is none, so
    // that asking again from each answer walks every break.
    int nextRowPageBreak(int r) const { return SheetData::nextBreak(cur().rowBreaks, r); }
    void addColPageBreak(int c);
    void removeColPageBreak(int c)
    {
        Notice notice(this, BookChangeKind::PageSetup);
        mut().colBreaks.erase(c);
    }
    int nextColPageBreak(int c) const { return SheetData::nextBreak(cur().colBreaks, c); }
    void addPageBreak();    // both, at the active cell
    void removePageBreak(); // both, at the active cell
    QString printHeader() const { return cur().printHeader; }
    void setPrintHeader(const QString &t)
    {
        Notice notice(this, BookChangeKind::PageSetup);
        mut().printHeader = t;
    }
    QString printFooter() const { return cur().printFooter; }
    void setPrintFooter(const QString &t)
    {
        Notice notice(this, BookChangeKind::PageSetup);
        mut().printFooter = t;
    }
    QString printArea() const { return cur().printArea; }
    void setPrintArea(const QString &a);
    PageSetup pageSetup() const { return cur().pageSetup; }
    void setPageSetup(const PageSetup &p);
    void getPrintScale(int *scale, bool *fitToPage, int *pagesWide, int *pagesTall) const;
    void setPrintScale(int scale, bool fitToPage = false, int pagesWide = 1, int pagesTall = 1);
    bool printGridLines() const { return cur().printGridLines; }
    void setPrintGridLines(bool on)
    {
        Notice notice(this, BookChangeKind::PageSetup);
        mut().printGridLines = on;
    }

    // ---- protection: each sheet has its own switch, as files keep it ----
    // The current sheet's. Turning it on protects the current sheet; turning it off opens every
    // sheet, as code that opens the book once and then fills several sheets expects.
    bool enableProtection() const { return cur().protectionOn; }
    void setEnableProtection(bool on)
    {
        Notice notice(this, BookChangeKind::View, 0);
        if (on) {
            if (!cur().protectionOn)
                mut().passwordHash = 0; // a key left by a file on an open sheet locks nothing
            mut().protectionOn = true;
        } else
            for (SheetData &sd : m_book.sheets) {
                sd.protectionOn = false;
                sd.passwordHash = 0; // an opened sheet must not come back locked by the old key
            }
    }
    bool sheetProtected(int s) const { return sheetAt(s).protectionOn; }
    void setProtection(bool locked, bool hidden); // on the selection, allowed while protected

    // ---- undo and clipboard ----
    void setUndoPoint() { m_history.setUndoPoint(m_book); }
    void undo();
    bool canUndo() const { return m_history.canUndo(); }
    void editCopy() { copySelection(false); }
    void editCut() { copySelection(true); }
    void editPaste() { editPasteSpecial(PasteAll, 0); }
    void editPasteSpecial(int what, int operation = 0);
    bool clipboardEmpty() const { return m_clipboard.isEmpty(); }

    // ---- drawing objects of the current sheet ----
    int mode() const { return m_mode; }
    void setMode(int m)
    {
        Notice notice(this, BookChangeKind::View);
        m_mode = m;
    }
    bool polyEditMode() const { return m_polyEdit; }
    void setPolyEditMode(bool on)
    {
        Notice notice(this, BookChangeKind::Objects);
        m_polyEdit = on;
    }
    int objCreate(int type, double x1, double y1, double x2, double y2);
    void objDelete(int id);
    // Ids in z-order, back to front; 0 when there is none (more).
    int objFirstID(int sheetNr = 0) const { return cur().objects.empty() ? 0 : cur().objects.front().id; }
    int objNextID(int id) const { return cur().objectAfter(id); }
    int objCount() const { return int(cur().objects.size()); }
    int objNameToID(const QString &name) const; // raises when there is none
    QString objName(int id) const { return object(id).name; }
    void objSetName(int id, const QString &name)
    {
        Notice notice(this, BookChangeKind::Objects);
        objectRef(id).name = name;
    }
    int objType(int id) const { return object(id).type; }
    int objValue(int id) const { return object(id).value; }
    void objSetValue(int id, int value)
    {
        Notice notice(this, BookChangeKind::Objects);
        objectRef(id).value = value;
    }
    DrawingObject object(int id) const;
    void setObject(const DrawingObject &o) // replaces the object with o.id
    {
        Notice notice(this, BookChangeKind::Objects);
        objectRef(o.id) = o;
    }
    void objSelect(int id, bool add = false);
    void objDeselectAll()
    {
        Notice notice(this, BookChangeKind::Selection);
        m_selectedObjects.clear();
    }
    QList<int> selectedObjects() const { return m_selectedObjects; }
    void objBringToFront()
    {
        Notice notice(this, BookChangeKind::Objects);
        mut().bringToFront(m_selectedObjects);
    }
    void objSendToBack()
    {
        Notice notice(this, BookChangeKind::Objects);
        mut().sendToBack(m_selectedObjects);
    }

    // ---- view settings kept with the book ----
    bool showFormulas() const { return m_settings.view.showFormulas; }
    void setShowFormulas(bool on)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showFormulas = on;
    }
    bool showGridLines() const { return m_settings.view.showGridLines; }
    void setShowGridLines(bool on)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showGridLines = on;
    }
    bool showRowHeading() const { return m_settings.view.showRowHeading; }
    void setShowRowHeading(bool on)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showRowHeading = on;
    }
    bool showColHeading() const { return m_settings.view.showColHeading; }
    void setShowColHeading(bool on)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showColHeading = on;
    }
    int showSelections() const { return m_settings.view.showSelections; } // ShowSetting
    void setShowSelections(int v)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showSelections = v;
    }
    int showHScrollBar() const { return m_settings.view.showHScrollBar; } // ShowSetting
    void setShowHScrollBar(int v)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showHScrollBar = v;
    }
    int showVScrollBar() const { return m_settings.view.showVScrollBar; } // ShowSetting
    void setShowVScrollBar(int v)
    {
        Notice notice(this, BookChangeKind::View, 0);
        m_settings.view.showVScrollBar = v;
    }
    int viewScale() const { return m_settings.view.viewScale; }
    void setViewScale(int percent);
    QString appName() const { return m_appName; }
    void setAppName(const QString &n) { m_appName = n; }

    // ---- files ----
    void read(const QString &path, int *fileType = nullptr);
    void write(const QString &path, int fileType);
    // The public loader: a file reader builds the whole book and its settings, checking every
    // bound as it goes, and hands them over in one step, so that a damaged file leaves the open
    // book as it was. The book needs at least one sheet and the default format.
    void load(BookData &&book, const BookSettings &settings);
    const BookData &data() const { return m_book; }
    const BookSettings &settings() const { return m_settings; }

    QString errorNumberToText(int number) const;
    // The file the book was last read from or written to (CELL("filename") names it).
    QString filePath() const { return m_book.filePath; }
    void setFilePath(const QString &path);

    // Hook for the control's clear dialog (clear type 0); returns the chosen type or 0.
    std::function<int()> clearDialog;

    // ---- change notification ----
    // A listener hears of every change once the call that made it returns; a call that raises
    // tells nothing. Calls made inside another call are told as part of the outer one.
    using ChangeListener = std::function<void(const BookChange &)>;
    int addChangeListener(ChangeListener listener);
    void removeChangeListener(int id);

    // ---- for the file code, the grid and tests ----
    const SheetData &sheetAt(int n) const;
    int sheetIndexOfId(int id) const { return m_book.sheetIndexOfId(id); }
    const std::vector<CellFormat> &formats() const { return m_book.formats.list(); }
    int internFormat(const CellFormat &f) { return m_book.formats.intern(f); }
    SheetNames sheetNames() const { return m_book.sheetNames(); }

private:
    // Tells the listeners of one change when the outermost changing call ends without raising.
    // A sheet of -1 is the current sheet at that moment.
    class Notice {
    public:
        Notice(Workbook *book, BookChangeKind kind, int sheet = -1, const Range &area = Range());
        ~Notice();
        Notice(const Notice &) = delete;
        Notice &operator=(const Notice &) = delete;

    private:
        Workbook *m_book;
        BookChange m_change;
        int m_exceptions;
        bool m_outer;
    };

    BookData m_book;
    BookSettings m_settings;
    // Values are computed when first read, so reading a value may compute.
    mutable Recalculator m_recalc{m_book, m_settings};
    StructureEditor m_structure{m_book};
    EditHistory m_history;
    Clipboard m_clipboard;
    // Session state, not kept in files.
    QString m_appName;
    int m_mode = 0;
    bool m_polyEdit = false;
    QList<int> m_selectedObjects;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nextListenerId = 1;
    int m_noticeDepth = 0;
    Range selectionBounds() const;

    const SheetData &cur() const { return m_book.sheets[size_t(m_book.current)]; }
    SheetData &mut() { return m_book.sheets[size_t(m_book.current)]; }
    int checkSheet(int s) const; // 1-based -> index, raises
    void checkCell(int r, int c) const;
    void checkWritable(int index, const Range &area) const;
    void checkSelectionWritable() const;
    void checkWholeArrays(int index, const Range &area) const;
    Range normalisedArea(int r1, int c1, int r2, int c2) const;
    const std::vector<Range> &selectionAreas() const { return cur().selection; }
    void selectOnCurrentSheet(const std::vector<Range> &ranges, int activeRow, int activeCol);
    void formatSelection(const std::function<void(CellFormat &)> &change);
    int clearTypeAsked(int clearType) const;
    void editStructure(int shift, bool insert);
    void copySelection(bool cut);
    DrawingObject &objectRef(int id);

    void setCell(int index, int r, int c, const Value &v, const FormulaPtr &f);
    QString displayTextSRC(int s, int r, int c, bool full, quint32 *color, bool *hasColor) const;
    const Value &valueAt(int index, int r, int c) const;
    void afterStructureChange();
    // The name of a name's text ("Rate", "Sheet2!Rate") and in *sheetId its sheet (0: the
    // book's); raises ErrBadName for a sheet the book lacks.
    QString nameInScope(const QString &text, int *sheetId) const;
};

} // namespace sheet
