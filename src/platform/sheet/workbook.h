// The headless workbook: the spreadsheet control's book without its grid. Member names follow
// the control's own (Text, TextRC, FormulaRC, InsertRange, ...) in Qt spelling. Operations that
// the control would refuse raise SheetError with the control's error number.
#pragma once

#include "cellformat.h"
#include "cellref.h"
#include "drawingobject.h"
#include "formula.h"
#include "sheeterror.h"
#include "value.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sheet {

enum CellType { TypeEmpty = 0, TypeNumber = 1, TypeText = 2, TypeBool = 3, TypeError = 4 };
enum ShiftCode { ShiftVertical = 2, ShiftRows = 3, ShiftColumns = 4 };
enum ClearType { ClearDialog = 0, ClearAll = 1, ClearFormats = 2, ClearValues = 3 };
enum PasteWhat { PasteAll = 1, PasteValues = 2, PasteFormats = 3 };
enum FileType { FileExcel97 = 11, FileVts = 12 };

// A sheet's page setup, in the order the page-setup record declares its settings.
struct PageSetup {
    bool landscape = false;
    bool fitToPage = false;
    int scale = 100; // percent
    int fitPagesWide = 1;
    int fitPagesTall = 1;
    double marginLeft = 0.75, marginRight = 0.75, marginTop = 1.0, marginBottom = 1.0; // inches
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool printRowColHeadings = false;
    bool operator==(const PageSetup &) const = default;
};

struct Cell {
    Value value; // the constant, or the formula's last result
    FormulaPtr formula;
    qint32 format = -1; // -1: the row's, column's or sheet's format
    quint8 state = 0;   // formula cells: 0 current, 1 to compute, 2 being computed
    bool circular = false;
    bool isBlank() const { return !formula && value.type == Value::Empty; }
};

struct SheetData {
    int id = 0;
    QString name;
    std::vector<std::vector<Cell>> rows; // rows[r-1][c-1]
    int maxRow = kMaxRows, maxCol = kMaxCols;
    qint32 defaultFormat = 0;
    std::map<int, qint32> rowFormats, colFormats;
    std::map<int, int> rowHeights, colWidths; // twips; 1/256 character
    std::set<int> hiddenRows, hiddenCols;
    std::set<int> rowBreaks, colBreaks;
    std::vector<Range> merges;
    QString printHeader, printFooter, printArea;
    PageSetup pageSetup;
    bool printGridLines = false;
    bool selected = false;
    int activeRow = 1, activeCol = 1;
    std::vector<Range> selection{Range{1, 1, 1, 1}};
    int topRow = 1, leftCol = 1;
    std::vector<DrawingObject> objects; // in z-order, back to front

    const Cell *cell(int r, int c) const
    {
        if (r < 1 || r > int(rows.size()))
            return nullptr;
        const auto &row = rows[size_t(r - 1)];
        if (c < 1 || c > int(row.size()))
            return nullptr;
        return &row[size_t(c - 1)];
    }
    Cell *cell(int r, int c) { return const_cast<Cell *>(static_cast<const SheetData *>(this)->cell(r, c)); }
    Cell &ensure(int r, int c);
    int lastRow() const;
    int lastCol() const;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // ---- book and sheets ----
    void initTable(); // an empty book of one sheet
    int numSheets() const { return int(m_sheets.size()); }
    int sheet() const { return m_current + 1; }
    void setSheet(int n);
    QString sheetName(int n) const;
    void setSheetName(int n, const QString &name);
    void insertSheets(int at, int count);
    void deleteSheets(int at, int count);
    bool sheetSelected(int n) const;
    void setSheetSelected(int n, bool selected);

    // ---- active cell and selection ----
    int row() const { return cur().activeRow; }
    int col() const { return cur().activeCol; }
    void setRow(int r);
    void setCol(int c);
    void setActiveCell(int r, int c);
    // -1 for a row pair (col pair) selects whole columns (rows); -1,-1,0,0 the whole sheet.
    void setSelection(int r1, int c1, int r2, int c2);
    void setSelection(const QString &nameOrRange); // the control's `selection`
    QString selection() const;
    int selectionCount() const { return int(cur().selection.size()); }
    void getSelection(int index, int *r1, int *c1, int *r2, int *c2) const;
    Range selectionEx(int index) const;
    void addSelection(int r1, int c1, int r2, int c2);

    // ---- cells ----
    QString text() const { return textRC(row(), col()); }
    void setText(const QString &t) { setTextRC(row(), col(), t); }
    QString textRC(int r, int c) const { return textSRC(sheet(), r, c); }
    void setTextRC(int r, int c, const QString &t) { setTextSRC(sheet(), r, c, t); }
    QString textSRC(int s, int r, int c) const;
    void setTextSRC(int s, int r, int c, const QString &t);
    // The text a grid shows: the number format fully applied.
    QString formattedTextSRC(int s, int r, int c, quint32 *color = nullptr, bool *hasColor = nullptr) const;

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

    // 0 empty, 1 number, 2 text, 3 truth value, 4 error; negative when a formula gives it.
    int type() const { return typeRC(row(), col()); }
    int typeRC(int r, int c) const { return typeSRC(sheet(), r, c); }
    int typeSRC(int s, int r, int c) const;
    Value valueSRC(int s, int r, int c) const;
    bool isFormulaSRC(int s, int r, int c) const;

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

    // ---- defined names (workbook level) ----
    QString definedName(const QString &name) const; // raises when not defined
    void setDefinedName(const QString &name, const QString &formula);
    void deleteDefinedName(const QString &name);
    QStringList definedNames() const;
    bool hasDefinedName(const QString &name) const;

    // ---- structure ----
    void insertRange(int r1, int c1, int r2, int c2, int shift);
    void deleteRange(int r1, int c1, int r2, int c2, int shift);
    void editInsert(int shift); // at the first selected range
    void editDelete(int shift);
    void clearRange(int r1, int c1, int r2, int c2, int clearType);
    void editClear(int clearType);

    // ---- recalculation ----
    bool autoRecalc() const { return m_autoRecalc; }
    void setAutoRecalc(bool on);
    void recalc();
    bool iteration() const { return m_iteration; }
    int iterationMax() const { return m_iterationMax; }
    double iterationMaxChange() const { return m_iterationMaxChange; }
    void setIteration(bool on, int maxIterations = 100, double maxChange = 0.001);

    // ---- formats ----
    CellFormat getCellFormat() const;                    // of the active cell
    CellFormat cellFormatSRC(int s, int r, int c) const; // merge flag included
    void setCellFormat(const CellFormat &f);             // onto the selection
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
    // Styles > 0 are drawn; 0 or less leave that side as it is.
    void setBorder(int outline, int left, int right, int top, int bottom, int shade = 0, quint32 crOutline = 0,
                   quint32 crLeft = 0, quint32 crRight = 0, quint32 crTop = 0, quint32 crBottom = 0);
    void setPattern(int pattern, quint32 fg, quint32 bg);
    std::vector<Range> mergedRanges(int s) const { return sheetAt(s).merges; }

    int rowHeight(int r) const;
    void setRowHeight(int r1, int r2, int twips, bool defaultHeight = false);
    int colWidth(int c) const;
    void setColWidth(int c1, int c2, int width, bool defaultWidth = false);
    bool rowHidden(int r) const { return cur().hiddenRows.count(r) > 0; }
    void setRowHidden(int r1, int r2, bool hidden);
    bool colHidden(int c) const { return cur().hiddenCols.count(c) > 0; }
    void setColHidden(int c1, int c2, bool hidden);

    // ---- page setup ----
    void addRowPageBreak(int r);
    void removeRowPageBreak(int r);
    int nextRowPageBreak(int r) const; // first break at or after r; 0 when none
    void addColPageBreak(int c);
    void removeColPageBreak(int c);
    int nextColPageBreak(int c) const;
    void addPageBreak();    // both, at the active cell
    void removePageBreak(); // both, at the active cell
    QString printHeader() const { return cur().printHeader; }
    void setPrintHeader(const QString &t) { mut().printHeader = t; }
    QString printFooter() const { return cur().printFooter; }
    void setPrintFooter(const QString &t) { mut().printFooter = t; }
    QString printArea() const { return cur().printArea; }
    void setPrintArea(const QString &a);
    PageSetup pageSetup() const { return cur().pageSetup; }
    void setPageSetup(const PageSetup &p);
    void getPrintScale(int *scale, bool *fitToPage, int *pagesWide, int *pagesTall) const;
    void setPrintScale(int scale, bool fitToPage = false, int pagesWide = 1, int pagesTall = 1);
    bool printGridLines() const { return cur().printGridLines; }
    void setPrintGridLines(bool on) { mut().printGridLines = on; }

    // ---- protection ----
    bool enableProtection() const { return m_enableProtection; }
    void setEnableProtection(bool on) { m_enableProtection = on; }
    void setProtection(bool locked, bool hidden); // on the selection, allowed while protected

    // ---- undo and clipboard ----
    void setUndoPoint();
    void undo();
    bool canUndo() const { return m_undo != nullptr; }
    void editCopy();
    void editCut();
    void editPaste();
    void editPasteSpecial(int what, int operation = 0);
    bool clipboardEmpty() const { return !m_clip; }

    // ---- drawing objects of the current sheet ----
    int mode() const { return m_mode; }
    void setMode(int m) { m_mode = m; }
    bool polyEditMode() const { return m_polyEdit; }
    void setPolyEditMode(bool on) { m_polyEdit = on; }
    int objCreate(int type, double x1, double y1, double x2, double y2);
    void objDelete(int id);
    int objFirstID(int sheetNr = 0) const; // 0 when none
    int objNextID(int id) const;
    int objCount() const { return int(cur().objects.size()); }
    int objNameToID(const QString &name) const; // raises when there is none
    QString objName(int id) const;
    void objSetName(int id, const QString &name);
    int objType(int id) const;
    int objValue(int id) const;
    void objSetValue(int id, int value);
    DrawingObject object(int id) const;
    void setObject(const DrawingObject &o); // replaces the object with o.id
    void objSelect(int id, bool add = false);
    void objDeselectAll() { m_selectedObjects.clear(); }
    QList<int> selectedObjects() const { return m_selectedObjects; }
    void objBringToFront();
    void objSendToBack();

    // ---- view settings kept with the book ----
    bool showFormulas() const { return m_showFormulas; }
    void setShowFormulas(bool on) { m_showFormulas = on; }
    bool showGridLines() const { return m_showGridLines; }
    void setShowGridLines(bool on) { m_showGridLines = on; }
    bool showRowHeading() const { return m_showRowHeading; }
    void setShowRowHeading(bool on) { m_showRowHeading = on; }
    bool showColHeading() const { return m_showColHeading; }
    void setShowColHeading(bool on) { m_showColHeading = on; }
    int showSelections() const { return m_showSelections; }
    void setShowSelections(int v) { m_showSelections = v; }
    int showHScrollBar() const { return m_showHScrollBar; }
    void setShowHScrollBar(int v) { m_showHScrollBar = v; }
    int showVScrollBar() const { return m_showVScrollBar; }
    void setShowVScrollBar(int v) { m_showVScrollBar = v; }
    int viewScale() const { return m_viewScale; }
    void setViewScale(int percent);
    QString appName() const { return m_appName; }
    void setAppName(const QString &n) { m_appName = n; }

    // ---- files ----
    void read(const QString &path, int *fileType = nullptr);
    void write(const QString &path, int fileType);

    QString errorNumberToText(int number) const;

    // Hook for the control's clear dialog (clear type 0); returns the chosen type or 0.
    std::function<int()> clearDialog;

    // ---- for the file code and tests ----
    const SheetData &sheetAt(int n) const;
    SheetData &sheetData(int n) { return mutAt(n - 1); }
    int sheetIndexOfId(int id) const;
    const std::vector<CellFormat> &formats() const { return m_formats; }
    int internFormat(const CellFormat &f);
    SheetNames sheetNames() const;
    QString printFormulaFor(const FormulaPtr &f) const;
    void markAllDirty();
    void setCellRaw(int s, int r, int c, const Value &v, const FormulaPtr &f, int format);

private:
    friend class EvalContextImpl;
    friend class VtsFile;
    struct Name {
        QString name;
        FormulaPtr formula; // references carry their sheet
    };
    struct ClipCell {
        int dr, dc;
        Value value;
        FormulaPtr formula;
        CellFormat format;
        bool hasCell;
    };
    struct Clip {
        int sheetId;
        Range source;
        bool cut;
        std::vector<ClipCell> cells;
    };
    struct Snapshot {
        std::vector<SheetData> sheets;
        int current;
        int nextSheetId;
        std::vector<CellFormat> formats;
        QHash<CellFormat, int> formatIndex;
        std::vector<Name> names;
        int nextObjectId;
    };

    std::vector<SheetData> m_sheets;
    int m_current = 0;
    int m_nextSheetId = 1;
    std::vector<CellFormat> m_formats;
    QHash<CellFormat, int> m_formatIndex;
    std::vector<Name> m_names;
    bool m_autoRecalc = true;
    bool m_iteration = false;
    int m_iterationMax = 100;
    double m_iterationMaxChange = 0.001;
    bool m_enableProtection = false;
    bool m_stale = false;
    bool m_showFormulas = false, m_showGridLines = true, m_showRowHeading = true, m_showColHeading = true;
    int m_showSelections = 2, m_showHScrollBar = 2, m_showVScrollBar = 2;
    int m_viewScale = 100;
    QString m_appName;
    int m_mode = 0;
    bool m_polyEdit = false;
    int m_nextObjectId = 1;
    QList<int> m_selectedObjects;
    std::unique_ptr<Snapshot> m_undo;
    std::unique_ptr<Clip> m_clip;

    // dependency index (rebuilt on demand)
    bool m_indexValid = false;
    QHash<quint64, std::vector<quint64>> m_cellDeps;
    QHash<quint64, std::vector<std::pair<Range, quint64>>> m_blockDeps;
    std::vector<std::tuple<int, Range, quint64>> m_wideDeps;
    mutable QStringList m_sortedSheetNames; // longest first; empty when it must be rebuilt
    std::vector<quint64> m_volatile;

    const SheetData &cur() const { return m_sheets[size_t(m_current)]; }
    SheetData &mut() { return m_sheets[size_t(m_current)]; }
    SheetData &mutAt(int index);
    int checkSheet(int s) const; // 1-based -> index, raises
    void checkCell(int r, int c) const;
    void checkWritable(int index, const Range &area) const;
    bool isLocked(const SheetData &sd, int r, int c) const;
    qint32 effectiveFormatIndex(const SheetData &sd, int r, int c) const;
    const CellFormat &effectiveFormat(const SheetData &sd, int r, int c) const;
    Range normalisedArea(int r1, int c1, int r2, int c2) const;
    std::vector<Range> selectionAreas() const;

    void setCell(int index, int r, int c, const Value &v, const FormulaPtr &f);
    void cellChanged(int index, int r, int c);
    FormulaPtr parse(const QString &text) const;
    QString displayText(const SheetData &sd, int r, int c, bool full, quint32 *color, bool *hasColor) const;
    const Value &valueAt(int index, int r, int c) const;

    // recalculation
    void ensureComputed(int index, int r, int c) const;
    void computeCells(const std::vector<quint64> &keys);
    void evaluateFormula(int index, int r, int c);
    void collectPrecedents(int index, int r, int c, std::vector<quint64> &out);
    template <typename Fn> void forEachReference(const Formula &f, int hostId, int depth, Fn &&fn) const;
    void buildIndex();
    void addToIndex(int sheetId, int r, int c, const Formula &f);
    void propagateDirty(int index, int r, int c);
    void afterStructureChange();
    void changeStructure(int r1, int c1, int r2, int c2, int shift, bool insert);
    void applyStructuralChange(const StructuralChange &ch);
    quint64 keyOf(int sheetId, int r, int c) const
    {
        return (quint64(quint32(sheetId)) << 32) | (quint32(r) << 9) | quint32(c);
    }

    void moveCells(int index, const StructuralChange &ch);
    void ensureNotLastSheet(int count) const;
};

} // namespace sheet
