// Formulas in the binary workbook format: our postfix code to the file's token bytes and back.
#pragma once

#include "formula.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sheet {

struct XlsFormulaContext {
    // Writing: the file's sheet number (0-based) of a sheet id, -1 when it has none; the file's
    // number (1-based) of a defined name as sheet sheetId sees it, 0 when it has none.
    std::function<int(int sheetId)> sheetIndexOf;
    std::function<int(const QString &name, int sheetId)> nameIndexOf;
    // Reading: the sheet id behind an entry of the external sheet table, 0 when it names no sheet
    // of ours; the name behind a name number, empty when there is none, and in *sheetId the sheet
    // it belongs to (0: the book).
    std::function<int(int xti)> sheetIdOfXti;
    std::function<QString(int index, int *sheetId)> nameAt;
    // Reading: the name of an external name (index 1-based) of the book behind an entry of the
    // external sheet table; empty when there is none. Calls by name (add-in functions and those
    // newer than the format) name their function so.
    std::function<QString(int xti, int index)> externNameAt;
    // Writing: the external sheet table's entry and the external name number (1-based) that
    // name a function called by name; false when the book has none for it.
    std::function<bool(const QString &name, int *xti, int *index)> callNameOf;
    // Writing: the external sheet table's entry for the sheets from firstId to lastId, -1 when it
    // has none. Reading: the first and last sheet ids of an entry naming several sheets of ours;
    // false when it names none.
    std::function<int(int firstId, int lastId)> spanIndexOf;
    std::function<bool(int xti, int *firstId, int *lastId)> sheetSpanOfXti;
    // The sheet whose own names the formula's names without a sheet mean (0: the book's only):
    // the sheet of the cell, or of the name, being written or read.
    int scopeSheetId = 0;
};

// Whether the format numbers the function (upper-case name), so that a call to it is written
// as itself; functions it does not number are written by name.
bool xlsNumbersFunction(const QString &upperName);

// Flag of a call, read from a file, of a function the library lacks: the cell keeps the value
// the file holds for it, where an entered formula shows #NAME?.
constexpr quint8 kStoredValueCall = 0x80;

// f with its calls of functions the library lacks marked so; null when it calls none.
FormulaPtr keepingStoredValue(const Formula &f);
// A function's name as the user knows it: without the mark later versions put on their own.
QString functionNameShown(const QString &name);
bool keepsStoredValue(const Formula &f);

// The file's code of a number error, and back (ErrorCode::None for codes we do not know).
quint8 xlsErrorCode(ErrorCode e);
ErrorCode errorCodeFromXls(quint8 code);

// Token bytes of f; false when f uses what the format cannot hold (a function it does not know,
// a text longer than 255 characters). inName: every reference carries its sheet, as names need.
// The values of array constants go after the tokens, into *arrayData; without it a formula
// holding an array constant cannot be written.
bool encodeXlsFormula(const Formula &f, const XlsFormulaContext &ctx, bool inName, QByteArray *out,
                      QByteArray *arrayData = nullptr);

// The formula of token bytes; (hostRow, hostCol) is the cell (1-based) that relative tokens of a
// shared formula count from. Null with *why set when the code uses tokens we do not support or
// is malformed. arrayData: the bytes that follow the tokens, which hold the values of array constants.
FormulaPtr decodeXlsFormula(const QByteArray &code, const XlsFormulaContext &ctx, int hostRow, int hostCol,
                            QString *why, const QByteArray &arrayData = QByteArray());

} // namespace sheet
