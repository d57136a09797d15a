#pragma once
// The page setup dialog of the current sheet: margins, orientation, scaling (a percentage, or fit
// to pages wide by tall), centring, header and footer with their codes, print area, gridlines and
// headings.
#include "sheetdialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace sheet {

class PageSetupDialog : public SheetDialog {
    Q_OBJECT
public:
    // paper is the portrait paper in inches, for the check that margins leave room.
    PageSetupDialog(Workbook *book, const QSizeF &paper = QSizeF(8.5, 11), QWidget *parent = nullptr);
    QLineEdit *marginLeft, *marginRight, *marginTop, *marginBottom; // inches
    QRadioButton *portrait, *landscape;
    QRadioButton *adjustTo, *fitTo;
    QLineEdit *scale, *pagesWide, *pagesTall;
    QCheckBox *centerHorizontally, *centerVertically;
    QLineEdit *header, *footer, *printArea;
    QCheckBox *gridLines, *headings;

protected:
    bool check() override;
    void apply() override;

private:
    QSizeF m_paper;
};

// Shows the dialog for the book's current sheet, for the paper the printer setup holds.
bool pageSetup(QWidget *parent, Workbook *book);

} // namespace sheet
