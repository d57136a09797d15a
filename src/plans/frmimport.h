#pragma once
// "Import a File": copies files into chosen section files of the current plan, either from files
// outside the plans (one file dialog per section) or from the same sections of another plan
// (through the plan list, PlanMode::ImportFiles).

#include <QDialog>
#include <QVector>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace plans {

// The chosen sections (index_nb of the file table), in list order; a single -1 means none. The
// plan list reads it for an import from another plan.
extern QVector<qint16> importTargets;

class frmImport : public QDialog {
    Q_OBJECT
public:
    // Loads and shows the window; nullptr when there is nothing to import into.
    static frmImport *load();
    static frmImport *loaded();

    QRadioButton *opt[2];
    QLabel *Label1;
    QListWidget *List1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdHelp;

    // The file-dialog filter for a section file: its own type only.
    static QString filterFor(const QString &fileName);

public slots:
    // The close box and Escape.
    void reject() override;
    void opt_Click(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

private:
    explicit frmImport(QWidget *parent = nullptr);
    bool Form_Load();
    void updateOK();
    void importOutsideFile(qint16 target);
    void unload();
    bool m_optionChosen = false;
};

} // namespace plans
