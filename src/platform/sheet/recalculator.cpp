#include "recalculator.h"

#include "xlsformula.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace sheet {

Recalculator::Recalculator(BookData &book, const BookSettings &settings)
    : m_book(book), m_settings(settings), m_index(book), m_evaluator(book, *this)
{
}

void Recalculator::reset()
{
    m_stale = false;
    m_index.invalidate();
}

void Recalculator::contentChanged()
{
    m_stale = true;
    m_index.invalidate();
}

Cell *Recalculator::locate(CellKey key, int *index)
{
    *index = m_book.sheetIndexOfId(key.sheetId());
    if (*index < 0)
        return nullptr;
    return m_book.sheets[size_t(*index)].cell(key.row(), key.col());
}

void Recalculator::markAllPending()
{
    m_book.forEachFormulaCell([](SheetData &, int, int, Cell &c) {
        c.state = CellState::Pending;
        c.circular = false;
    });
}

void Recalculator::cellChanged(int index, int r, int c)
{
    // While everything is to be computed anyway (AutoRecalc off, or after a structural
    // change), values are computed when they are read.
    if (!m_settings.autoRecalc || m_stale) {
        m_stale = true;
        return;
    }
    const SheetData &sd = m_book.sheets[size_t(index)];
    if (!m_index.isValid())
        m_index.rebuild();
    else if (const Cell *cell = sd.cell(r, c); cell && cell->formula)
        m_index.add(CellKey(sd.id, r, c), cell->formula);
    markDependents(index, r, c);
}

void Recalculator::ensureComputed(int index, int r, int c)
{
    if (m_stale) {
        markAllPending();
        m_stale = false;
    }
    const Cell *cell = m_book.sheets[size_t(index)].cell(r, c);
    if (cell && cell->formula && cell->state == CellState::Pending)
        compute({CellKey(m_book.sheets[size_t(index)].id, r, c)});
}

void Recalculator::recalcAll()
{
    markAllPending();
    m_stale = false;
    std::vector<CellKey> all;
    m_book.forEachFormulaCell(
        [&all](const SheetData &sd, int r, int c, const Cell &) { all.emplace_back(sd.id, r, c); });
    compute(all);
}

void Recalculator::collectPrecedents(int index, int r, int c, std::vector<CellKey> &out)
{
    out.clear();
    const Cell *cell = m_book.sheets[size_t(index)].cell(r, c);
    if (!cell || !cell->formula)
        return;
    m_book.forEachReference(cell->formula, m_book.sheets[size_t(index)].id, [&](int sheetId, const Range &a) {
        const int si = m_book.sheetIndexOfId(sheetId);
        if (si < 0)
            return;
        m_book.sheets[size_t(si)].forEachStoredCell(a, [&](int pr, int pc, const Cell &p) {
            if (p.formula && p.state != CellState::Current)
                out.emplace_back(sheetId, pr, pc);
        });
    });
}

void Recalculator::evaluateCell(int index, int r, int c)
{
    Cell *cell = m_book.sheets[size_t(index)].cell(r, c);
    if (!cell || !cell->formula)
        return;
    // A formula read from a file that calls a function this program lacks keeps the value the
    // file holds; the same formula entered shows #NAME?.
    if (keepsStoredValue(cell->formula.shape()))
        return;
    if (cell->circular && !m_settings.iteration) {
        cell->value = Value::fromError(ErrorCode::Circ);
        return;
    }
    SheetData &sd = m_book.sheets[size_t(index)];
    if (const Range *array = sd.arrays.empty() ? nullptr : sd.arrayRangeAt(r, c)) {
        evaluateArray(index, *array);
        return;
    }
    const Value v = m_evaluator.evaluate(index, r, c);
    m_book.sheets[size_t(index)].cell(r, c)->value = v;
}

void Recalculator::evaluateArray(int index, Range range)
{
    // The whole range is computed at once: its other cells, which need what this one needs,
    // are current with it.
    const ValueArray values = m_evaluator.evaluateArray(index, range);
    SheetData &sd = m_book.sheets[size_t(index)];
    for (int r = range.row1; r <= range.row2; ++r)
        for (int c = range.col1; c <= range.col2; ++c)
            if (Cell *cell = sd.cell(r, c); cell && cell->formula) {
                cell->value = values.at(r - range.row1, c - range.col1);
                if (cell->state == CellState::Pending)
                    cell->state = CellState::Current;
            }
}

namespace {
// A cell on the way down to the cells it needs: the pending ones, and how many were visited.
struct Frame {
    CellKey key;
    std::vector<CellKey> deps;
    size_t next = 0;
};
} // namespace

void Recalculator::compute(const std::vector<CellKey> &keys)
{
    // Depth first without recursion: a cell is evaluated once every pending cell it refers to
    // has been. Meeting a cell that is being computed closes a circle: without iteration the
    // cells of the circle are marked and show #CIRC!; with iteration they are evaluated again
    // in the same order until their values settle.
    std::vector<Frame> stack;
    std::vector<CellKey> order;
    bool cycle = false;
    for (CellKey start : keys) {
        int index;
        Cell *cell = locate(start, &index);
        if (!cell || !cell->formula || cell->state != CellState::Pending)
            continue;
        cell->state = CellState::Computing;
        stack.push_back(Frame{start, {}, 0});
        collectPrecedents(index, start.row(), start.col(), stack.back().deps);
        while (!stack.empty()) {
            bool pushed = false;
            while (stack.back().next < stack.back().deps.size()) {
                const CellKey k = stack.back().deps[stack.back().next++];
                int pi;
                Cell *p = locate(k, &pi);
                if (!p || !p->formula)
                    continue;
                if (p->state == CellState::Pending) {
                    p->state = CellState::Computing;
                    Frame f{k, {}, 0};
                    collectPrecedents(pi, k.row(), k.col(), f.deps);
                    stack.push_back(std::move(f));
                    pushed = true;
                    break;
                }
                if (p->state == CellState::Computing) {
                    cycle = true;
                    if (!m_settings.iteration) {
                        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                            int ii;
                            if (Cell *x = locate(it->key, &ii))
                                x->circular = true;
                            if (it->key == k)
                                break;
                        }
                    }
                }
            }
            if (pushed)
                continue;
            const CellKey top = stack.back().key;
            int ti;
            locate(top, &ti);
            evaluateCell(ti, top.row(), top.col());
            m_book.sheets[size_t(ti)].cell(top.row(), top.col())->state = CellState::Current;
            order.push_back(top);
            stack.pop_back();
        }
    }
    if (cycle && m_settings.iteration) {
        for (int it = 0; it < m_settings.iterationMax; ++it) {
            double maxChange = 0;
            for (CellKey k : order) {
                int ii;
                Cell *x = locate(k, &ii);
                if (!x || !x->formula)
                    continue;
                const Value old = x->value;
                evaluateCell(ii, k.row(), k.col());
                x = m_book.sheets[size_t(ii)].cell(k.row(), k.col());
                if (x->value.type == Value::Number && old.type == Value::Number)
                    maxChange = std::max(maxChange, std::fabs(x->value.number - old.number));
                else if (!(x->value == old))
                    maxChange = std::max(maxChange, 1.0);
            }
            if (maxChange < m_settings.iterationMaxChange)
                break;
        }
    }
}

void Recalculator::markDependents(int index, int r, int c)
{
    // Breadth first over the index: every formula that depends on the cell, directly or not,
    // becomes pending, and volatile formulas with them; then they are computed.
    std::vector<CellKey> dirty;
    std::deque<CellKey> queue;
    const CellKey changed(m_book.sheets[size_t(index)].id, r, c);
    queue.push_back(changed);
    if (Cell *cell = m_book.sheets[size_t(index)].cell(r, c); cell && cell->formula)
        dirty.push_back(changed);
    auto touch = [&](CellKey k) {
        int si;
        Cell *d = locate(k, &si);
        if (d && d->formula && d->state == CellState::Current) {
            d->state = CellState::Pending;
            d->circular = false;
            dirty.push_back(k);
            queue.push_back(k);
        }
    };
    while (!queue.empty()) {
        const CellKey k = queue.front();
        queue.pop_front();
        m_index.forEachDependent(k, touch);
    }
    for (CellKey v : m_index.volatileCells())
        touch(v);
    compute(dirty);
}

} // namespace sheet
