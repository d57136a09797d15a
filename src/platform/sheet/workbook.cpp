#include "workbook.h"

#include "functions.h"
#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <deque>

namespace sheet {

// ---- SheetData ----

Cell &SheetData::ensure(int r, int c)
{
    if (int(rows.size()) < r)
        rows.resize(size_t(r));
    auto &row = rows[size_t(r - 1)];
    if (int(row.size()) < c)
        row.resize(size_t(c));
    return row[size_t(c - 1)];
}

int SheetData::lastRow() const
{
    for (int r = int(rows.size()); r >= 1; --r)
        for (const Cell &c : rows[size_t(r - 1)])
            if (!c.isBlank())
                return r;
    return 0;
}

int SheetData::lastCol() const
{
    int last = 0;
    for (const auto &row : rows)
        for (int c = int(row.size()); c > last; --c)
            if (!row[size_t(c - 1)].isBlank()) {
                last = c;
                break;
            }
    return last;
}

// ---- evaluation context ----

class EvalContextImpl : public EvalContext {
public:
    explicit EvalContextImpl(Workbook *wb) : wb(wb) {}
    Value cellValue(int sheetId, int row, int col) override
    {
        const int index = wb->sheetIndexOfId(sheetId);
        if (index < 0)
            return Value::fromError(ErrorCode::Ref);
        Cell *c = wb->m_sheets[size_t(index)].cell(row, col);
        if (!c)
            return Value();
        if (c->formula && c->state == 1)
            wb->computeCells({wb->keyOf(sheetId, row, col)});
        return c->value;
    }
    void forEachCell(int sheetId, const Range &area, const std::function<void(int, int, const Value &)> &fn) override
    {
        const int index = wb->sheetIndexOfId(sheetId);
        if (index < 0)
            return;
        SheetData &sd = wb->m_sheets[size_t(index)];
        const int rLast = std::min(area.row2, int(sd.rows.size()));
        for (int r = area.row1; r <= rLast; ++r) {
            auto &row = sd.rows[size_t(r - 1)];
            const int cLast = std::min(area.col2, int(row.size()));
            for (int c = area.col1; c <= cLast; ++c) {
                Cell &cell = row[size_t(c - 1)];
                if (cell.isBlank())
                    continue;
                if (cell.formula && cell.state == 1)
                    wb->computeCells({wb->keyOf(sheetId, r, c)});
                fn(r, c, sd.rows[size_t(r - 1)][size_t(c - 1)].value);
            }
        }
    }
    Workbook *wb;
};

// ---- construction ----

Workbook::Workbook()
{
    initTable();
}

Workbook::~Workbook() = default;

void Workbook::initTable()
{
    m_sheets.clear();
    m_sortedSheetNames.clear();
    m_nextSheetId = 1;
    m_formats.clear();
    m_formatIndex.clear();
    internFormat(CellFormat());
    SheetData sd;
    sd.id = m_nextSheetId++;
    sd.name = QStringLiteral("Sheet1");
    sd.selected = true;
    m_sheets.push_back(std::move(sd));
    m_current = 0;
    m_names.clear();
    m_autoRecalc = true;
    m_iteration = false;
    m_iterationMax = 100;
    m_iterationMaxChange = 0.001;
    m_enableProtection = false;
    m_stale = false;
    m_showFormulas = false;
    m_viewScale = 100;
    m_mode = 0;
    m_polyEdit = false;
    m_nextObjectId = 1;
    m_selectedObjects.clear();
    m_undo.reset();
    m_clip.reset();
    m_indexValid = false;
}

int Workbook::internFormat(const CellFormat &f)
{
    auto it = m_formatIndex.constFind(f);
    if (it != m_formatIndex.constEnd())
        return it.value();
    m_formats.push_back(f);
    m_formatIndex.insert(f, int(m_formats.size()) - 1);
    return int(m_formats.size()) - 1;
}

SheetNames Workbook::sheetNames() const
{
    SheetNames n;
    n.idOf = [this](const QString &name) {
        for (const SheetData &sd : m_sheets)
            if (sd.name.compare(name, Qt::CaseInsensitive) == 0)
                return sd.id;
        return 0;
    };
    n.nameOf = [this](int id) {
        const int i = sheetIndexOfId(id);
        return i >= 0 ? m_sheets[size_t(i)].name : QStringLiteral("#REF");
    };
    n.all = [this]() {
        if (m_sortedSheetNames.isEmpty()) {
            for (const SheetData &sd : m_sheets)
                m_sortedSheetNames << sd.name;
            std::stable_sort(m_sortedSheetNames.begin(), m_sortedSheetNames.end(),
                             [](const QString &a, const QString &b) { return a.size() > b.size(); });
        }
        return m_sortedSheetNames;
    };
    return n;
}

QString Workbook::printFormulaFor(const FormulaPtr &f) const
{
    return f ? printFormula(*f, sheetNames()) : QString();
}

int Workbook::sheetIndexOfId(int id) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].id == id)
            return int(i);
    return -1;
}

int Workbook::checkSheet(int s) const
{
    if (s < 1 || s > numSheets())
        throw SheetError(ErrBadSheet, QString::number(s));
    return s - 1;
}

const SheetData &Workbook::sheetAt(int n) const
{
    return m_sheets[size_t(checkSheet(n))];
}

SheetData &Workbook::mutAt(int index)
{
    return m_sheets[size_t(index)];
}

void Workbook::checkCell(int r, int c) const
{
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols)
        throw SheetError(ErrOutOfRange, cellName(std::max(r, 0), std::max(c, 0)));
}

// ---- sheets ----

void Workbook::setSheet(int n)
{
    m_current = checkSheet(n);
    m_selectedObjects.clear();
}

QString Workbook::sheetName(int n) const
{
    return sheetAt(n).name;
}

void Workbook::setSheetName(int n, const QString &name)
{
    const int index = checkSheet(n);
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\']"));
    if (name.trimmed().isEmpty() || name.size() > 31 || name.contains(bad))
        throw SheetError(ErrSheetName, name);
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (int(i) != index && m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            throw SheetError(ErrSheetName, name);
    m_sheets[size_t(index)].name = name;
    m_sortedSheetNames.clear();
}

void Workbook::insertSheets(int at, int count)
{
    if (at < 1 || at > numSheets() + 1 || count < 1 || numSheets() + count > 256)
        throw SheetError(ErrBadArgument);
    for (int i = 0; i < count; ++i) {
        SheetData sd;
        sd.id = m_nextSheetId++;
        int k = numSheets() + 1;
        auto taken = [this](const QString &n) {
            for (const SheetData &s : m_sheets)
                if (s.name.compare(n, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        while (taken(QStringLiteral("Sheet%1").arg(k)))
            ++k;
        sd.name = QStringLiteral("Sheet%1").arg(k);
        m_sheets.insert(m_sheets.begin() + (at - 1 + i), std::move(sd));
    }
    if (m_current >= at - 1)
        m_current += count;
    m_sortedSheetNames.clear();
}

void Workbook::deleteSheets(int at, int count)
{
    if (count < 1 || at < 1 || at + count - 1 > numSheets())
        throw SheetError(ErrBadArgument);
    if (count >= numSheets())
        throw SheetError(ErrLastSheet);
    for (int i = 0; i < count; ++i) {
        StructuralChange ch;
        ch.kind = StructuralChange::DeleteSheet;
        ch.sheet = m_sheets[size_t(at - 1 + i)].id;
        applyStructuralChange(ch);
    }
    m_sheets.erase(m_sheets.begin() + (at - 1), m_sheets.begin() + (at - 1 + count));
    m_sortedSheetNames.clear();
    if (m_current >= at - 1 + count)
        m_current -= count;
    else if (m_current >= at - 1)
        m_current = std::min(at - 1, numSheets() - 1);
    afterStructureChange();
}

bool Workbook::sheetSelected(int n) const
{
    return sheetAt(n).selected || n == sheet();
}

void Workbook::setSheetSelected(int n, bool selected)
{
    m_sheets[size_t(checkSheet(n))].selected = selected;
}

// ---- selection ----

Range Workbook::normalisedArea(int r1, int c1, int r2, int c2) const
{
    Range a;
    if (r1 == -1 || (r1 == 0 && r2 == 0 && c1 != 0)) {
        a.row1 = 1;
        a.row2 = cur().maxRow;
    } else {
        a.row1 = std::min(r1, r2);
        a.row2 = std::max(r1, r2);
    }
    if (c1 == -1 || (c1 == 0 && c2 == 0 && r1 != 0)) {
        a.col1 = 1;
        a.col2 = cur().maxCol;
    } else {
        a.col1 = std::min(c1, c2);
        a.col2 = std::max(c1, c2);
    }
    if (r1 == -1 && c1 == -1) {
        a = Range{1, 1, cur().maxRow, cur().maxCol};
    }
    checkCell(a.row1, a.col1);
    checkCell(a.row2, a.col2);
    return a;
}

void Workbook::setRow(int r)
{
    setActiveCell(r, col());
}

void Workbook::setCol(int c)
{
    setActiveCell(row(), c);
}

void Workbook::setActiveCell(int r, int c)
{
    checkCell(r, c);
    SheetData &sd = mut();
    sd.activeRow = r;
    sd.activeCol = c;
    sd.selection = {Range{r, c, r, c}};
}

void Workbook::setSelection(int r1, int c1, int r2, int c2)
{
    const Range a = normalisedArea(r1, c1, r2, c2);
    SheetData &sd = mut();
    sd.selection = {a};
    sd.activeRow = a.row1;
    sd.activeCol = a.col1;
}

void Workbook::addSelection(int r1, int c1, int r2, int c2)
{
    const Range a = normalisedArea(r1, c1, r2, c2);
    mut().selection.push_back(a);
}

void Workbook::setSelection(const QString &nameOrRange)
{
    const QString text = nameOrRange.trimmed();
    for (const Name &n : m_names) {
        if (n.name.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        if (!n.formula || n.formula->code.empty())
            throw SheetError(ErrBadName, text);
        const Token &t = n.formula->code.front();
        if ((t.kind != Token::Ref && t.kind != Token::Area) || n.formula->code.size() != 1)
            throw SheetError(ErrBadName, text);
        const int index = sheetIndexOfId(t.sheet);
        if (index < 0)
            throw SheetError(ErrBadName, text);
        m_current = index;
        const Range a =
            t.kind == Token::Ref ? Range{t.row1, t.col1, t.row1, t.col1} : Range{t.row1, t.col1, t.row2, t.col2};
        SheetData &sd = mut();
        sd.selection = {a};
        sd.activeRow = a.row1;
        sd.activeCol = a.col1;
        return;
    }
    // A list of ranges such as "B2:D9", "B9:B1" or "Sheet2!A1:B2,D4".
    std::vector<Range> ranges;
    int targetSheet = m_current;
    int activeRow = 0, activeCol = 0;
    for (QString part : text.split(QLatin1Char(','))) {
        part = part.trimmed();
        const int bang = part.lastIndexOf(QLatin1Char('!'));
        if (bang >= 0) {
            QString sn = part.left(bang);
            if (sn.startsWith(QLatin1Char('\'')) && sn.endsWith(QLatin1Char('\'')) && sn.size() >= 2)
                sn = sn.mid(1, sn.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            const int id = sheetNames().idOf(sn);
            if (id <= 0)
                throw SheetError(ErrBadArgument, nameOrRange);
            targetSheet = sheetIndexOfId(id);
            part = part.mid(bang + 1);
        }
        const QStringList corners = part.split(QLatin1Char(':'));
        CellAddress a, b;
        if (corners.size() < 1 || corners.size() > 2 || !parseCellAddress(corners[0].trimmed(), &a))
            throw SheetError(ErrBadArgument, nameOrRange);
        b = a;
        if (corners.size() == 2 && !parseCellAddress(corners[1].trimmed(), &b))
            throw SheetError(ErrBadArgument, nameOrRange);
        if (ranges.empty()) {
            activeRow = a.row;
            activeCol = a.col;
        }
        ranges.push_back(
            Range{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)});
    }
    if (ranges.empty())
        throw SheetError(ErrBadArgument, nameOrRange);
    m_current = targetSheet;
    SheetData &sd = mut();
    sd.selection = ranges;
    sd.activeRow = activeRow;
    sd.activeCol = activeCol;
}

QString Workbook::selection() const
{
    QStringList parts;
    for (const Range &r : cur().selection)
        parts << rangeName(r);
    return parts.join(QLatin1Char(','));
}

void Workbook::getSelection(int index, int *r1, int *c1, int *r2, int *c2) const
{
    const Range r = selectionEx(index);
    *r1 = r.row1;
    *c1 = r.col1;
    *r2 = r.row2;
    *c2 = r.col2;
}

Range Workbook::selectionEx(int index) const
{
    if (index < 0 || index >= selectionCount())
        throw SheetError(ErrBadArgument, QString::number(index));
    return cur().selection[size_t(index)];
}

std::vector<Range> Workbook::selectionAreas() const
{
    return cur().selection;
}

// ---- cells ----

qint32 Workbook::effectiveFormatIndex(const SheetData &sd, int r, int c) const
{
    if (const Cell *cell = sd.cell(r, c); cell && cell->format >= 0)
        return cell->format;
    if (auto it = sd.rowFormats.find(r); it != sd.rowFormats.end())
        return it->second;
    if (auto it = sd.colFormats.find(c); it != sd.colFormats.end())
        return it->second;
    return sd.defaultFormat;
}

const CellFormat &Workbook::effectiveFormat(const SheetData &sd, int r, int c) const
{
    return m_formats[size_t(effectiveFormatIndex(sd, r, c))];
}

bool Workbook::isLocked(const SheetData &sd, int r, int c) const
{
    return effectiveFormat(sd, r, c).protectionLocked;
}

void Workbook::checkWritable(int index, const Range &area) const
{
    if (!m_enableProtection)
        return;
    const SheetData &sd = m_sheets[size_t(index)];
    if (qint64(area.rows()) * area.cols() <= 1000000) {
        for (int r = area.row1; r <= area.row2; ++r)
            for (int c = area.col1; c <= area.col2; ++c)
                if (isLocked(sd, r, c))
                    throw SheetError(ErrLocked);
        return;
    }
    if (m_formats[size_t(sd.defaultFormat)].protectionLocked)
        throw SheetError(ErrLocked);
    for (const auto &[r, f] : sd.rowFormats)
        if (r >= area.row1 && r <= area.row2 && m_formats[size_t(f)].protectionLocked)
            throw SheetError(ErrLocked);
    for (const auto &[c, f] : sd.colFormats)
        if (c >= area.col1 && c <= area.col2 && m_formats[size_t(f)].protectionLocked)
            throw SheetError(ErrLocked);
    const int rLast = std::min(area.row2, int(sd.rows.size()));
    for (int r = area.row1; r <= rLast; ++r) {
        const auto &row = sd.rows[size_t(r - 1)];
        for (int c = area.col1; c <= std::min(area.col2, int(row.size())); ++c)
            if (row[size_t(c - 1)].format >= 0 && m_formats[size_t(row[size_t(c - 1)].format)].protectionLocked)
                throw SheetError(ErrLocked);
    }
}

FormulaPtr Workbook::parse(const QString &text) const
{
    QString error;
    FormulaPtr f = parseFormula(text, sheetNames(), &error);
    if (!f)
        throw SheetError(ErrBadFormula, error);
    return f;
}

void Workbook::setCell(int index, int r, int c, const Value &v, const FormulaPtr &f)
{
    checkCell(r, c);
    checkWritable(index, Range{r, c, r, c});
    SheetData &sd = m_sheets[size_t(index)];
    if (!f && v.type == Value::Empty) {
        Cell *cell = sd.cell(r, c);
        if (!cell || cell->isBlank())
            return;
        cell->value = Value();
        cell->formula.reset();
        cell->state = 0;
        cell->circular = false;
    } else {
        Cell &cell = sd.ensure(r, c);
        cell.value = v;
        cell.formula = f;
        cell.state = f ? 1 : 0;
        cell.circular = false;
        if (r > sd.maxRow)
            sd.maxRow = r;
        if (c > sd.maxCol)
            sd.maxCol = c;
    }
    cellChanged(index, r, c);
}

void Workbook::setCellRaw(int s, int r, int c, const Value &v, const FormulaPtr &f, int format)
{
    SheetData &sd = m_sheets[size_t(s - 1)];
    Cell &cell = sd.ensure(r, c);
    cell.value = v;
    cell.formula = f;
    cell.state = f ? 1 : 0;
    cell.format = format;
    m_stale = true;
    m_indexValid = false;
}

void Workbook::cellChanged(int index, int r, int c)
{
    // While everything is to be recomputed anyway (AutoRecalc off, or after a structural
    // change), values are computed when they are read.
    if (!m_autoRecalc || m_stale) {
        m_stale = true;
        return;
    }
    const SheetData &sd = m_sheets[size_t(index)];
    if (!m_indexValid)
        buildIndex();
    else if (const Cell *cell = sd.cell(r, c); cell && cell->formula)
        addToIndex(sd.id, r, c, *cell->formula);
    propagateDirty(index, r, c);
}

void Workbook::setTextSRC(int s, int r, int c, const QString &t)
{
    setCell(checkSheet(s), r, c, t.isEmpty() ? Value() : Value::fromText(t), nullptr);
}

void Workbook::setNumberSRC(int s, int r, int c, double v)
{
    if (!std::isfinite(v))
        throw SheetError(ErrBadArgument);
    setCell(checkSheet(s), r, c, Value::fromNumber(v), nullptr);
}

void Workbook::setNumber(const QString &numericText)
{
    const numfmt::ParsedEntry e = numfmt::parseEntry(numericText.trimmed());
    if (e.kind != numfmt::ParsedEntry::Number)
        throw SheetError(ErrBadArgument, numericText);
    setNumber(e.number);
}

void Workbook::setFormulaSRC(int s, int r, int c, const QString &f)
{
    const int index = checkSheet(s);
    QString text = f;
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    if (text.trimmed().isEmpty()) {
        setCell(index, r, c, Value(), nullptr);
        return;
    }
    // A value as a cell shows it ("1,250", "(1,234)", "12/31/2026") is taken as that value, so
    // that writing a cell's text back as its formula keeps the value instead of failing or
    // turning a date into a division.
    const numfmt::ParsedEntry e = numfmt::parseEntry(text);
    if (e.kind == numfmt::ParsedEntry::Number) {
        setCell(index, r, c, Value::fromNumber(e.number), nullptr);
        return;
    }
    if (e.kind == numfmt::ParsedEntry::Boolean) {
        setCell(index, r, c, Value::fromBool(e.boolean), nullptr);
        return;
    }
    setCell(index, r, c, Value(), parse(text));
}

void Workbook::setEntrySRC(int s, int r, int c, const QString &e)
{
    const int index = checkSheet(s);
    if (e.isEmpty()) {
        setCell(index, r, c, Value(), nullptr);
        return;
    }
    if (e.startsWith(QLatin1Char('=')) && e.size() > 1) {
        setCell(index, r, c, Value(), parse(e.mid(1)));
        return;
    }
    if (const ErrorCode code = errorCodeFromText(e.trimmed()); code != ErrorCode::None) {
        setCell(index, r, c, Value::fromError(code), nullptr);
        return;
    }
    const numfmt::ParsedEntry p = numfmt::parseEntry(e);
    switch (p.kind) {
    case numfmt::ParsedEntry::Number: {
        setCell(index, r, c, Value::fromNumber(p.number), nullptr);
        SheetData &sd = m_sheets[size_t(index)];
        if (!p.impliedFormat.isEmpty() &&
            effectiveFormat(sd, r, c).numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            CellFormat f = effectiveFormat(sd, r, c);
            f.numberFormat = p.impliedFormat;
            sd.ensure(r, c).format = internFormat(f);
        }
        break;
    }
    case numfmt::ParsedEntry::Boolean:
        setCell(index, r, c, Value::fromBool(p.boolean), nullptr);
        break;
    case numfmt::ParsedEntry::Text:
        setCell(index, r, c, Value::fromText(e), nullptr);
        break;
    }
}

const Value &Workbook::valueAt(int index, int r, int c) const
{
    static const Value empty;
    ensureComputed(index, r, c);
    const Cell *cell = m_sheets[size_t(index)].cell(r, c);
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

static bool isPercentFormat(const QString &code)
{
    bool quoted = false;
    for (QChar ch : code) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('%'))
            return true;
    }
    return false;
}

QString Workbook::displayText(const SheetData &sd, int r, int c, bool full, quint32 *color, bool *hasColor) const
{
    const int index = int(&sd - m_sheets.data());
    const Value &v = valueAt(index, r, c);
    const CellFormat &fmt = effectiveFormat(sd, r, c);
    if (hasColor)
        *hasColor = false;
    switch (v.type) {
    case Value::Empty:
        return QString();
    case Value::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Error:
        return errorCodeText(v.error);
    case Value::Text: {
        if (!full)
            return v.text;
        const numfmt::FormattedValue fv = numfmt::formatText(v.text, fmt.numberFormat);
        if (fv.hasColor && color && hasColor) {
            *hasColor = true;
            *color = quint32(fv.color.red()) | (quint32(fv.color.green()) << 8) | (quint32(fv.color.blue()) << 16);
        }
        return fv.text;
    }
    case Value::Number: {
        // The cell text keeps a percentage as its plain value (0.4 for 40%), so that readers
        // of the text get back the number the cell holds; every other format is applied.
        if (!full && isPercentFormat(fmt.numberFormat))
            return numberToText(v.number);
        const numfmt::FormattedValue fv = numfmt::formatNumber(v.number, fmt.numberFormat);
        if (fv.hasColor && color && hasColor) {
            *hasColor = true;
            *color = quint32(fv.color.red()) | (quint32(fv.color.green()) << 8) | (quint32(fv.color.blue()) << 16);
        }
        return fv.text;
    }
    }
    return QString();
}

QString Workbook::textSRC(int s, int r, int c) const
{
    checkCell(r, c);
    return displayText(sheetAt(s), r, c, false, nullptr, nullptr);
}

QString Workbook::formattedTextSRC(int s, int r, int c, quint32 *color, bool *hasColor) const
{
    checkCell(r, c);
    return displayText(sheetAt(s), r, c, true, color, hasColor);
}

double Workbook::numberSRC(int s, int r, int c) const
{
    const Value v = valueSRC(s, r, c);
    return v.type == Value::Number || v.type == Value::Boolean ? v.number : 0;
}

QString Workbook::formulaSRC(int s, int r, int c) const
{
    checkCell(r, c);
    const Cell *cell = sheetAt(s).cell(r, c);
    if (!cell)
        return QString();
    if (cell->formula)
        return QLatin1Char('=') + printFormula(*cell->formula, sheetNames());
    return toText(cell->value);
}

QString Workbook::entrySRC(int s, int r, int c) const
{
    checkCell(r, c);
    const SheetData &sd = sheetAt(s);
    const Cell *cell = sd.cell(r, c);
    if (!cell)
        return QString();
    if (cell->formula)
        return QLatin1Char('=') + printFormula(*cell->formula, sheetNames());
    if (cell->value.type == Value::Number) {
        const QString code = effectiveFormat(sd, r, c).numberFormat;
        if (isPercentFormat(code))
            return numberToText(cell->value.number * 100) + QLatin1Char('%');
        if (numfmt::isDateFormat(code) && cell->value.number >= 1) {
            const QDate d = numfmt::serialToDate(cell->value.number);
            QString t = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
            const double frac = cell->value.number - std::floor(cell->value.number);
            if (frac > 0)
                t += QLatin1Char(' ') +
                     numfmt::serialToDateTime(cell->value.number).time().toString(QStringLiteral("h:mm:ss AP"));
            return t;
        }
    }
    return toText(cell->value);
}

int Workbook::typeSRC(int s, int r, int c) const
{
    checkCell(r, c);
    const int index = checkSheet(s);
    const Cell *cell = m_sheets[size_t(index)].cell(r, c);
    if (!cell)
        return TypeEmpty;
    const Value &v = valueAt(index, r, c);
    int t = TypeEmpty;
    switch (v.type) {
    case Value::Empty:
        t = TypeEmpty;
        break;
    case Value::Number:
        t = TypeNumber;
        break;
    case Value::Text:
        t = TypeText;
        break;
    case Value::Boolean:
        t = TypeBool;
        break;
    case Value::Error:
        t = TypeError;
        break;
    }
    return cell->formula ? -t : t;
}

QString Workbook::formatRCNr(int r, int c, bool absolute) const
{
    checkCell(r, c);
    return cellName(r, c, absolute, absolute);
}

void Workbook::setMaxRow(int n)
{
    if (n < 1 || n > kMaxRows)
        throw SheetError(ErrBadArgument, QString::number(n));
    mut().maxRow = n;
}

void Workbook::setMaxCol(int n)
{
    if (n < 1 || n > kMaxCols)
        throw SheetError(ErrBadArgument, QString::number(n));
    mut().maxCol = n;
}

// ---- defined names ----

static bool validName(const QString &name)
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
    return !parseCellAddress(name, &a);
}

QString Workbook::definedName(const QString &name) const
{
    for (const Name &n : m_names)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return QLatin1Char('=') + printFormula(*n.formula, sheetNames());
    throw SheetError(ErrNameNotDefined, name);
}

bool Workbook::hasDefinedName(const QString &name) const
{
    for (const Name &n : m_names)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Workbook::setDefinedName(const QString &name, const QString &formula)
{
    if (!validName(name))
        throw SheetError(ErrBadName, name);
    QString text = formula;
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    FormulaPtr f = parse(text);
    // Names belong to the workbook: references without a sheet mean the current sheet.
    auto fixed = std::make_shared<Formula>(*f);
    for (Token &t : fixed->code)
        if ((t.kind == Token::Ref || t.kind == Token::Area) && !(t.flags & Token::SheetGiven)) {
            t.sheet = cur().id;
            t.flags |= Token::SheetGiven;
        }
    for (Name &n : m_names)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0) {
            n.formula = fixed;
            m_indexValid = false;
            m_stale = true;
            return;
        }
    m_names.push_back(Name{name, fixed});
    m_indexValid = false;
    m_stale = true;
}

void Workbook::deleteDefinedName(const QString &name)
{
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            m_names.erase(it);
            m_indexValid = false;
            m_stale = true;
            return;
        }
    throw SheetError(ErrNameNotDefined, name);
}

QStringList Workbook::definedNames() const
{
    QStringList l;
    for (const Name &n : m_names)
        l << n.name;
    return l;
}

// ---- recalculation ----

void Workbook::markAllDirty()
{
    for (SheetData &sd : m_sheets)
        for (auto &row : sd.rows)
            for (Cell &c : row)
                if (c.formula) {
                    c.state = 1;
                    c.circular = false;
                }
}

void Workbook::ensureComputed(int index, int r, int c) const
{
    auto *self = const_cast<Workbook *>(this);
    if (m_stale) {
        self->markAllDirty();
        self->m_stale = false;
    }
    const Cell *cell = m_sheets[size_t(index)].cell(r, c);
    if (cell && cell->formula && cell->state == 1)
        self->computeCells({keyOf(m_sheets[size_t(index)].id, r, c)});
}

template <typename Fn> void Workbook::forEachReference(const Formula &f, int hostId, int depth, Fn &&fn) const
{
    for (const Token &t : f.code) {
        if (t.kind == Token::Ref)
            fn(t.sheet ? t.sheet : hostId, Range{t.row1, t.col1, t.row1, t.col1});
        else if (t.kind == Token::Area)
            fn(t.sheet ? t.sheet : hostId, Range{t.row1, t.col1, t.row2, t.col2});
        else if (t.kind == Token::Name && depth < 8) {
            const QString &name = f.strings.at(t.index);
            for (const Name &n : m_names)
                if (n.name.compare(name, Qt::CaseInsensitive) == 0 && n.formula)
                    forEachReference(*n.formula, hostId, depth + 1, fn);
        }
    }
}

void Workbook::collectPrecedents(int index, int r, int c, std::vector<quint64> &out)
{
    out.clear();
    const Cell *cell = m_sheets[size_t(index)].cell(r, c);
    if (!cell || !cell->formula)
        return;
    forEachReference(*cell->formula, m_sheets[size_t(index)].id, 0, [&](int sheetId, const Range &a) {
        const int si = sheetIndexOfId(sheetId);
        if (si < 0)
            return;
        SheetData &sd = m_sheets[size_t(si)];
        const int rLast = std::min(a.row2, int(sd.rows.size()));
        for (int rr = a.row1; rr <= rLast; ++rr) {
            auto &row = sd.rows[size_t(rr - 1)];
            const int cLast = std::min(a.col2, int(row.size()));
            for (int cc = a.col1; cc <= cLast; ++cc) {
                const Cell &p = row[size_t(cc - 1)];
                if (p.formula && p.state != 0)
                    out.push_back(keyOf(sheetId, rr, cc));
            }
        }
    });
}

namespace {
struct Frame {
    quint64 key;
    std::vector<quint64> deps;
    size_t next = 0;
};
} // namespace

void Workbook::computeCells(const std::vector<quint64> &keys)
{
    std::vector<Frame> stack;
    std::vector<quint64> order;
    bool cycle = false;
    auto locate = [this](quint64 key, int *index, int *r, int *c) -> Cell * {
        *index = sheetIndexOfId(int(key >> 32));
        *r = int((key >> 9) & 0x7FFFFF);
        *c = int(key & 0x1FF);
        if (*index < 0)
            return nullptr;
        return m_sheets[size_t(*index)].cell(*r, *c);
    };
    for (quint64 start : keys) {
        int index, r, c;
        Cell *cell = locate(start, &index, &r, &c);
        if (!cell || !cell->formula || cell->state != 1)
            continue;
        cell->state = 2;
        stack.push_back(Frame{start, {}, 0});
        collectPrecedents(index, r, c, stack.back().deps);
        while (!stack.empty()) {
            bool pushed = false;
            while (stack.back().next < stack.back().deps.size()) {
                const quint64 k = stack.back().deps[stack.back().next++];
                int pi, pr, pc;
                Cell *p = locate(k, &pi, &pr, &pc);
                if (!p || !p->formula)
                    continue;
                if (p->state == 1) {
                    p->state = 2;
                    Frame f{k, {}, 0};
                    collectPrecedents(pi, pr, pc, f.deps);
                    stack.push_back(std::move(f));
                    pushed = true;
                    break;
                }
                if (p->state == 2) {
                    cycle = true;
                    if (!m_iteration) {
                        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                            int ii, ir, ic;
                            if (Cell *x = locate(it->key, &ii, &ir, &ic))
                                x->circular = true;
                            if (it->key == k)
                                break;
                        }
                    }
                }
            }
            if (pushed)
                continue;
            int ti, tr, tc;
            Cell *top = locate(stack.back().key, &ti, &tr, &tc);
            evaluateFormula(ti, tr, tc);
            top = m_sheets[size_t(ti)].cell(tr, tc);
            top->state = 0;
            order.push_back(stack.back().key);
            stack.pop_back();
        }
    }
    if (cycle && m_iteration) {
        for (int it = 0; it < m_iterationMax; ++it) {
            double maxChange = 0;
            for (quint64 k : order) {
                int ii, ir, ic;
                Cell *x = locate(k, &ii, &ir, &ic);
                if (!x || !x->formula)
                    continue;
                const Value old = x->value;
                evaluateFormula(ii, ir, ic);
                x = m_sheets[size_t(ii)].cell(ir, ic);
                if (x->value.type == Value::Number && old.type == Value::Number)
                    maxChange = std::max(maxChange, std::fabs(x->value.number - old.number));
                else if (!(x->value == old))
                    maxChange = std::max(maxChange, 1.0);
            }
            if (maxChange < m_iterationMaxChange)
                break;
        }
    }
}

static Value binaryOp(Op op, const Value &a, const Value &b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    switch (op) {
    case Op::Concat:
        return Value::fromText(toText(a) + toText(b));
    case Op::Eq:
        return Value::fromBool(compareValues(a, b) == 0);
    case Op::Ne:
        return Value::fromBool(compareValues(a, b) != 0);
    case Op::Lt:
        return Value::fromBool(compareValues(a, b) < 0);
    case Op::Gt:
        return Value::fromBool(compareValues(a, b) > 0);
    case Op::Le:
        return Value::fromBool(compareValues(a, b) <= 0);
    case Op::Ge:
        return Value::fromBool(compareValues(a, b) >= 0);
    default:
        break;
    }
    double x = 0, y = 0;
    ErrorCode e = ErrorCode::None;
    if (!toNumber(a, &x, &e) || !toNumber(b, &y, &e))
        return Value::fromError(e);
    double r = 0;
    switch (op) {
    case Op::Add:
        r = x + y;
        break;
    case Op::Sub:
        r = x - y;
        break;
    case Op::Mul:
        r = x * y;
        break;
    case Op::Div:
        if (y == 0)
            return Value::fromError(ErrorCode::Div0);
        r = x / y;
        break;
    case Op::Pow:
        if (x == 0 && y == 0)
            return Value::fromError(ErrorCode::Num);
        if (x == 0 && y < 0)
            return Value::fromError(ErrorCode::Div0);
        r = std::pow(x, y);
        break;
    default:
        break;
    }
    if (!std::isfinite(r))
        return Value::fromError(ErrorCode::Num);
    return Value::fromNumber(r);
}

static Operand runCode(Workbook *wb, const Formula &f, EvalContextImpl &ctx, int depth,
                       const std::function<const Formula *(const QString &)> &nameLookup)
{
    std::vector<Operand> st;
    st.reserve(f.code.size());
    auto pop = [&st]() {
        if (st.empty())
            return Operand::of(Value::fromError(ErrorCode::Value));
        Operand o = std::move(st.back());
        st.pop_back();
        return o;
    };
    for (const Token &t : f.code) {
        switch (t.kind) {
        case Token::Number:
            st.push_back(Operand::of(Value::fromNumber(t.number)));
            break;
        case Token::String:
            st.push_back(Operand::of(Value::fromText(f.strings.at(t.index))));
            break;
        case Token::Bool:
            st.push_back(Operand::of(Value::fromBool(t.number != 0)));
            break;
        case Token::Error:
            st.push_back(Operand::of(Value::fromError(ErrorCode(t.index))));
            break;
        case Token::RefErr:
            st.push_back(Operand::of(Value::fromError(ErrorCode::Ref)));
            break;
        case Token::Ref:
            st.push_back(Operand::ref(t.sheet ? t.sheet : ctx.hostSheet, Range{t.row1, t.col1, t.row1, t.col1}));
            break;
        case Token::Area:
            st.push_back(Operand::ref(t.sheet ? t.sheet : ctx.hostSheet, Range{t.row1, t.col1, t.row2, t.col2}));
            break;
        case Token::Name: {
            const Formula *nf = depth < 8 ? nameLookup(f.strings.at(t.index)) : nullptr;
            if (!nf)
                st.push_back(Operand::of(Value::fromError(ErrorCode::Name)));
            else
                st.push_back(runCode(wb, *nf, ctx, depth + 1, nameLookup));
            break;
        }
        case Token::Missing:
            st.push_back(Operand::of(Value()));
            break;
        case Token::Paren:
            break;
        case Token::Oper: {
            if (t.op == Op::Neg || t.op == Op::Plus || t.op == Op::Percent) {
                const Value a = scalarOf(ctx, pop());
                if (t.op == Op::Plus) {
                    st.push_back(Operand::of(a));
                    break;
                }
                double x = 0;
                ErrorCode e = ErrorCode::None;
                if (!toNumber(a, &x, &e))
                    st.push_back(Operand::of(Value::fromError(e)));
                else
                    st.push_back(Operand::of(Value::fromNumber(t.op == Op::Neg ? -x : x / 100)));
                break;
            }
            const Value b = scalarOf(ctx, pop());
            const Value a = scalarOf(ctx, pop());
            st.push_back(Operand::of(binaryOp(t.op, a, b)));
            break;
        }
        case Token::Func: {
            std::vector<Operand> args(t.argc);
            for (int i = t.argc - 1; i >= 0; --i)
                args[size_t(i)] = pop();
            if (t.index < 0) {
                st.push_back(Operand::of(Value::fromError(ErrorCode::Name)));
                break;
            }
            // Errors in plain arguments propagate, except where a function looks at errors.
            st.push_back(functionInfo(t.index).impl(ctx, args));
            break;
        }
        }
    }
    return st.empty() ? Operand::of(Value::fromError(ErrorCode::Value)) : st.back();
}

void Workbook::evaluateFormula(int index, int r, int c)
{
    SheetData &sd = m_sheets[size_t(index)];
    Cell *cell = sd.cell(r, c);
    if (!cell || !cell->formula)
        return;
    if (cell->circular && !m_iteration) {
        cell->value = Value::fromError(ErrorCode::Circ);
        return;
    }
    FormulaPtr keep = cell->formula;
    EvalContextImpl ctx(this);
    ctx.hostSheet = sd.id;
    ctx.hostRow = r;
    ctx.hostCol = c;
    auto lookup = [this](const QString &name) -> const Formula * {
        for (const Name &n : m_names)
            if (n.name.compare(name, Qt::CaseInsensitive) == 0)
                return n.formula.get();
        return nullptr;
    };
    const Operand result = runCode(this, *keep, ctx, 0, lookup);
    Value v;
    if (result.isRef) {
        const Range &a = result.area;
        if (a.row1 == a.row2 && a.col1 == a.col2) {
            const int si = sheetIndexOfId(result.sheet);
            const Cell *src = si >= 0 ? m_sheets[size_t(si)].cell(a.row1, a.col1) : nullptr;
            if (src && src->formula && src->state == 2 && src != m_sheets[size_t(index)].cell(r, c))
                v = src->value;
            else
                v = ctx.cellValue(result.sheet, a.row1, a.col1);
        } else {
            v = scalarOf(ctx, result);
        }
        if (v.type == Value::Empty)
            v = Value::fromNumber(0);
    } else {
        v = result.value;
        if (v.type == Value::Empty)
            v = Value::fromNumber(0);
    }
    cell = m_sheets[size_t(index)].cell(r, c);
    cell->value = v;
}

void Workbook::recalc()
{
    markAllDirty();
    m_stale = false;
    std::vector<quint64> all;
    for (const SheetData &sd : m_sheets)
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (size_t c = 0; c < sd.rows[r].size(); ++c)
                if (sd.rows[r][c].formula)
                    all.push_back(keyOf(sd.id, int(r + 1), int(c + 1)));
    computeCells(all);
}

void Workbook::setAutoRecalc(bool on)
{
    const bool was = m_autoRecalc;
    m_autoRecalc = on;
    if (on && !was)
        m_stale = true;
}

void Workbook::setIteration(bool on, int maxIterations, double maxChange)
{
    if (maxIterations < 1 || maxIterations > 32767 || maxChange < 0)
        throw SheetError(ErrBadArgument);
    m_iteration = on;
    m_iterationMax = maxIterations;
    m_iterationMaxChange = maxChange;
    m_stale = true;
}

// Dependents are found through an index: single cells by key, areas by blocks of 64 rows in
// each column they cover, very wide areas in a short list that is scanned.
static quint64 blockKey(int sheetId, int col, int rowBlock)
{
    return (quint64(quint32(sheetId)) << 32) | (quint64(col) << 16) | quint64(rowBlock);
}

void Workbook::addToIndex(int sheetId, int r, int c, const Formula &f)
{
    const quint64 dep = keyOf(sheetId, r, c);
    if (f.isVolatile)
        m_volatile.push_back(dep);
    forEachReference(f, sheetId, 0, [&](int sid, const Range &a) {
        if (a.row1 == a.row2 && a.col1 == a.col2) {
            m_cellDeps[keyOf(sid, a.row1, a.col1)].push_back(dep);
            return;
        }
        const int b1 = (a.row1 - 1) / 64, b2 = (a.row2 - 1) / 64;
        if (qint64(b2 - b1 + 1) * a.cols() > 512) {
            m_wideDeps.emplace_back(sid, a, dep);
            return;
        }
        for (int col = a.col1; col <= a.col2; ++col)
            for (int b = b1; b <= b2; ++b)
                m_blockDeps[blockKey(sid, col, b)].push_back({a, dep});
    });
}

void Workbook::buildIndex()
{
    m_cellDeps.clear();
    m_blockDeps.clear();
    m_wideDeps.clear();
    m_volatile.clear();
    for (const SheetData &sd : m_sheets)
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (size_t c = 0; c < sd.rows[r].size(); ++c)
                if (const FormulaPtr &f = sd.rows[r][c].formula)
                    addToIndex(sd.id, int(r + 1), int(c + 1), *f);
    m_indexValid = true;
}

void Workbook::propagateDirty(int index, int r, int c)
{
    std::vector<quint64> dirty;
    std::deque<quint64> queue;
    const int sheetId = m_sheets[size_t(index)].id;
    queue.push_back(keyOf(sheetId, r, c));
    if (Cell *cell = m_sheets[size_t(index)].cell(r, c); cell && cell->formula)
        dirty.push_back(queue.front());
    auto touch = [&](quint64 k) {
        const int si = sheetIndexOfId(int(k >> 32));
        if (si < 0)
            return;
        Cell *d = m_sheets[size_t(si)].cell(int((k >> 9) & 0x7FFFFF), int(k & 0x1FF));
        if (d && d->formula && d->state == 0) {
            d->state = 1;
            d->circular = false;
            dirty.push_back(k);
            queue.push_back(k);
        }
    };
    while (!queue.empty()) {
        const quint64 k = queue.front();
        queue.pop_front();
        const int sid = int(k >> 32), rr = int((k >> 9) & 0x7FFFFF), cc = int(k & 0x1FF);
        if (auto it = m_cellDeps.constFind(k); it != m_cellDeps.constEnd())
            for (quint64 d : it.value())
                touch(d);
        if (auto it = m_blockDeps.constFind(blockKey(sid, cc, (rr - 1) / 64)); it != m_blockDeps.constEnd())
            for (const auto &[a, d] : it.value())
                if (a.contains(rr, cc))
                    touch(d);
        for (const auto &[s, a, d] : m_wideDeps)
            if (s == sid && a.contains(rr, cc))
                touch(d);
    }
    for (quint64 v : m_volatile)
        touch(v);
    computeCells(dirty);
}

// ---- structure ----

static void shiftKeys(std::map<int, int> &m, bool insert, int first, int count, int limit)
{
    std::map<int, int> out;
    for (const auto &[k, v] : m) {
        if (k < first)
            out[k] = v;
        else if (insert) {
            if (k + count <= limit)
                out[k + count] = v;
        } else if (k >= first + count)
            out[k - count] = v;
    }
    m.swap(out);
}

static void shiftSet(std::set<int> &s, bool insert, int first, int count, int limit)
{
    std::set<int> out;
    for (int k : s) {
        if (k < first)
            out.insert(k);
        else if (insert) {
            if (k + count <= limit)
                out.insert(k + count);
        } else if (k >= first + count)
            out.insert(k - count);
    }
    s.swap(out);
}

void Workbook::moveCells(int index, const StructuralChange &ch)
{
    SheetData &sd = m_sheets[size_t(index)];
    const bool insert = ch.kind == StructuralChange::InsertRows || ch.kind == StructuralChange::InsertCols;
    if (ch.kind == StructuralChange::InsertRows || ch.kind == StructuralChange::DeleteRows) {
        if (ch.bandFirst == 0) {
            if (int(sd.rows.size()) >= ch.first) {
                auto at = sd.rows.begin() + (ch.first - 1);
                if (insert) {
                    sd.rows.insert(at, size_t(ch.count), std::vector<Cell>());
                    if (int(sd.rows.size()) > kMaxRows)
                        sd.rows.resize(kMaxRows);
                } else {
                    const int n = std::min(ch.count, int(sd.rows.size()) - (ch.first - 1));
                    sd.rows.erase(at, at + n);
                }
            }
            shiftKeys(sd.rowFormats, insert, ch.first, ch.count, kMaxRows);
            shiftKeys(sd.rowHeights, insert, ch.first, ch.count, kMaxRows);
            shiftSet(sd.hiddenRows, insert, ch.first, ch.count, kMaxRows);
            shiftSet(sd.rowBreaks, insert, ch.first, ch.count, kMaxRows);
        } else {
            const int last = int(sd.rows.size()); // formatted empty cells move too
            auto take = [&](int r, int c) {
                Cell *cell = sd.cell(r, c);
                Cell out;
                if (cell) {
                    out = std::move(*cell);
                    *cell = Cell();
                }
                return out;
            };
            if (insert) {
                for (int r = last; r >= ch.first; --r)
                    for (int c = ch.bandFirst; c <= ch.bandLast; ++c) {
                        Cell moved = take(r, c);
                        if (r + ch.count <= kMaxRows && (!moved.isBlank() || moved.format >= 0))
                            sd.ensure(r + ch.count, c) = std::move(moved);
                    }
            } else {
                for (int r = ch.first; r < ch.first + ch.count; ++r)
                    for (int c = ch.bandFirst; c <= ch.bandLast; ++c)
                        take(r, c);
                for (int r = ch.first + ch.count; r <= last; ++r)
                    for (int c = ch.bandFirst; c <= ch.bandLast; ++c) {
                        Cell moved = take(r, c);
                        if (!moved.isBlank() || moved.format >= 0)
                            sd.ensure(r - ch.count, c) = std::move(moved);
                    }
            }
        }
    } else {
        for (auto &row : sd.rows) {
            if (int(row.size()) < ch.first)
                continue;
            auto at = row.begin() + (ch.first - 1);
            if (insert) {
                row.insert(at, size_t(ch.count), Cell());
                if (int(row.size()) > kMaxCols)
                    row.resize(kMaxCols);
            } else {
                const int n = std::min(ch.count, int(row.size()) - (ch.first - 1));
                row.erase(at, at + n);
            }
        }
        shiftKeys(sd.colFormats, insert, ch.first, ch.count, kMaxCols);
        shiftKeys(sd.colWidths, insert, ch.first, ch.count, kMaxCols);
        shiftSet(sd.hiddenCols, insert, ch.first, ch.count, kMaxCols);
        shiftSet(sd.colBreaks, insert, ch.first, ch.count, kMaxCols);
    }
}

static QString adjustRangeText(const QString &text, int hostSheet, const StructuralChange &ch, const SheetNames &names)
{
    if (text.isEmpty())
        return text;
    FormulaPtr f = parseFormula(text, names);
    if (!f)
        return text;
    FormulaPtr g = adjustFormula(f, hostSheet, ch);
    return g == f ? text : printFormula(*g, names);
}

void Workbook::applyStructuralChange(const StructuralChange &ch)
{
    const SheetNames names = sheetNames();
    for (SheetData &sd : m_sheets) {
        for (auto &row : sd.rows)
            for (Cell &c : row)
                if (c.formula)
                    c.formula = adjustFormula(c.formula, sd.id, ch);
        for (DrawingObject &o : sd.objects) {
            for (QString &s : o.chartSeries)
                s = adjustRangeText(s, sd.id, ch, names);
            o.listRange = adjustRangeText(o.listRange, sd.id, ch, names);
        }
        if (ch.kind != StructuralChange::DeleteSheet && sd.id == ch.sheet) {
            std::vector<Range> kept;
            for (Range r : sd.merges)
                if (adjustArea(r, sd.id, ch) && (r.rows() > 1 || r.cols() > 1))
                    kept.push_back(r);
            sd.merges = kept;
            sd.printArea = adjustRangeText(sd.printArea, sd.id, ch, names);
            if (ch.bandFirst == 0) {
                const bool rows = ch.kind == StructuralChange::InsertRows || ch.kind == StructuralChange::DeleteRows;
                const bool insert = ch.kind == StructuralChange::InsertRows || ch.kind == StructuralChange::InsertCols;
                for (DrawingObject &o : sd.objects) {
                    double &a = rows ? o.y1 : o.x1;
                    double &b = rows ? o.y2 : o.x2;
                    for (double *p : {&a, &b}) {
                        if (*p < ch.first)
                            continue;
                        if (insert)
                            *p += ch.count;
                        else
                            *p = std::max<double>(ch.first, *p - ch.count);
                    }
                }
            }
        }
    }
    for (Name &n : m_names)
        n.formula = adjustFormula(n.formula, 0, ch);
}

void Workbook::afterStructureChange()
{
    m_indexValid = false;
    m_stale = true;
    m_selectedObjects.clear();
}

void Workbook::insertRange(int r1, int c1, int r2, int c2, int shift)
{
    changeStructure(r1, c1, r2, c2, shift, true);
}

void Workbook::deleteRange(int r1, int c1, int r2, int c2, int shift)
{
    changeStructure(r1, c1, r2, c2, shift, false);
}

// Insertion and deletion share their checks: whole columns, whole rows, or a band of cells that
// moves down or up (a band spanning every used column moves whole rows).
void Workbook::changeStructure(int r1, int c1, int r2, int c2, int shift, bool insert)
{
    if (m_enableProtection)
        throw SheetError(ErrLocked);
    StructuralChange ch;
    ch.sheet = cur().id;
    const bool wholeRows = c1 == -1 || shift == ShiftRows;
    const bool wholeCols = r1 == -1 || shift == ShiftColumns;
    if (shift != ShiftVertical && shift != ShiftRows && shift != ShiftColumns)
        throw SheetError(ErrBadArgument, QStringLiteral("shift %1").arg(shift));
    if (wholeCols && shift != ShiftRows) {
        if (c1 < 1 || c2 < c1 || c2 > kMaxCols)
            throw SheetError(ErrBadArgument);
        ch.kind = insert ? StructuralChange::InsertCols : StructuralChange::DeleteCols;
        ch.first = c1;
        ch.count = c2 - c1 + 1;
    } else {
        if (r1 < 1 || r2 < r1 || r2 > kMaxRows)
            throw SheetError(ErrBadArgument);
        ch.kind = insert ? StructuralChange::InsertRows : StructuralChange::DeleteRows;
        ch.first = r1;
        ch.count = r2 - r1 + 1;
        if (!wholeRows) {
            if (c1 < 1 || c2 < c1 || c2 > kMaxCols)
                throw SheetError(ErrBadArgument);
            if (!(c1 == 1 && c2 >= cur().maxCol)) {
                ch.bandFirst = c1;
                ch.bandLast = c2;
            }
        }
    }
    moveCells(m_current, ch);
    applyStructuralChange(ch);
    afterStructureChange();
}

void Workbook::editInsert(int shift)
{
    const Range a = selectionEx(0);
    if (shift == ShiftRows)
        insertRange(a.row1, -1, a.row2, -1, ShiftRows);
    else if (shift == ShiftColumns)
        insertRange(-1, a.col1, -1, a.col2, ShiftColumns);
    else
        insertRange(a.row1, a.col1, a.row2, a.col2, shift);
}

void Workbook::editDelete(int shift)
{
    const Range a = selectionEx(0);
    if (shift == ShiftRows)
        deleteRange(a.row1, -1, a.row2, -1, ShiftRows);
    else if (shift == ShiftColumns)
        deleteRange(-1, a.col1, -1, a.col2, ShiftColumns);
    else
        deleteRange(a.row1, a.col1, a.row2, a.col2, shift);
}

void Workbook::clearRange(int r1, int c1, int r2, int c2, int clearType)
{
    if (clearType == ClearDialog) {
        clearType = clearDialog ? clearDialog() : 0;
        if (clearType == ClearDialog)
            return;
    }
    if (clearType != ClearAll && clearType != ClearFormats && clearType != ClearValues)
        throw SheetError(ErrBadArgument, QStringLiteral("clear type %1").arg(clearType));
    const Range a = normalisedArea(r1, c1, r2, c2);
    checkWritable(m_current, a);
    SheetData &sd = mut();
    const int rLast = std::min(a.row2, int(sd.rows.size()));
    for (int r = a.row1; r <= rLast; ++r) {
        auto &row = sd.rows[size_t(r - 1)];
        for (int c = a.col1; c <= std::min(a.col2, int(row.size())); ++c) {
            Cell &cell = row[size_t(c - 1)];
            if (clearType != ClearFormats) {
                cell.value = Value();
                cell.formula.reset();
                cell.state = 0;
            }
            if (clearType != ClearValues)
                cell.format = -1;
        }
    }
    if (clearType != ClearValues) {
        const bool allCols = a.col1 == 1 && a.col2 >= sd.maxCol;
        const bool allRows = a.row1 == 1 && a.row2 >= sd.maxRow;
        if (allCols)
            for (int r = a.row1; r <= a.row2 && !sd.rowFormats.empty(); ++r)
                sd.rowFormats.erase(r);
        if (allRows)
            for (int c = a.col1; c <= a.col2; ++c)
                sd.colFormats.erase(c);
        if (allRows && allCols)
            sd.defaultFormat = 0;
        std::vector<Range> kept;
        for (const Range &m : sd.merges)
            if (!a.intersects(m))
                kept.push_back(m);
        sd.merges = kept;
    }
    if (clearType != ClearFormats) {
        m_stale = true;
        m_indexValid = false;
    }
}

void Workbook::editClear(int clearType)
{
    if (clearType == ClearDialog) {
        clearType = clearDialog ? clearDialog() : 0;
        if (clearType == ClearDialog)
            return;
    }
    const std::vector<Range> areas = selectionAreas();
    for (const Range &a : areas)
        checkWritable(m_current, a);
    for (const Range &a : areas)
        clearRange(a.row1, a.col1, a.row2, a.col2, clearType);
}

// ---- formats ----

CellFormat Workbook::cellFormatSRC(int s, int r, int c) const
{
    const SheetData &sd = sheetAt(s);
    CellFormat f = effectiveFormat(sd, r, c);
    f.mergeCells = false;
    for (const Range &m : sd.merges)
        if (m.contains(r, c))
            f.mergeCells = true;
    return f;
}

CellFormat Workbook::getCellFormat() const
{
    return cellFormatSRC(sheet(), row(), col());
}

namespace {
template <typename Fn> void applyTo(Workbook &wb, SheetData &sd, const Range &a, Fn fn)
{
    QHash<int, int> done;
    auto change = [&](int index) {
        auto it = done.constFind(index);
        if (it != done.constEnd())
            return it.value();
        CellFormat f = wb.formats()[size_t(index)];
        fn(f);
        f.mergeCells = false;
        const int n = wb.internFormat(f);
        done.insert(index, n);
        return n;
    };
    const bool allCols = a.col1 == 1 && a.col2 >= sd.maxCol;
    const bool allRows = a.row1 == 1 && a.row2 >= sd.maxRow;
    if (allRows && allCols) {
        sd.defaultFormat = change(sd.defaultFormat);
        for (auto &[k, v] : sd.rowFormats)
            v = change(v);
        for (auto &[k, v] : sd.colFormats)
            v = change(v);
        for (auto &row : sd.rows)
            for (Cell &c : row)
                if (c.format >= 0)
                    c.format = change(c.format);
        return;
    }
    auto effective = [&](int r, int c) {
        if (const Cell *cell = sd.cell(r, c); cell && cell->format >= 0)
            return int(cell->format);
        if (auto it = sd.rowFormats.find(r); it != sd.rowFormats.end())
            return int(it->second);
        if (auto it = sd.colFormats.find(c); it != sd.colFormats.end())
            return int(it->second);
        return int(sd.defaultFormat);
    };
    if (allCols) {
        for (int r = a.row1; r <= a.row2; ++r) {
            auto it = sd.rowFormats.find(r);
            sd.rowFormats[r] = change(it != sd.rowFormats.end() ? it->second : sd.defaultFormat);
            if (r <= int(sd.rows.size()))
                for (int c = 1; c <= int(sd.rows[size_t(r - 1)].size()); ++c)
                    if (sd.rows[size_t(r - 1)][size_t(c - 1)].format >= 0)
                        sd.rows[size_t(r - 1)][size_t(c - 1)].format =
                            change(sd.rows[size_t(r - 1)][size_t(c - 1)].format);
        }
        return;
    }
    if (allRows) {
        for (int c = a.col1; c <= a.col2; ++c) {
            auto it = sd.colFormats.find(c);
            sd.colFormats[c] = change(it != sd.colFormats.end() ? it->second : sd.defaultFormat);
        }
        for (size_t r = 0; r < sd.rows.size(); ++r)
            for (int c = a.col1; c <= std::min(a.col2, int(sd.rows[r].size())); ++c) {
                Cell &cell = sd.rows[r][size_t(c - 1)];
                if (cell.format >= 0 || sd.rowFormats.count(int(r + 1)))
                    cell.format = change(effective(int(r + 1), c));
            }
        return;
    }
    for (int r = a.row1; r <= a.row2; ++r)
        for (int c = a.col1; c <= a.col2; ++c) {
            const int n = change(effective(r, c));
            sd.ensure(r, c).format = n;
        }
}
} // namespace

void Workbook::setCellFormatRange(int s, const Range &area, const CellFormat &f)
{
    const int index = checkSheet(s);
    checkWritable(index, area);
    SheetData &sd = m_sheets[size_t(index)];
    applyTo(*this, sd, area, [&f](CellFormat &x) { x = f; });
    bool merged = false;
    for (const Range &m : sd.merges)
        if (m.intersects(area))
            merged = true;
    if (f.mergeCells != merged) {
        std::vector<Range> kept;
        for (const Range &m : sd.merges)
            if (!m.intersects(area))
                kept.push_back(m);
        if (f.mergeCells && (area.rows() > 1 || area.cols() > 1))
            kept.push_back(area);
        sd.merges = kept;
    }
}

void Workbook::setCellFormat(const CellFormat &f)
{
    for (const Range &a : selectionAreas())
        checkWritable(m_current, a);
    for (const Range &a : selectionAreas())
        setCellFormatRange(sheet(), a, f);
}

#define APPLY_TO_SELECTION(body)                                                                                       \
    for (const Range &a : selectionAreas())                                                                            \
        checkWritable(m_current, a);                                                                                   \
    for (const Range &a : selectionAreas())                                                                            \
        applyTo(*this, mut(), a, [&](CellFormat &f) { body; });

void Workbook::setFontName(const QString &name)
{
    APPLY_TO_SELECTION(f.fontName = name)
}
void Workbook::setFontSize(double points)
{
    if (points < 1 || points > 409)
        throw SheetError(ErrBadArgument);
    const int twips = int(std::lround(points * 20));
    APPLY_TO_SELECTION(f.fontSize = twips)
}
void Workbook::setFontBold(bool on)
{
    APPLY_TO_SELECTION(f.fontBold = on)
}
void Workbook::setFontItalic(bool on)
{
    APPLY_TO_SELECTION(f.fontItalic = on)
}
void Workbook::setFontUnderline(bool on)
{
    APPLY_TO_SELECTION(f.fontUnderline = on)
}
void Workbook::setFontColor(quint32 bgr)
{
    APPLY_TO_SELECTION(f.fontColor = bgr & 0xFFFFFF)
}
void Workbook::setHAlign(int align)
{
    if (align < 1 || align > 7)
        throw SheetError(ErrBadArgument);
    APPLY_TO_SELECTION(f.alignHorizontal = align)
}
void Workbook::setAlignment(int horizontal, bool wrap, int vertical, int orientation)
{
    if (horizontal < 1 || horizontal > 7 || vertical < 1 || vertical > 3)
        throw SheetError(ErrBadArgument);
    APPLY_TO_SELECTION(f.alignHorizontal = horizontal; f.wordWrap = wrap; f.alignVertical = vertical;
                       f.orientation = orientation)
}
void Workbook::setNumberFormat(const QString &code)
{
    APPLY_TO_SELECTION(f.numberFormat = code.isEmpty() ? QStringLiteral("General") : code)
}
void Workbook::setPattern(int pattern, quint32 fg, quint32 bg)
{
    APPLY_TO_SELECTION(f.pattern = pattern; f.patternFG = fg; f.patternBG = bg)
}

void Workbook::setBorder(int outline, int left, int right, int top, int bottom, int shade, quint32 crOutline,
                         quint32 crLeft, quint32 crRight, quint32 crTop, quint32 crBottom)
{
    Q_UNUSED(shade)
    for (const Range &a : selectionAreas())
        checkWritable(m_current, a);
    SheetData &sd = mut();
    for (const Range &a : selectionAreas()) {
        const Range area{a.row1, a.col1, std::min(a.row2, std::max(sd.lastRow(), a.row1)),
                         std::min(a.col2, std::max(sd.lastCol(), a.col1))};
        const Range box = (a.row2 - a.row1 > 4096) ? area : a;
        for (int r = box.row1; r <= box.row2; ++r)
            for (int c = box.col1; c <= box.col2; ++c) {
                CellFormat f = effectiveFormat(sd, r, c);
                auto set = [&](int side, int style, quint32 color) {
                    if (style > 0) {
                        f.border[side] = style;
                        f.borderColor[side] = color;
                    }
                };
                set(BorderLeft, left, crLeft);
                set(BorderRight, right, crRight);
                set(BorderTop, top, crTop);
                set(BorderBottom, bottom, crBottom);
                if (r == box.row1)
                    set(BorderTop, outline, crOutline);
                if (r == box.row2)
                    set(BorderBottom, outline, crOutline);
                if (c == box.col1)
                    set(BorderLeft, outline, crOutline);
                if (c == box.col2)
                    set(BorderRight, outline, crOutline);
                f.mergeCells = false;
                sd.ensure(r, c).format = internFormat(f);
            }
    }
}

int Workbook::rowHeight(int r) const
{
    auto it = cur().rowHeights.find(r);
    return it != cur().rowHeights.end() ? it->second : 255;
}

void Workbook::setRowHeight(int r1, int r2, int twips, bool defaultHeight)
{
    if (r1 == -1)
        r1 = 1, r2 = cur().maxRow;
    checkCell(r1, 1);
    checkCell(r2, 1);
    if (twips < 0 || twips > 8192)
        throw SheetError(ErrBadArgument);
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r) {
        if (defaultHeight)
            mut().rowHeights.erase(r);
        else
            mut().rowHeights[r] = twips;
    }
}

int Workbook::colWidth(int c) const
{
    auto it = cur().colWidths.find(c);
    return it != cur().colWidths.end() ? it->second : 2304; // nine characters
}

void Workbook::setColWidth(int c1, int c2, int width, bool defaultWidth)
{
    if (c1 == -1)
        c1 = 1, c2 = cur().maxCol;
    checkCell(1, c1);
    checkCell(1, c2);
    if (width < 0 || width > 65535)
        throw SheetError(ErrBadArgument);
    for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
        if (defaultWidth)
            mut().colWidths.erase(c);
        else
            mut().colWidths[c] = width;
    }
}

void Workbook::setRowHidden(int r1, int r2, bool hidden)
{
    checkCell(r1, 1);
    checkCell(r2, 1);
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r) {
        if (hidden)
            mut().hiddenRows.insert(r);
        else
            mut().hiddenRows.erase(r);
    }
}

void Workbook::setColHidden(int c1, int c2, bool hidden)
{
    checkCell(1, c1);
    checkCell(1, c2);
    for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
        if (hidden)
            mut().hiddenCols.insert(c);
        else
            mut().hiddenCols.erase(c);
    }
}

// ---- page setup ----

void Workbook::addRowPageBreak(int r)
{
    checkCell(r, 1);
    mut().rowBreaks.insert(r);
}
void Workbook::removeRowPageBreak(int r)
{
    mut().rowBreaks.erase(r);
}
int Workbook::nextRowPageBreak(int r) const
{
    auto it = cur().rowBreaks.lower_bound(r);
    return it == cur().rowBreaks.end() ? 0 : *it;
}
void Workbook::addColPageBreak(int c)
{
    checkCell(1, c);
    mut().colBreaks.insert(c);
}
void Workbook::removeColPageBreak(int c)
{
    mut().colBreaks.erase(c);
}
int Workbook::nextColPageBreak(int c) const
{
    auto it = cur().colBreaks.lower_bound(c);
    return it == cur().colBreaks.end() ? 0 : *it;
}
void Workbook::addPageBreak()
{
    addRowPageBreak(row());
    addColPageBreak(col());
}
void Workbook::removePageBreak()
{
    removeRowPageBreak(row());
    removeColPageBreak(col());
}

void Workbook::setPrintArea(const QString &a)
{
    if (!a.isEmpty() && !parseFormula(a, sheetNames()))
        throw SheetError(ErrBadArgument, a);
    mut().printArea = a;
}

void Workbook::setPageSetup(const PageSetup &p)
{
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
    PageSetup p = cur().pageSetup;
    p.scale = scale;
    p.fitToPage = fitToPage;
    p.fitPagesWide = pagesWide;
    p.fitPagesTall = pagesTall;
    setPageSetup(p);
}

void Workbook::setViewScale(int percent)
{
    if (percent < 10 || percent > 400)
        throw SheetError(ErrBadArgument, QString::number(percent));
    m_viewScale = percent;
}

// ---- protection ----

void Workbook::setProtection(bool locked, bool hidden)
{
    for (const Range &a : selectionAreas())
        applyTo(*this, mut(), a, [&](CellFormat &f) {
            f.protectionLocked = locked;
            f.protectionHidden = hidden;
        });
}

// ---- undo ----

void Workbook::setUndoPoint()
{
    m_undo = std::make_unique<Snapshot>(
        Snapshot{m_sheets, m_current, m_nextSheetId, m_formats, m_formatIndex, m_names, m_nextObjectId});
}

void Workbook::undo()
{
    if (!m_undo)
        return;
    m_sheets = m_undo->sheets;
    m_sortedSheetNames.clear();
    m_current = std::min(m_undo->current, numSheets() - 1);
    m_nextSheetId = m_undo->nextSheetId;
    m_formats = m_undo->formats;
    m_formatIndex = m_undo->formatIndex;
    m_names = m_undo->names;
    m_nextObjectId = m_undo->nextObjectId;
    afterStructureChange();
}

// ---- clipboard ----

void Workbook::editCopy()
{
    const Range a = selectionEx(0);
    const SheetData &sd = cur();
    auto clip = std::make_unique<Clip>();
    clip->sheetId = sd.id;
    clip->source = Range{a.row1, a.col1, std::min(a.row2, std::max(a.row1, sd.lastRow())),
                         std::min(a.col2, std::max(a.col1, sd.lastCol()))};
    clip->cut = false;
    for (int r = clip->source.row1; r <= clip->source.row2; ++r)
        for (int c = clip->source.col1; c <= clip->source.col2; ++c) {
            const Cell *cell = sd.cell(r, c);
            ClipCell cc{r - clip->source.row1,     c - clip->source.col1, Value(), nullptr,
                        effectiveFormat(sd, r, c), cell != nullptr};
            if (cell) {
                cc.value = valueAt(m_current, r, c);
                cc.formula = cell->formula;
            }
            clip->cells.push_back(std::move(cc));
        }
    m_clip = std::move(clip);
}

void Workbook::editCut()
{
    editCopy();
    m_clip->cut = true;
}

void Workbook::editPaste()
{
    editPasteSpecial(PasteAll, 0);
}

void Workbook::editPasteSpecial(int what, int operation)
{
    Q_UNUSED(operation)
    if (!m_clip)
        throw SheetError(ErrClipboardEmpty);
    if (what != PasteAll && what != PasteValues && what != PasteFormats)
        throw SheetError(ErrBadArgument);
    const Range target0 = selectionEx(0);
    const Range &src = m_clip->source;
    const Range target{target0.row1, target0.col1, target0.row1 + src.rows() - 1, target0.col1 + src.cols() - 1};
    checkCell(target.row2, target.col2);
    checkWritable(m_current, target);
    const int dr = target.row1 - src.row1, dc = target.col1 - src.col1;
    const int srcIndex = sheetIndexOfId(m_clip->sheetId);
    const bool move = m_clip->cut && what == PasteAll && srcIndex >= 0;
    if (move)
        checkWritable(srcIndex, src);
    SheetData &sd = mut();
    const int dstId = sd.id;
    std::vector<ClipCell> cells = m_clip->cells;
    if (move) {
        // Moving: clear the source first, then redirect every reference to the moved cells.
        SheetData &from = m_sheets[size_t(srcIndex)];
        for (int r = src.row1; r <= src.row2; ++r)
            for (int c = src.col1; c <= src.col2; ++c)
                if (Cell *cell = from.cell(r, c))
                    *cell = Cell();
        for (SheetData &s : m_sheets)
            for (auto &row : s.rows)
                for (Cell &c : row)
                    if (c.formula)
                        c.formula = moveReferences(c.formula, s.id, m_clip->sheetId, src, dstId, dr, dc);
        for (Name &n : m_names)
            n.formula = moveReferences(n.formula, 0, m_clip->sheetId, src, dstId, dr, dc);
    }
    for (const ClipCell &cc : cells) {
        const int r = target.row1 + cc.dr, c = target.col1 + cc.dc;
        if (what != PasteValues) {
            CellFormat f = cc.format;
            f.mergeCells = false;
            sd.ensure(r, c).format = internFormat(f);
        }
        if (what == PasteFormats)
            continue;
        Cell &cell = sd.ensure(r, c);
        if (what == PasteValues || !cc.formula) {
            cell.value = cc.value;
            cell.formula.reset();
            cell.state = 0;
        } else {
            cell.formula = move ? moveReferences(cc.formula, m_clip->sheetId, m_clip->sheetId, src, dstId, dr, dc)
                                : offsetFormula(cc.formula, dr, dc);
            if (move && dstId != m_clip->sheetId) {
                // Same-sheet references of a moved formula keep pointing at the old sheet.
                auto f = std::make_shared<Formula>(*cell.formula);
                for (Token &t : f->code)
                    if ((t.kind == Token::Ref || t.kind == Token::Area) && !(t.flags & Token::SheetGiven)) {
                        t.sheet = m_clip->sheetId;
                        t.flags |= Token::SheetGiven;
                    }
                cell.formula = f;
            }
            cell.state = 1;
        }
        cell.circular = false;
    }
    if (move)
        m_clip.reset();
    m_indexValid = false;
    m_stale = true;
}

// ---- drawing objects ----

int Workbook::objCreate(int type, double x1, double y1, double x2, double y2)
{
    static const int valid[] = {ObjLine,   ObjRectangle, ObjOval,     ObjArc,    ObjChart,
                                ObjButton, ObjPolygon,   ObjCheckBox, ObjListBox};
    if (std::find(std::begin(valid), std::end(valid), type) == std::end(valid))
        throw SheetError(ErrBadArgument, QStringLiteral("object type %1").arg(type));
    DrawingObject o;
    o.id = m_nextObjectId++;
    o.type = type;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    mut().objects.push_back(o);
    return o.id;
}

static DrawingObject *findObject(SheetData &sd, int id)
{
    for (DrawingObject &o : sd.objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

void Workbook::objDelete(int id)
{
    auto &objs = mut().objects;
    auto it = std::find_if(objs.begin(), objs.end(), [id](const DrawingObject &o) { return o.id == id; });
    if (it == objs.end())
        throw SheetError(ErrNoObject, QString::number(id));
    objs.erase(it);
    m_selectedObjects.removeAll(id);
}

int Workbook::objFirstID(int) const
{
    return cur().objects.empty() ? 0 : cur().objects.front().id;
}

int Workbook::objNextID(int id) const
{
    const auto &objs = cur().objects;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i].id == id)
            return i + 1 < objs.size() ? objs[i + 1].id : 0;
    return 0;
}

int Workbook::objNameToID(const QString &name) const
{
    for (const DrawingObject &o : cur().objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return o.id;
    throw SheetError(ErrNoObject, name);
}

DrawingObject Workbook::object(int id) const
{
    for (const DrawingObject &o : cur().objects)
        if (o.id == id)
            return o;
    throw SheetError(ErrNoObject, QString::number(id));
}

void Workbook::setObject(const DrawingObject &o)
{
    DrawingObject *p = findObject(mut(), o.id);
    if (!p)
        throw SheetError(ErrNoObject, QString::number(o.id));
    *p = o;
}

QString Workbook::objName(int id) const
{
    return object(id).name;
}

void Workbook::objSetName(int id, const QString &name)
{
    DrawingObject *p = findObject(mut(), id);
    if (!p)
        throw SheetError(ErrNoObject, QString::number(id));
    p->name = name;
}

int Workbook::objType(int id) const
{
    return object(id).type;
}

int Workbook::objValue(int id) const
{
    return object(id).value;
}

void Workbook::objSetValue(int id, int value)
{
    SheetData &sd = mut();
    DrawingObject *p = findObject(sd, id);
    if (!p)
        throw SheetError(ErrNoObject, QString::number(id));
    p->value = value;
}

void Workbook::objSelect(int id, bool add)
{
    object(id);
    if (!add)
        m_selectedObjects.clear();
    if (!m_selectedObjects.contains(id))
        m_selectedObjects.append(id);
}

void Workbook::objBringToFront()
{
    auto &objs = mut().objects;
    std::stable_partition(objs.begin(), objs.end(),
                          [this](const DrawingObject &o) { return !m_selectedObjects.contains(o.id); });
}

void Workbook::objSendToBack()
{
    auto &objs = mut().objects;
    std::stable_partition(objs.begin(), objs.end(),
                          [this](const DrawingObject &o) { return m_selectedObjects.contains(o.id); });
}

QString Workbook::errorNumberToText(int number) const
{
    const QString t = errorNumberText(number);
    if (t.isEmpty())
        throw SheetError(ErrBadArgument, QString::number(number));
    return t;
}

} // namespace sheet
