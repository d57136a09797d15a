#pragma once
// The format-cells dialog: number, alignment, font, border, pattern and protection pages, those
// the page mask names. It shows the active cell's format and applies to the selection only what
// the user changed, so cells of a selection keep what they differ in.
#include "platform/sheet/cellformat.h"
#include "sheetdialog.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace sheet {

enum FormatPage {
    PageNumber = 1,
    PageAlignment = 2,
    PageFont = 4,
    PageBorder = 8,
    PagePattern = 16,
    PageProtection = 32,
    PagesAll = 0x7FFFFFFF,
};

class FormatCellsDialog : public SheetDialog {
    Q_OBJECT
public:
    FormatCellsDialog(Workbook *book, int pageMask, QWidget *parent = nullptr);

    QTabWidget *pages;
    // Number
    QListWidget *numberCodes = nullptr;
    QLineEdit *numberCode = nullptr;
    QLabel *numberSample = nullptr;
    // Alignment
    QComboBox *hAlign = nullptr, *vAlign = nullptr;
    QCheckBox *wrapText = nullptr, *mergeCells = nullptr;
    // Font
    QFontComboBox *fontName = nullptr;
    QComboBox *fontSize = nullptr;
    QCheckBox *bold = nullptr, *italic = nullptr, *underline = nullptr;
    ColorButton *fontColor = nullptr;
    // Border: a style box per side; entry 0 leaves the side as it is, 1 takes its border away.
    enum BorderBox { Outline, Left, Right, Top, Bottom, BorderBoxes };
    QComboBox *border[BorderBoxes] = {};
    ColorButton *borderColor = nullptr;
    // Pattern
    QComboBox *pattern = nullptr;
    ColorButton *patternFG = nullptr, *patternBG = nullptr;
    // Protection
    QCheckBox *locked = nullptr, *hidden = nullptr;

protected:
    bool check() override;
    void apply() override;

private:
    void addNumberPage();
    void addAlignmentPage();
    void addFontPage();
    void addBorderPage();
    void addPatternPage();
    void addProtectionPage();
    void showSample();
    CellFormat m_initial;
};

// The names of the fill patterns by code (0 none, 1 solid, then the hatchings up to 18).
QStringList patternNames();

} // namespace sheet
