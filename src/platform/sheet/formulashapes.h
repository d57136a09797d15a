// Formulas filled down or across differ only in their relative references: they share one shape.
// Files of thousands of such cells are parsed and printed once per shape; the others cell by cell
// give the same result as parseFormula and printFormula.
#pragma once

#include "formula.h"

#include <QHash>
#include <QString>
#include <vector>

namespace sheet {

class FormulaShapes {
public:
    explicit FormulaShapes(const SheetNames &names) : m_names(names) {}

    // As parseFormula for the formula standing in row/col; the cells of one shape share it.
    CellFormula parse(const QString &text, int row, int col, QString *error = nullptr);
    // As printFormula for the formula standing in row/col.
    QString print(const CellFormula &f, int row, int col);

    // A reference written in formula text: its corner as parsed and where it stands.
    struct Written {
        CellAddress address;
        qsizetype start = 0, end = 0;
    };

private:
    struct Parsed {
        FormulaPtr formula; // null: the shape is parsed cell by cell
        int row = 0, col = 0;
    };
    struct Printed {
        QString text; // null: printed cell by cell
        std::vector<Written> refs;
    };
    const SheetNames &m_names;
    QHash<QString, Parsed> m_parsed;
    QHash<QByteArray, Printed> m_printed;
    QString m_key;
    std::vector<Written> m_refs;
    std::vector<CellAddress> m_corners;
    std::vector<Token> m_code; // of the formula being printed, shifted
};

} // namespace sheet
