#pragma once
// The row-height and column-width dialogs: one size for every row (column) of the selection, or
// the standard size back.
#include "sheetdialog.h"

class QCheckBox;
class QLineEdit;

namespace sheet {

class RowHeightDialog : public SheetDialog {
    Q_OBJECT
public:
    explicit RowHeightDialog(Workbook *book, QWidget *parent = nullptr);
    QLineEdit *height; // points
    QCheckBox *standard;

protected:
    bool check() override;
    void apply() override;
};

// Column widths are kept in 1/256 of a character; the width unit says what the dialog's number
// counts.
enum ColWidthUnit { WidthIn256ths = 0, WidthInCharacters = 1 };
double widthInUnit(int width256, int unit);
int widthFromUnit(double value, int unit);

class ColumnWidthDialog : public SheetDialog {
    Q_OBJECT
public:
    ColumnWidthDialog(Workbook *book, int unit, QWidget *parent = nullptr);
    QLineEdit *width;
    QCheckBox *standard;

protected:
    bool check() override;
    void apply() override;

private:
    int m_unit;
};

} // namespace sheet
