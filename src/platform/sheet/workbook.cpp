/*
 * Implements Workbook, the model that every front-end call passes through. Mutating methods open a
 * Notice, check their input (1-based sheet numbers, cell bounds, protection, whole arrays), then
 * change m_book directly or through m_structure, m_clipboard or m_history. They then tell m_recalc
 * what changed, so reads through valueAt recompute before returning. Notices nest through a shared
 * depth counter: only the outermost one reports, and only if its scope ends without a new
 * exception, so a failed call tells listeners nothing. Methods ending in SRC take a sheet number
 * first; the others act on the current sheet and its selection.
 */
#include "workbook.h"

#include "celltext.h"
#include "functions.h"
#include "selection.h"
#include "xlsformula.h"

#include "platform/numfmt/entryparser.h"

#include <algorithm>
#include <cmath>

namespace sheet {

Workbook::Workbook()
{
    // Starts from the same blank state that initTable restores later, so a new control and a reset
    // control look alike.
    initTable();
}

Workbook::~Workbook() = default;

void Workbook::initTable()
{
    // Declared first so its single Book notice goes out after the whole reset below has finished.
    Notice notice(this, BookChangeKind::Book, 0);
    m_book = BookData::blank();
    // The control keeps its display settings, except these two, across InitTable.
    BookSettings fresh;
    fresh.view = m_settings.view;
    fresh.view.showFormulas = false;
    fresh.view.viewScale = 100;
    m_settings = fresh;
    // Mode, object selection, history, clipboard and recalc state all describe the old book, so
    // each is dropped with it.
    m_mode = 0;
    m_polyEdit = false;
    m_selectedObjects.clear();
    m_history.clear();
    m_clipboard.clear();
    m_recalc.reset();
}

void Workbook::load(BookData &&book, const BookSettings &settings)
{
    Notice notice(this, BookChangeKind::Book, 0);
    // Checked before the move, so a rejected book leaves both this workbook and the caller's data
    // untouched.
    if (book.sheets.empty() || book.formats.size() == 0 || book.current < 0 || book.current >= int(book.sheets.size()))
        throw SheetError(ErrFileFormat, QStringLiteral("no sheet or no format"));
    m_book = std::move(book);
    m_book.sheetNamesChanged();
    m_settings = settings;
    m_selectedObjects.clear();
    m_mode = 0;
    m_history.clear();
    m_clipboard.clear();
    // Every cell of the new book counts as changed, so values are recomputed on their next read.
    m_recalc.contentChanged();
}

// ---- checks ----

int Workbook::checkSheet(int s) const
{
    // Turns a 1-based sheet number into a 0-based index: with 3 sheets, s = 3 gives 2, while s = 0
    // or s = 4 raises ErrBadSheet.
    if (s < 1 || s > numSheets())
        throw SheetError(ErrBadSheet, QString::number(s));
    return s - 1;
}

const SheetData &Workbook::sheetAt(int n) const
{
    // Every read by sheet number passes through checkSheet, so a bad number raises an error
    // instead of indexing past the vector.
    return m_book.sheets[size_t(checkSheet(n))];
}

void Workbook::checkCell(int r, int c) const
{
    // Rows and columns are 1-based. Negative values are clamped to 0 only to build the error text.
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols)
        throw SheetError(ErrOutOfRange, cellName(std::max(r, 0), std::max(c, 0)));
}

void Workbook::checkWritable(int index, const Range &area) const
{
    // Takes a 0-based index. It refuses only when the sheet is protected and at least one cell in
    // the area is locked.
    if (m_book.sheets[size_t(index)].protectionOn && m_book.formats.anyLocked(m_book.sheets[size_t(index)], area))
        throw SheetError(ErrLocked);
}

// Changes to the values of an array formula's cells take all of them or none.
void Workbook::checkWholeArrays(int index, const Range &area) const
{
    if (m_book.sheets[size_t(index)].cutsArray(area))
        throw SheetError(ErrArrayPart);
}

void Workbook::checkSelectionWritable() const
{
    // Checks every area before any caller changes one, so a locked cell anywhere leaves the whole
    // selection unchanged.
    for (const Range &a : selectionAreas())
        checkWritable(m_book.current, a);
}

void Workbook::afterStructureChange()
{
    // Insertions, deletions and undo can move any cell, so the whole book is marked for
    // recalculation.
    m_recalc.contentChanged();
    m_selectedObjects.clear();
}

// ---- sheets ----

void Workbook::setSheet(int n)
{
    Notice notice(this, BookChangeKind::CurrentSheet);
    m_book.current = checkSheet(n);
    // Selected object ids are looked up on the current sheet only, so they lose their meaning once
    // the sheet changes.
    m_selectedObjects.clear();
}

void Workbook::deleteSheets(int at, int count)
{
    Notice notice(this, BookChangeKind::Sheets, 0);
    // Reports with sheet 0 because the sheet numbering itself changes.
    m_structure.deleteSheets(at, count);
    afterStructureChange();
}

bool Workbook::sheetSelected(int n) const
{
    // The current sheet counts as selected even when its own flag is off.
    return sheetAt(n).selected || n == sheet();
}

void Workbook::setSheetSelected(int n, bool selected)
{
    Notice notice(this, BookChangeKind::Selection, n);
    m_book.sheets[size_t(checkSheet(n))].selected = selected;
}

// ---- selection ----

Range Workbook::normalisedArea(int r1, int c1, int r2, int c2) const
{
    // Both corners are checked after normalising, so a corner outside the grid raises
    // ErrOutOfRange.
    const Range a = areaOfCorners(r1, c1, r2, c2, cur().maxRow, cur().maxCol);
    checkCell(a.row1, a.col1);
    checkCell(a.row2, a.col2);
    return a;
}

void Workbook::selectOnCurrentSheet(const std::vector<Range> &ranges, int activeRow, int activeCol)
{
    // Does no checking of its own; every caller validates the ranges and active cell first.
    SheetData &sd = mut();
    sd.selection = ranges;
    sd.activeRow = activeRow;
    sd.activeCol = activeCol;
}

void Workbook::setActiveCell(int r, int c)
{
    Notice notice(this, BookChangeKind::Selection);
    checkCell(r, c);
    // Replaces the whole selection with the one cell, which is also the active cell.
    selectOnCurrentSheet({Range{r, c, r, c}}, r, c);
}

void Workbook::setSelection(int r1, int c1, int r2, int c2)
{
    Notice notice(this, BookChangeKind::Selection);
    const Range a = normalisedArea(r1, c1, r2, c2);
    // The active cell becomes the top-left corner of the normalised area.
    selectOnCurrentSheet({a}, a.row1, a.col1);
}

void Workbook::addSelection(int r1, int c1, int r2, int c2)
{
    Notice notice(this, BookChangeKind::Selection);
    const Range a = normalisedArea(r1, c1, r2, c2);
    // Appends an area and leaves the active cell where it was.
    mut().selection.push_back(a);
}

void Workbook::selectRanges(const std::vector<Range> &ranges, int activeRow, int activeCol)
{
    Notice notice(this, BookChangeKind::Selection);
    // Every area is normalised and checked before anything is stored, so an error leaves the old
    // selection in place.
    checkCell(activeRow, activeCol);
    std::vector<Range> areas;
    for (const Range &r : ranges)
        areas.push_back(normalisedArea(r.row1, r.col1, r.row2, r.col2));
    // The active cell must lie in at least one area. With areas A1:B2 and D4, active cell C3
    // raises ErrBadArgument.
    if (std::none_of(areas.begin(), areas.end(), [&](const Range &a) { return a.contains(activeRow, activeCol); }))
        throw SheetError(ErrBadArgument, cellName(activeRow, activeCol));
    selectOnCurrentSheet(areas, activeRow, activeCol);
}

void Workbook::setSelection(const QString &nameOrRange)
{
    Notice notice(this, BookChangeKind::Selection);
    const SelectionTarget target = selectionFromText(m_book, nameOrRange);
    // The text may name a range on another sheet, so selecting it can also switch the current
    // sheet.
    m_book.current = target.sheetIndex;
    selectOnCurrentSheet(target.ranges, target.activeRow, target.activeCol);
}

QString Workbook::selection() const
{
    QStringList parts;
    for (const Range &r : cur().selection)
        parts << rangeName(r);
    // Areas are listed in selection order, joined by commas.
    return parts.join(QLatin1Char(','));
}

void Workbook::getSelection(int index, int *r1, int *c1, int *r2, int *c2) const
{
    // selectionEx raises an error on a bad index before any output pointer is written.
    const Range r = selectionEx(index);
    *r1 = r.row1;
    *c1 = r.col1;
    *r2 = r.row2;
    *c2 = r.col2;
}

Range Workbook::selectionEx(int index) const
{
    // The index is 0-based and counts areas of the current sheet's selection.
    if (index < 0 || index >= selectionCount())
        throw SheetError(ErrBadArgument, QString::number(index));
    return cur().selection[size_t(index)];
}

// ---- cells ----

void Workbook::setCell(int index, int r, int c, const Value &v, const FormulaPtr &f)
{
    // Shared writer behind the single-cell setters; index is 0-based. The checks run before any
    // change, so a refusal leaves the sheet as it was. Writing over one cell of a multi-cell array
    // raises ErrArrayPart.
    checkCell(r, c);
    checkWritable(index, Range{r, c, r, c});
    checkWholeArrays(index, Range{r, c, r, c});
    SheetData &sd = m_book.sheets[size_t(index)];
    // A one-cell array is the whole array: what is typed over it takes its place.
    if (!sd.arrays.empty())
        sd.forgetArraysIn(Range{r, c, r, c});
    // An empty value without a formula clears the cell. If the cell is missing or already blank,
    // it returns without notifying recalc, and maxRow and maxCol are left as they are.
    if (!f && v.type == Value::Empty) {
        Cell *cell = sd.cell(r, c);
        if (!cell || cell->isBlank())
            return;
        // The existing cell is kept and only emptied, not removed.
        cell->assign(Value(), nullptr);
    } else {
        sd.ensure(r, c).assign(v, f);
        // The used extent only grows on writes; clearing a cell never shrinks it.
        sd.maxRow = std::max(sd.maxRow, r);
        sd.maxCol = std::max(sd.maxCol, c);
    }
    m_recalc.cellChanged(index, r, c);
}

void Workbook::setTextSRC(int s, int r, int c, const QString &t)
{
    Notice notice(this, BookChangeKind::Cells, s, Range{r, c, r, c});
    // Empty text clears the cell instead of storing an empty string.
    const Value v = t.isEmpty() ? Value() : Value::fromText(t);
    refuseOverlongText(v);
    setCell(checkSheet(s), r, c, v, nullptr);
}

void Workbook::setNumberSRC(int s, int r, int c, double v)
{
    Notice notice(this, BookChangeKind::Cells, s, Range{r, c, r, c});
    // NaN and infinities are refused, since a cell can hold only finite numbers.
    if (!std::isfinite(v))
        throw SheetError(ErrBadArgument);
    setCell(checkSheet(s), r, c, Value::fromNumber(v), nullptr);
}

void Workbook::setNumber(const QString &numericText)
{
    // Only text that parses as a plain number is accepted; a date or text entry raises
    // ErrBadArgument.
    const numfmt::ParsedEntry e = numfmt::parseEntry(numericText.trimmed());
    if (e.kind != numfmt::ParsedEntry::Number)
        throw SheetError(ErrBadArgument, numericText);
    setNumber(e.number);
}

void Workbook::setFormulaSRC(int s, int r, int c, const QString &f)
{
    Notice notice(this, BookChangeKind::Cells, s, Range{r, c, r, c});
    const int index = checkSheet(s);
    // The sheet's id is passed so that references without a sheet name are tied to the sheet the
    // cell is on.
    const CellInput in = inputFromFormulaText(f, sheetNames(), m_book.names, m_book.sheets[size_t(index)].id);
    refuseOverlongText(in.value);
    setCell(index, r, c, in.value, in.formula);
}

void Workbook::setEntrySRC(int s, int r, int c, const QString &e)
{
    Notice notice(this, BookChangeKind::Cells, s, Range{r, c, r, c});
    const int index = checkSheet(s);
    // Parses the entry as typed. The result is a constant or a formula, plus any format the typing
    // implies.
    const CellInput in = inputFromEntry(e, sheetNames());
    refuseOverlongText(in.value);
    setCell(index, r, c, in.value, in.formula);
    // A number typed as "40%" or "$1,250.00" gives a General cell the format it was typed in.
    m_book.applyImpliedFormat(m_book.sheets[size_t(index)], r, c, in.impliedFormat);
}

void Workbook::setArrayFormulaSRC(int s, const Range &range, const QString &formula)
{
    // All argument checks run before the Notice is opened; the writability and array checks follow
    // it.
    const int index = checkSheet(s);
    checkCell(range.row1, range.col1);
    checkCell(range.row2, range.col2);
    if (range.row1 > range.row2 || range.col1 > range.col2)
        throw SheetError(ErrBadArgument);
    Notice notice(this, BookChangeKind::Cells, s, range);
    checkWritable(index, range);
    checkWholeArrays(index, range);
    QString text = formula.trimmed();
    // Accepts the braced display form: "{=A1:B2*2}" loses its braces and becomes "=A1:B2*2".
    if (text.startsWith(QLatin1String("{=")) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    // As typed: what is no formula is a number, a truth value or a text.
    const CellInput in = inputFromEntry(text, sheetNames());
    refuseOverlongText(in.value);
    SheetData &sd = m_book.sheets[size_t(index)];
    if (!in.formula) {
        // A constant fills the range, as it would each cell.
        sd.forgetArraysIn(range);
        // Any array that overlapped the range lay entirely inside it (checkWholeArrays guarantees
        // this), so forgetting those arrays first leaves no array partly overwritten.
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                sd.ensure(r, c).assign(in.value, nullptr);
    } else {
        // A formula is stored once for the whole range as an array formula.
        sd.setArrayFormula(range, in.formula);
    }
    sd.maxRow = std::max(sd.maxRow, range.row2);
    sd.maxCol = std::max(sd.maxCol, range.col2);
    // The whole book is marked changed, since an array can feed cells anywhere.
    m_recalc.contentChanged();
}

bool Workbook::arrayRangeSRC(int s, int r, int c, Range *range) const
{
    // The range pointer may be null when the caller only wants to know whether the cell belongs to
    // an array.
    const Range *a = sheetAt(s).arrayRangeAt(r, c);
    if (a && range)
        *range = *a;
    return a != nullptr;
}

const Value &Workbook::valueAt(int index, int r, int c) const
{
    static const Value empty;
    // Brings the cell's value up to date before reading it, so reads never see a stale result.
    m_recalc.ensureComputed(index, r, c);
    const Cell *cell = m_book.sheets[size_t(index)].cell(r, c);
    // A missing cell reads as the shared empty value. The returned reference stays valid only
    // until the cell changes.
    return cell ? cell->value : empty;
}

Value Workbook::valueSRC(int s, int r, int c) const
{
    checkCell(r, c);
    return valueAt(checkSheet(s), r, c);
}

bool Workbook::isFormulaSRC(int s, int r, int c) const
{
    const Cell *cell = sheetAt(s).cell(r, c);
    return cell && cell->formula;
}

bool Workbook::keepsFileValueSRC(int s, int r, int c) const
{
    // True when the formula calls a function flagged kStoredValueCall.
    return !functionsLackedSRC(s, r, c).isEmpty();
}

QStringList Workbook::functionsLackedSRC(int s, int r, int c) const
{
    QStringList out;
    const Cell *cell = sheetAt(s).cell(r, c);
    if (!cell || !cell->formula)
        return out;
    // For Func tokens, row1 indexes the formula's string table to give the function's name.
    const Formula &f = cell->formula.shape();
    for (const Token &t : f.code)
        if (t.kind == Token::Func && (t.flags & kStoredValueCall)) {
            const QString name = functionNameShown(f.strings.value(t.row1));
            // Each name appears once, in order of first use.
            if (!out.contains(name))
                out.append(name);
        }
    return out;
}

const CellNote *Workbook::cellNoteSRC(int s, int r, int c) const
{
    return sheetAt(s).note(r, c);
}

QString Workbook::noteSRC(int s, int r, int c) const
{
    // A cell without a note gives an empty string, the same as a note with no text.
    const CellNote *n = cellNoteSRC(s, r, c);
    return n ? n->text : QString();
}

void Workbook::setNoteSRC(int s, int r, int c, const QString &text, const QString &author)
{
    checkCell(r, c);
    const int index = checkSheet(s);
    Notice notice(this, BookChangeKind::Cells, s, Range{r, c, r, c});
    auto &notes = m_book.sheets[size_t(index)].notes;
    // Empty text deletes the note; any other text replaces the note and its author.
    if (text.isEmpty())
        notes.erase({r, c});
    else
        notes[{r, c}] = CellNote{text, author, false};
}

void Workbook::setPanes(const SheetPanes &p)
{
    // activePane must be 0 to 3. A frozen split must also leave at least one row and one column
    // below or right of it.
    if (p.x < 0 || p.y < 0 || p.topRow < 1 || p.topRow > kMaxRows || p.leftCol < 1 || p.leftCol > kMaxCols ||
        p.activePane < 0 || p.activePane > 3 || (p.frozen && (p.x >= kMaxCols || p.y >= kMaxRows)))
        throw SheetError(ErrBadArgument);
    Notice notice(this, BookChangeKind::View, 0);
    mut().panes = p;
}

QString Workbook::displayTextSRC(int s, int r, int c, bool full, quint32 *color, bool *hasColor) const
{
    checkCell(r, c);
    const int index = checkSheet(s);
    const Value &v = valueAt(index, r, c);
    // Formats the computed value with the cell's effective format. The colour outputs are filled
    // by displayText.
    return displayText(v, m_book.formats.effective(m_book.sheets[size_t(index)], r, c), full, color, hasColor);
}

double Workbook::numberSRC(int s, int r, int c) const
{
    const Value v = valueSRC(s, r, c);
    // A Boolean gives its stored number; text, errors and empty cells give 0.
    return v.type == Value::Number || v.type == Value::Boolean ? v.number : 0;
}

QString Workbook::formulaSRC(int s, int r, int c) const
{
    checkCell(r, c);
    const Cell *cell = sheetAt(s).cell(r, c);
    if (!cell)
        return QString();
    // Array member cells are shown without braces here; entrySRC adds them.
    if (cell->formula)
        return QLatin1Char('=') + printFormula(*cell->formula.get(), sheetNames());
    return constantFormulaText(cell->value);
}

QString Workbook::entrySRC(int s, int r, int c) const
{
    checkCell(r, c);
    const SheetData &sd = sheetAt(s);
    const Cell *cell = sd.cell(r, c);
    if (!cell)
        return QString();
    // A formula cell inside an array range shows in braces, matching the form setArrayFormulaSRC
    // accepts.
    if (cell->formula && !sd.arrays.empty() && sd.arrayRangeAt(r, c))
        return QLatin1String("{=") + printFormula(*cell->formula.get(), sheetNames()) + QLatin1Char('}');
    if (cell->formula)
        return QLatin1Char('=') + printFormula(*cell->formula.get(), sheetNames());
    // Constants are written back in the cell's number format, so the text can be typed again to
    // the same effect.
    return constantEntryText(cell->value, m_book.formats.effective(sd, r, c).numberFormat);
}

int Workbook::typeSRC(int s, int r, int c) const
{
    checkCell(r, c);
    const int index = checkSheet(s);
    const Cell *cell = m_book.sheets[size_t(index)].cell(r, c);
    // A cell with no record is reported as empty without any recalculation.
    if (!cell)
        return TypeEmpty;
    static constexpr CellType kTypes[] = {TypeEmpty, TypeNumber, TypeText, TypeBool, TypeError}; // by Value::Type
    // Indexed by the computed value's type. A formula cell gives the negated code: a formula
    // yielding a number gives -TypeNumber.
    const int t = kTypes[valueAt(index, r, c).type];
    return cell->formula ? -t : t;
}

QString Workbook::formatRCNr(int r, int c, bool absolute) const
{
    checkCell(r, c);
    return cellName(r, c, absolute, absolute);
}

void Workbook::setMaxRow(int n)
{
    // The Notice is opened before the check, but an error thrown here suppresses its report.
    Notice notice(this, BookChangeKind::Structure);
    if (n < 1 || n > kMaxRows)
        throw SheetError(ErrBadArgument, QString::number(n));
    mut().maxRow = n;
}

void Workbook::setMaxCol(int n)
{
    Notice notice(this, BookChangeKind::Structure);
    if (n < 1 || n > kMaxCols)
        throw SheetError(ErrBadArgument, QString::number(n));
    mut().maxCol = n;
}

// ---- defined names ----

QString Workbook::nameInScope(const QString &text, int *sheetId) const
{
    // sheetId is 0 for a book-level name, otherwise the id of the named sheet. An unknown sheet
    // raises ErrBadName.
    QString sheetName;
    const QString name = splitScopedName(text, &sheetName);
    *sheetId = 0;
    if (!sheetName.isEmpty()) {
        const int index = m_book.sheetIndexOfName(sheetName);
        if (index < 0)
            throw SheetError(ErrBadName, text);
        *sheetId = m_book.sheets[size_t(index)].id;
    }
    return name;
}

QString Workbook::definedName(const QString &name) const
{
    int sheetId = 0;
    const QString bare = nameInScope(name, &sheetId);
    if (const DefinedName *n = m_book.names.findExact(bare, sheetId))
        return QLatin1Char('=') + printFormula(*n->formula, sheetNames());
    throw SheetError(ErrNameNotDefined, name);
}

bool Workbook::hasDefinedName(const QString &name) const
{
    QString sheetName;
    const QString bare = splitScopedName(name, &sheetName);
    // Unlike nameInScope, an unknown sheet gives false here instead of an error.
    if (sheetName.isEmpty())
        return m_book.names.findExact(bare, 0) != nullptr;
    const int index = m_book.sheetIndexOfName(sheetName);
    return index >= 0 && m_book.names.findExact(bare, m_book.sheets[size_t(index)].id) != nullptr;
}

QStringList Workbook::definedNames() const
{
    QStringList l;
    // Book-level names come first, then each sheet's names in sheet order, written with their
    // sheet.
    for (const DefinedName &n : m_book.names)
        if (n.sheet == 0)
            l << n.name;
    for (const SheetData &sd : m_book.sheets)
        for (const DefinedName &n : m_book.names)
            if (n.sheet == sd.id)
                l << scopedNameText(sd.name, n.name);
    return l;
}

void Workbook::setDefinedName(const QString &name, const QString &formula)
{
    Notice notice(this, BookChangeKind::Values, 0);
    int sheetId = 0;
    const QString bare = nameInScope(name, &sheetId);
    if (!DefinedNames::isValidName(bare))
        throw SheetError(ErrBadName, name);
    QString text = formula;
    // A leading "=" is optional.
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    // References without a sheet mean the name's own sheet, or for the book's names the current one.
    m_book.names.set(bare, anchoredToSheet(parseFormulaOrRaise(text, sheetNames()), sheetId ? sheetId : cur().id),
                     sheetId);
    // Any formula may use the name, so the whole book is recalculated.
    m_recalc.contentChanged();
}

void Workbook::deleteDefinedName(const QString &name)
{
    Notice notice(this, BookChangeKind::Values, 0);
    int sheetId = 0;
    const QString bare = nameInScope(name, &sheetId);
    if (!m_book.names.remove(bare, sheetId))
        throw SheetError(ErrNameNotDefined, name);
    m_recalc.contentChanged();
}

// ---- recalculation ----

void Workbook::setAutoRecalc(bool on)
{
    Notice notice(this, BookChangeKind::Values, 0);
    const bool was = m_settings.autoRecalc;
    m_settings.autoRecalc = on;
    // Only turning recalculation back on marks values stale; turning it off or repeating the same
    // setting does not.
    if (on && !was)
        m_recalc.markStale();
}

void Workbook::setIteration(bool on, int maxIterations, double maxChange)
{
    Notice notice(this, BookChangeKind::Values, 0);
    // The iteration count must lie between 1 and 32767, and maxChange may not be negative.
    if (maxIterations < 1 || maxIterations > 32767 || maxChange < 0)
        throw SheetError(ErrBadArgument);
    m_settings.iteration = on;
    m_settings.iterationMax = maxIterations;
    m_settings.iterationMaxChange = maxChange;
    m_recalc.markStale();
}

// ---- structure ----

void Workbook::insertRange(int r1, int c1, int r2, int c2, int shift)
{
    Notice notice(this, BookChangeKind::Structure);
    // Refused on any protected sheet, whether or not the cells involved are locked.
    if (cur().protectionOn)
        throw SheetError(ErrLocked);
    m_structure.insertOrDelete(r1, c1, r2, c2, shift, true);
    afterStructureChange();
}

void Workbook::deleteRange(int r1, int c1, int r2, int c2, int shift)
{
    Notice notice(this, BookChangeKind::Structure);
    if (cur().protectionOn)
        throw SheetError(ErrLocked);
    m_structure.insertOrDelete(r1, c1, r2, c2, shift, false);
    afterStructureChange();
}

// At the first selected range: whole rows, whole columns, or its cells.
void Workbook::editStructure(int shift, bool insert)
{
    // Works on the first selected area only. Unused coordinates are passed as -1, so whole rows
    // carry -1 as their columns.
    const Range a = selectionEx(0);
    auto change = insert ? &Workbook::insertRange : &Workbook::deleteRange;
    if (shift == ShiftRows)
        (this->*change)(a.row1, -1, a.row2, -1, ShiftRows);
    else if (shift == ShiftColumns)
        (this->*change)(-1, a.col1, -1, a.col2, ShiftColumns);
    else
        (this->*change)(a.row1, a.col1, a.row2, a.col2, shift);
}

// The clear type to use: type 0 asks through the control's clear dialog; 0 when it was cancelled.
int Workbook::clearTypeAsked(int clearType) const
{
    if (clearType == ClearDialog)
        return clearDialog ? clearDialog() : ClearDialog;
    return clearType;
}

void Workbook::clearRange(int r1, int c1, int r2, int c2, int clearType)
{
    clearType = clearTypeAsked(clearType);
    if (clearType == ClearDialog)
        return;
    // Validated before any check or change, so a bad type alters nothing.
    if (clearType != ClearAll && clearType != ClearFormats && clearType != ClearValues)
        throw SheetError(ErrBadArgument, QStringLiteral("clear type %1").arg(clearType));
    const Range a = normalisedArea(r1, c1, r2, c2);
    Notice notice(this, BookChangeKind::Cells, -1, a);
    checkWritable(m_book.current, a);
    // A formats-only clear leaves values alone, so it may touch part of an array.
    if (clearType != ClearFormats)
        checkWholeArrays(m_book.current, a);
    // The first flag clears contents (all types but ClearFormats); the second clears formats (all
    // types but ClearValues).
    mut().clear(a, clearType != ClearFormats, clearType != ClearValues);
    // Clearing contents keeps a cell's comment; clearing all takes it too.
    if (clearType == ClearAll)
        mut().clearNotes(a);
    // Formats do not feed values, so a formats-only clear needs no recalculation.
    if (clearType != ClearFormats)
        m_recalc.contentChanged();
}

void Workbook::editClear(int clearType)
{
    Notice notice(this, BookChangeKind::Cells, -1, selectionBounds());
    clearType = clearTypeAsked(clearType);
    if (clearType == ClearDialog)
        return;
    const std::vector<Range> areas = selectionAreas();
    // Every area is checked before the first is cleared, so a refusal leaves nothing half cleared.
    // The clearRange Notices are nested inside this one, so listeners get one report covering the
    // selection bounds.
    checkSelectionWritable();
    if (clearType != ClearFormats)
        for (const Range &a : areas)
            checkWholeArrays(m_book.current, a);
    for (const Range &a : areas)
        clearRange(a.row1, a.col1, a.row2, a.col2, clearType);
}

// ---- formats ----

CellFormat Workbook::cellFormatSRC(int s, int r, int c) const
{
    const SheetData &sd = sheetAt(s);
    CellFormat f = m_book.formats.effective(sd, r, c);
    // Merging is read from the sheet's merge state, not from the stored format.
    f.mergeCells = sd.isMerged(r, c);
    return f;
}

void Workbook::setCellFormatRange(int s, const Range &area, const CellFormat &f)
{
    Notice notice(this, BookChangeKind::Formats, s, area);
    const int index = checkSheet(s);
    checkWritable(index, area);
    m_book.formats.assign(m_book.sheets[size_t(index)], area, f);
}

void Workbook::setCellFormat(const CellFormat &f)
{
    Notice notice(this, BookChangeKind::Formats, -1, selectionBounds());
    // Checks all areas first; the nested setCellFormatRange Notices stay silent.
    checkSelectionWritable();
    for (const Range &a : selectionAreas())
        setCellFormatRange(sheet(), a, f);
}

void Workbook::formatSelection(const std::function<void(CellFormat &)> &change)
{
    Notice notice(this, BookChangeKind::Formats, -1, selectionBounds());
    checkSelectionWritable();
    // The change is applied to each cell's existing format, so fields the lambda leaves alone keep
    // their values.
    for (const Range &a : selectionAreas())
        m_book.formats.apply(mut(), a, change);
}

void Workbook::setFontName(const QString &name)
{
    formatSelection([&](CellFormat &f) { f.fontName = name; });
}

void Workbook::setFontSize(double points)
{
    if (points < 1 || points > 409)
        throw SheetError(ErrBadArgument);
    // Points are stored as twips, rounded: 10.5 pt gives 210.
    const int twips = int(std::lround(points * 20));
    formatSelection([&](CellFormat &f) { f.fontSize = twips; });
}

void Workbook::setFontBold(bool on)
{
    formatSelection([&](CellFormat &f) { f.fontBold = on; });
}

void Workbook::setFontItalic(bool on)
{
    formatSelection([&](CellFormat &f) { f.fontItalic = on; });
}

void Workbook::setFontUnderline(bool on)
{
    formatSelection([&](CellFormat &f) { f.fontUnderline = on; });
}

void Workbook::setFontColor(quint32 bgr)
{
    // Only the low 24 colour bits are kept: 0xFF0000FF becomes 0x0000FF.
    formatSelection([&](CellFormat &f) { f.fontColor = bgr & 0xFFFFFF; });
}

void Workbook::setHAlign(int align)
{
    // align must fall between AlignGeneral and AlignCenterAcross.
    if (align < AlignGeneral || align > AlignCenterAcross)
        throw SheetError(ErrBadArgument);
    formatSelection([&](CellFormat &f) { f.alignHorizontal = align; });
}

void Workbook::setAlignment(int horizontal, bool wrap, int vertical, int orientation)
{
    if (horizontal < AlignGeneral || horizontal > AlignCenterAcross || vertical < VAlignTop || vertical > VAlignBottom)
        throw SheetError(ErrBadArgument);
    formatSelection([&](CellFormat &f) {
        f.alignHorizontal = horizontal;
        f.wordWrap = wrap;
        f.alignVertical = vertical;
        f.orientation = orientation;
    });
}

void Workbook::setNumberFormat(const QString &code)
{
    // An empty code resets the cells to General.
    formatSelection([&](CellFormat &f) { f.numberFormat = code.isEmpty() ? QStringLiteral("General") : code; });
}

void Workbook::setPattern(int pattern, quint32 fg, quint32 bg)
{
    formatSelection([&](CellFormat &f) {
        f.pattern = pattern;
        f.patternFG = fg;
        f.patternBG = bg;
    });
}

void Workbook::setBorder(int outline, int left, int right, int top, int bottom, int shade, quint32 crOutline,
                         quint32 crLeft, quint32 crRight, quint32 crTop, quint32 crBottom)
{
    Notice notice(this, BookChangeKind::Formats, -1, selectionBounds());
    Q_UNUSED(shade)
    checkSelectionWritable();
    // shade takes no part in the border spec.
    const BorderSpec spec{outline, left, right, top, bottom, crOutline, crLeft, crRight, crTop, crBottom};
    for (const Range &a : selectionAreas())
        m_book.formats.setBorders(mut(), a, spec);
}

void Workbook::setProtection(bool locked, bool hidden)
{
    Notice notice(this, BookChangeKind::Formats, -1, selectionBounds());
    // Allowed while protection is on: it is how cells are unlocked.
    for (const Range &a : selectionAreas())
        m_book.formats.apply(mut(), a, [&](CellFormat &f) {
            f.protectionLocked = locked;
            f.protectionHidden = hidden;
        });
}

// ---- rows and columns ----

void Workbook::setRowHeight(int r1, int r2, int twips, bool defaultHeight)
{
    Notice notice(this, BookChangeKind::Sizes);
    // r1 = -1 means every row from 1 up to the sheet's used maximum.
    if (r1 == -1)
        r1 = 1, r2 = cur().maxRow;
    checkCell(r1, 1);
    checkCell(r2, 1);
    // Heights are in twips, from 0 to 8192.
    if (twips < 0 || twips > 8192)
        throw SheetError(ErrBadArgument);
    mut().setRowHeights(r1, r2, twips, defaultHeight);
}

void Workbook::setColWidth(int c1, int c2, int width, bool defaultWidth)
{
    Notice notice(this, BookChangeKind::Sizes);
    // c1 = -1 means every column from 1 up to the sheet's used maximum.
    if (c1 == -1)
        c1 = 1, c2 = cur().maxCol;
    checkCell(1, c1);
    checkCell(1, c2);
    // Widths may range from 0 to 65535.
    if (width < 0 || width > 65535)
        throw SheetError(ErrBadArgument);
    mut().setColWidths(c1, c2, width, defaultWidth);
}

void Workbook::setRowHidden(int r1, int r2, bool hidden)
{
    Notice notice(this, BookChangeKind::Sizes);
    // Both rows are bound-checked; their order is left to setRowsHidden.
    checkCell(r1, 1);
    checkCell(r2, 1);
    mut().setRowsHidden(r1, r2, hidden);
}

void Workbook::setColHidden(int c1, int c2, bool hidden)
{
    Notice notice(this, BookChangeKind::Sizes);
    checkCell(1, c1);
    checkCell(1, c2);
    mut().setColsHidden(c1, c2, hidden);
}

// ---- page setup ----

void Workbook::addRowPageBreak(int r)
{
    Notice notice(this, BookChangeKind::PageSetup);
    checkCell(r, 1);
    // A break before row 1 is ignored, since no page can come before it.
    if (r > 1)
        mut().rowBreaks.insert(r);
}

void Workbook::addColPageBreak(int c)
{
    Notice notice(this, BookChangeKind::PageSetup);
    checkCell(1, c);
    // A break before column 1 is ignored for the same reason.
    if (c > 1)
        mut().colBreaks.insert(c);
}

void Workbook::addPageBreak()
{
    Notice notice(this, BookChangeKind::PageSetup);
    // Places both breaks at the active cell; their Notices nest, so listeners hear of it once.
    addRowPageBreak(row());
    addColPageBreak(col());
}

void Workbook::removePageBreak()
{
    Notice notice(this, BookChangeKind::PageSetup);
    // Removes the row break and the column break at the active cell.
    removeRowPageBreak(row());
    removeColPageBreak(col());
}

void Workbook::setPrintArea(const QString &a)
{
    Notice notice(this, BookChangeKind::PageSetup);
    // Empty text clears the print area; any other text must parse as a formula.
    if (!a.isEmpty() && !parseFormula(a, sheetNames()))
        throw SheetError(ErrBadArgument, a);
    mut().printArea = a;
}

void Workbook::setPageSetup(const PageSetup &p)
{
    Notice notice(this, BookChangeKind::PageSetup);
    // Scale runs from 10 to 400 percent; fit counts and margins may not be negative.
    if (p.scale < 10 || p.scale > 400 || p.fitPagesWide < 0 || p.fitPagesTall < 0 || p.marginLeft < 0 ||
        p.marginRight < 0 || p.marginTop < 0 || p.marginBottom < 0)
        throw SheetError(ErrBadArgument);
    mut().pageSetup = p;
}

void Workbook::getPrintScale(int *scale, bool *fitToPage, int *pagesWide, int *pagesTall) const
{
    const PageSetup &p = cur().pageSetup;
    *scale = p.scale;
    *fitToPage = p.fitToPage;
    *pagesWide = p.fitPagesWide;
    *pagesTall = p.fitPagesTall;
}

void Workbook::setPrintScale(int scale, bool fitToPage, int pagesWide, int pagesTall)
{
    Notice notice(this, BookChangeKind::PageSetup);
    // Edits a copy so that setPageSetup's checks apply; a rejected value leaves the old setup in
    // place.
    PageSetup p = cur().pageSetup;
    p.scale = scale;
    p.fitToPage = fitToPage;
    p.fitPagesWide = pagesWide;
    p.fitPagesTall = pagesTall;
    setPageSetup(p);
}

void Workbook::setViewScale(int percent)
{
    Notice notice(this, BookChangeKind::View, 0);
    // Only the view settings change, so no sheet is involved.
    if (percent < 10 || percent > 400)
        throw SheetError(ErrBadArgument, QString::number(percent));
    m_settings.view.viewScale = percent;
}

// ---- undo and clipboard ----

void Workbook::undo()
{
    Notice notice(this, BookChangeKind::Book, 0);
    // Recalc and object selection are reset only when an undo actually took place.
    if (m_history.undo(m_book))
        afterStructureChange();
}

void Workbook::copySelection(bool cut)
{
    Notice notice(this, BookChangeKind::Clipboard, -1, selectionEx(0));
    // Copies the first selected area. Values are read through valueAt, so the clipboard receives
    // computed results.
    m_clipboard.copy(cur(), selectionEx(0), m_book.formats, cut,
                     [this](int r, int c) { return valueAt(m_book.current, r, c); });
}

void Workbook::editPasteSpecial(int what, int operation)
{
    Q_UNUSED(operation)
    if (m_clipboard.isEmpty())
        throw SheetError(ErrClipboardEmpty);
    // operation is ignored, and only these three kinds of paste are accepted.
    if (what != PasteAll && what != PasteValues && what != PasteFormats)
        throw SheetError(ErrBadArgument);
    const Range target = m_clipboard.targetAt(selectionEx(0));
    // The bottom-right corner of the target must lie in the grid, so a paste that runs off the
    // sheet is refused.
    checkCell(target.row2, target.col2);
    checkWritable(m_book.current, target);
    if (what != PasteFormats)
        checkWholeArrays(m_book.current, target);
    // An index of 0 or more means a cut is being moved, so its source is checked as strictly as
    // the target.
    const int from = m_clipboard.moveSourceIndex(m_book, what);
    if (from >= 0) {
        checkWritable(from, m_clipboard.source());
        checkWholeArrays(from, m_clipboard.source());
    }
    // Cells moved by a cut, and every reference to them, may be anywhere in the book.
    Notice notice(this, BookChangeKind::Cells, from >= 0 ? 0 : -1, from >= 0 ? Range() : target);
    // Pastes only after every check has passed, so a refusal changes nothing.
    m_clipboard.paste(m_book, target, what);
    m_recalc.contentChanged();
}

// ---- drawing objects ----

int Workbook::objCreate(int type, double x1, double y1, double x2, double y2)
{
    Notice notice(this, BookChangeKind::Objects);
    if (!isObjectType(type))
        throw SheetError(ErrBadArgument, QStringLiteral("object type %1").arg(type));
    DrawingObject o;
    // Ids come from one counter for the whole book, so objects on different sheets never share an
    // id.
    o.id = m_book.nextObjectId++;
    o.type = type;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    mut().objects.push_back(o);
    return o.id;
}

DrawingObject &Workbook::objectRef(int id)
{
    // Searches only the current sheet's objects.
    if (DrawingObject *o = mut().object(id))
        return *o;
    throw SheetError(ErrNoObject, QString::number(id));
}

void Workbook::objDelete(int id)
{
    Notice notice(this, BookChangeKind::Objects);
    // Raises ErrNoObject for an unknown id before anything is removed.
    objectRef(id);
    std::erase_if(mut().objects, [id](const DrawingObject &o) { return o.id == id; });
    // The deleted id also leaves the object selection.
    m_selectedObjects.removeAll(id);
}

int Workbook::objNameToID(const QString &name) const
{
    if (const DrawingObject *o = cur().objectNamed(name))
        return o->id;
    throw SheetError(ErrNoObject, name);
}

DrawingObject Workbook::object(int id) const
{
    if (const DrawingObject *o = cur().object(id))
        return *o;
    throw SheetError(ErrNoObject, QString::number(id));
}

void Workbook::objSelect(int id, bool add)
{
    Notice notice(this, BookChangeKind::Selection);
    // Raises ErrNoObject if the id is not on the current sheet.
    object(id);
    if (!add)
        m_selectedObjects.clear();
    // An object already selected is not added a second time.
    if (!m_selectedObjects.contains(id))
        m_selectedObjects.append(id);
}

// ---- change notification ----

int Workbook::addChangeListener(ChangeListener listener)
{
    // Ids only increase, so a removed id is never handed out again.
    m_listeners.emplace_back(m_nextListenerId, std::move(listener));
    return m_nextListenerId++;
}

void Workbook::removeChangeListener(int id)
{
    // An unknown id is ignored.
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

Range Workbook::selectionBounds() const
{
    // With no areas, the bounds are the active cell alone.
    if (cur().selection.empty())
        return Range{row(), col(), row(), col()};
    Range bounds = cur().selection.front();
    // The smallest range covering every area: A1:B2 and D4:D5 give rows 1 to 5 and columns 1 to 4.
    for (const Range &a : cur().selection) {
        bounds.row1 = std::min(bounds.row1, a.row1);
        bounds.col1 = std::min(bounds.col1, a.col1);
        bounds.row2 = std::max(bounds.row2, a.row2);
        bounds.col2 = std::max(bounds.col2, a.col2);
    }
    return bounds;
}

Workbook::Notice::Notice(Workbook *book, BookChangeKind kind, int sheet, const Range &area)
    : m_book(book), m_change{kind, sheet, area}, m_exceptions(std::uncaught_exceptions()),
      m_outer(book->m_noticeDepth++ == 0)
{
}

Workbook::Notice::~Notice()
{
    // The depth drops even when nothing is reported, so later Notices start at the right depth.
    --m_book->m_noticeDepth;
    // Stays silent for an inner Notice, for an exception thrown after construction, or when no one
    // is listening.
    if (!m_outer || std::uncaught_exceptions() > m_exceptions || m_book->m_listeners.empty())
        return;
    // A negative sheet is resolved now, after the change, so a call that switched sheets reports
    // the new current sheet.
    if (m_change.sheet < 0)
        m_change.sheet = m_book->sheet();
    // A copy: a listener may add or remove listeners.
    const auto listeners = m_book->m_listeners;
    for (const auto &entry : listeners) {
        try {
            entry.second(m_change);
        } catch (...) {
            // A listener's failure is its own; the change has been made and the others hear of it.
        }
    }
}

QString Workbook::errorNumberToText(int number) const
{
    // An unknown error number gives empty text, which is raised as ErrBadArgument.
    const QString t = errorNumberText(number);
    if (t.isEmpty())
        throw SheetError(ErrBadArgument, QString::number(number));
    return t;
}

} // namespace sheet
