#pragma once
// The base of the spreadsheet control's own dialogs over a workbook: shown modally through the
// runtime's modal seam, checked and applied when the user presses OK. A check that fails, or a
// change the workbook refuses (locked cells), is told in a message and keeps the dialog open, so
// the user can mend the entry or cancel. Fields are public so tests can fill them.
#include "cellpainter.h"

#include <QColor>
#include <QDialog>
#include <QPushButton>

class QDialogButtonBox;
class QWidget;

namespace sheet {

class Workbook;

class SheetDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog; true when the user accepted it and it was applied.
    bool run();
    void accept() override;

protected:
    SheetDialog(Workbook *book, QWidget *parent);
    // Checks the fields; on a fault tells it (refuse) and returns false.
    virtual bool check() { return true; }
    // Applies the fields; may raise SheetError.
    virtual void apply() = 0;
    // Shows text as the dialog's refusal and puts the focus on the field at fault.
    bool refuse(const QString &text, QWidget *field);
    QDialogButtonBox *okCancel();

    Workbook *m_book;
};

// A colour as the workbook keeps it (0x00BBGGRR); colorOfBgr (cellpainter.h) goes the other way.
quint32 bgrOfColor(const QColor &c);

// A push button that shows a colour and picks another through the runtime's colour dialog.
class ColorButton : public QPushButton {
    Q_OBJECT
public:
    ColorButton(const QString &text, QWidget *parent);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);

private:
    QColor m_color;
};

} // namespace sheet
