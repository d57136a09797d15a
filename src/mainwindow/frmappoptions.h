#pragma once
// The options dialog: master templates, maximised windows, recent-list lengths, built-in or
// external programs, and the number of archived versions.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mainwindow {

// Up and down arrows beside a box; the handlers compute from the box's text.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);
    QToolButton *up;
    QToolButton *down;
signals:
    void upClick();
    void downClick();
};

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
    QLineEdit *txtArchive;
    UpDown *udArchive;
    QGroupBox *Frame1;
    QLabel *lbl[4];    // 1 plans, 2 documents, 3 spreadsheets
    QLineEdit *txt[3]; // 0 documents, 1 spreadsheets, 2 plans
    UpDown *spin[3];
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
    void spin_UpClick(int index);
    void spin_DownClick(int index);
    void txt_LostFocus(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void browse(const QString &title, QLineEdit *target);
    void detect(const QString &extension, QLineEdit *target);
    bool m_loading = false;
    QString m_lastBrowsed;
};

} // namespace mainwindow
