#pragma once
// "Table Attributes": rows (1 to 100) and columns (1 to 12) of a table to insert at the caret.
#include <QDialog>

class QComboBox;
class QPushButton;
class frmEditor;

class frmTableDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally for the window's text control; true when a table went in.
    static bool run(frmEditor *w);

    explicit frmTableDlg(QWidget *parent = nullptr);
    QComboBox *cboRows, *cboColumns;
    QPushButton *btnOK, *btnCancel;
    // The size the boxes ask for, within what a table may have.
    int rows() const;
    int columns() const;
};
