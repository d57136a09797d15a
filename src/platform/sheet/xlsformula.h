// Formulas in the binary workbook format: our postfix code to the file's token bytes and back.
#pragma once

#include "formula.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sheet {

struct XlsFormulaContext {
    // Writing: the file's sheet number (0-based) of a sheet id, -1 when it has none; the file's
    // number (1-based) of a defined name, 0 when it has none.
    std::function<int(int sheetId)> sheetIndexOf;
    std::function<int(const QString &name)> nameIndexOf;
    // Reading: the sheet id behind an entry of the external sheet table, 0 when it names no sheet
    // of ours; the name behind a name number, empty when there is none.
    std::function<int(int xti)> sheetIdOfXti;
    std::function<QString(int index)> nameAt;
};

// The file's code of a number error, and back (ErrorCode::None for codes we do not know).
quint8 xlsErrorCode(ErrorCode e);
ErrorCode errorCodeFromXls(quint8 code);

// Token bytes of f; false when f uses what the format cannot hold (a function it does not know,
// a text longer than 255 characters). inName: every reference carries its sheet, as names need.
bool encodeXlsFormula(const Formula &f, const XlsFormulaContext &ctx, bool inName, QByteArray *out);

// The formula of token bytes; (hostRow, hostCol) is the cell (1-based) that relative tokens of a
// shared formula count from. Null with *why set when the code uses tokens we do not support or
// is malformed.
FormulaPtr decodeXlsFormula(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol,
                            QString *why);

} // namespace sheet
