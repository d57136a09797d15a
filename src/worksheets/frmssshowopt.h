#pragma once
// The Show Options dialog: grid lines, headings, selections, scroll bars and the displayed size of
// one worksheet window's sheet. One dialog serves every worksheet and workbook window; its tag
// names the slot of the window it serves, and it reads that window's sheet each time it becomes
// the active window, so it always shows the sheet as it is.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
class PlanWindow;
}
namespace sheet {
class SheetControl;
}

class frmSSShowOpt : public QDialog {
    Q_OBJECT
public:
    explicit frmSSShowOpt(QWidget *parent = nullptr);
    ~frmSSShowOpt() override;

    // View > Show of a worksheet window: the one dialog, shown modeless, serving that window.
    static frmSSShowOpt *showFor(core::PlanWindow *window);
    // The dialog while it is loaded.
    static frmSSShowOpt *instance();
    // Closes the dialog when it stands over `window`, which is going away.
    static void closeFor(QWidget *window);

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    QCheckBox *Gridlines, *ColHeadings, *RowHeadings;
    QComboBox *Selections, *HScrollBar, *VScrollBar;
    QGroupBox *SSFrame2;
    QLineEdit *txtRow, *txtCol;
    QPushButton *Command1, *Command2;

public slots:
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The spreadsheet control of the served window; nullptr when its window is gone.
    sheet::SheetControl *served() const;
    void Form_Unload();
    QString m_tag;
    bool m_unloaded = false;
};
