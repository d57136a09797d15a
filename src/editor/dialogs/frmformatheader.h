#pragma once
// "Format Header and Footer": which headers and footers a document has. Modal; loaded once and
// then only hidden, its boxes renewed from the document at every opening.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QPushButton;
class frmEditor;

class frmFormatHeader : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog for the window and writes the flags unless it was cancelled.
    static void run(frmEditor *w);
    static frmFormatHeader *instance();

    QGroupBox *fraHeaders;
    QCheckBox *chkHFTOptions[4]; // headers, footers, special first header, special first footer
    QPushButton *cmdOK, *cmdCancel;
    bool cancelled = true;

    void setCaller(frmEditor *w);
    // The flags the boxes stand for.
    int flags() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmFormatHeader();
    QPointer<frmEditor> m_caller;
};
