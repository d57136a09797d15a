// Errors the workbook raises, with the numbers callers test.
#pragma once

#include <QString>
#include <exception>

namespace sheet {

enum SheetErrorNumber {
    ErrGeneral = 20001,
    ErrBadArgument = 20002,
    ErrBadFormula = 20003,
    ErrBadName = 20004,
    ErrNameNotDefined = 20005,
    ErrBadSheet = 20006,
    ErrFileOpen = 20007,
    ErrFileFormat = 20008,
    ErrFileWrite = 20009,
    ErrFileType = 20010,
    ErrOutOfRange = 20011,
    ErrNoObject = 20012,
    ErrSheetName = 20013,
    ErrLastSheet = 20014,
    ErrClipboardEmpty = 20015,
    ErrLocked = 20029,
    ErrArrayPart = 20030, // a change to some cells of an array formula and not the others
    ErrObjectNotSet = 91, // a guarded call on a workbook that does not exist
};

// The text of an error number; empty for a number the workbook does not know.
QString errorNumberText(int number);

class SheetError : public std::exception {
public:
    explicit SheetError(int number, const QString &detail = QString());
    // An error whose whole text is given, for a cause the user can act on.
    static SheetError withText(int number, const QString &text);
    int number() const { return m_number; }
    QString text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    int m_number;
    QString m_text;
    QByteArray m_utf8;
};

} // namespace sheet
