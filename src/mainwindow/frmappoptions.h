#pragma once
// The options dialog: master templates, maximised windows, recent-list lengths, built-in or
// external programs, and the number of archived versions.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mainwindow {

class frmAppOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmAppOptions(QWidget *parent = nullptr);
    // Shows the one dialog modeless, loading it afresh when it is not open.
    static frmAppOptions *showOptions(QWidget *parent);
    static frmAppOptions *current();

    QCheckBox *chkUnlisted;
    QCheckBox *chkMaster;
    QCheckBox *chkMax;
    QLabel *Label1;
    QSpinBox *txtArchive; // 0 to 25
    QGroupBox *Frame1;
    QLabel *lbl[4];   // 1 plans, 2 documents, 3 spreadsheets
    QSpinBox *txt[3]; // 0 documents, 1 spreadsheets, 2 plans; 1 to 6 each
    QGroupBox *Frame2;
    QCheckBox *chkDefaultEditor;
    QLineEdit *txtEditorPath;
    QPushButton *cmdDetectEditor;
    QPushButton *cmdBrowseEditor;
    QGroupBox *Frame3;
    QCheckBox *chkDefaultSpread;
    QLineEdit *txtSpreadPath;
    QPushButton *cmdDetectSpread;
    QPushButton *cmdBrowseSpread;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

public slots:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void chkDefaultEditor_Click();
    void chkDefaultSpread_Click();
    void cmdDetectEditor_Click();
    void cmdDetectSpread_Click();
    void cmdBrowseEditor_Click();
    void cmdBrowseSpread_Click();

private:
    void browse(const QString &title, QLineEdit *target);
    void detect(const QString &extension, QLineEdit *target);
    bool m_loading = false;
    QString m_lastBrowsed;
};

} // namespace mainwindow
