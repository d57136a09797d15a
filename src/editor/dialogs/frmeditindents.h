#pragma once
// "Indents": left, first-line, right, top and bottom indents of the selected paragraphs in
// inches. Only values the user changed are written, each kept within what the page can hold.
#include "editordialog.h"

class QLineEdit;
class QPushButton;

class frmEditIndents : public editor::EditorDialog {
    Q_OBJECT
public:
    frmEditIndents();
    static void showFor(frmEditor *w);
    static frmEditIndents *instance();

    QLineEdit *txtLeftIndent, *txtFirstLineIndent, *txtRightIndent, *txtTopIndent, *txtBottomIndent;
    QPushButton *cmdOK, *cmdCancel;

    void Form_Activate() override { showIndents(); }
    void cmdOK_Click();
    void cmdCancel_Click();
    // A value as its box shows it: inches to one decimal and the inch mark; empty when the
    // paragraphs differ.
    static QString indentText(int twips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_shown[5]; // left, right, first line, top, bottom as last shown
    void showIndents();
    void backToDocument();
    QLineEdit *box(int index) const;
};
