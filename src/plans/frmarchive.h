#pragma once
// "View Plan File Archive": the stored versions of one plan file with the date each was stored and
// its size, a preview of the version clicked (documents in the text control, worksheets in the
// spreadsheet control, both read-only) and the choice of the version to revert to.
//
// The dialog is loaded by the first popup and only hidden after Revert or Cancel, so the next popup
// finds the preview as it was left; closing it from its close box unloads it.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace wp {
class TextControl;
}
namespace sheet {
class SheetControl;
}

namespace plans {

class frmArchive : public QDialog {
    Q_OBJECT
public:
    // The loaded dialog, or nullptr.
    static frmArchive *loaded();

    // Lists the stored versions of `file` (a plan file's name, or its full path), shows the dialog
    // modally and returns the name of the version chosen to revert to ("" when cancelled or closed).
    static QString popup(const QString &file, QWidget *parent = nullptr);

    QLabel *Label3;
    QLabel *Label1;
    QLabel *lblFilename;
    QLabel *Label2;
    QTreeWidget *lvArchive;
    QGroupBox *Frame1;
    wp::TextControl *TXTextControl1;
    sheet::SheetControl *F1Book1;
    QPushButton *cmdRevert;
    QPushButton *cmdCancel;

    // The folder the listed versions are in (ends in "/").
    QString entryDir() const { return m_entryDir; }

public slots:
    void lvArchive_ItemClick(QTreeWidgetItem *item);
    void cmdRevert_Click();
    void cmdCancel_Click();
    // Escape counts as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmArchive(QWidget *parent = nullptr);
    void Form_Load();
    void fill(const QString &file);
    void showUnreadable();

    QString m_fileName;
    QString m_entryDir;
    QString m_chosen;
    bool m_closedByUser = false;
};

// The archive dialog as the document and worksheet windows' Revert commands use it: the full path
// of the version of `path` the user chose, or "" when nothing was chosen.
QString chooseArchivedVersion(const QString &path, QWidget *parent);

} // namespace plans
