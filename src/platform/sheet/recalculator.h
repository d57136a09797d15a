// Recalculation: which formula cells are to be computed and in what order, with cycle detection
// and optional iteration. With AutoRecalc on, a change computes its dependents at once; otherwise,
// and after changes that may touch any formula, every value is computed again when it is read.
#pragma once

#include "bookdata.h"
#include "cellkey.h"
#include "dependencyindex.h"
#include "evaluator.h"

#include <vector>

namespace sheet {

class Recalculator {
public:
    Recalculator(BookData &book, const BookSettings &settings);
    Recalculator(const Recalculator &) = delete;
    Recalculator &operator=(const Recalculator &) = delete;

    // A fresh book: nothing to compute, nothing indexed.
    void reset();
    // After a change that may touch any formula (structure, names, paste, a loaded book):
    // every value is computed again when read, and the dependency index is built again.
    void contentChanged();
    // After a change of the recalculation settings: every value is computed again when read.
    void markStale() { m_stale = true; }
    // The cell's content changed.
    void cellChanged(int index, int r, int c);
    // Makes the cell's value current.
    void ensureComputed(int index, int r, int c);
    // Computes every formula of the book.
    void recalcAll();
    // Computes the pending formula cells among keys, each after the cells it needs.
    void compute(const std::vector<CellKey> &keys);

    const DependencyIndex &dependencyIndex() const { return m_index; }

private:
    BookData &m_book;
    const BookSettings &m_settings;
    DependencyIndex m_index;
    Evaluator m_evaluator;
    bool m_stale = false;

    Cell *locate(CellKey key, int *index);
    void markAllPending();
    void collectPrecedents(int index, int r, int c, std::vector<CellKey> &out);
    void evaluateCell(int index, int r, int c);
    void evaluateArray(int index, Range range);
    void markDependents(int index, int r, int c);
};

} // namespace sheet
