#pragma once
// The plan checklist: one row per section file of the open plan, with its completion mark, the
// date it was first opened and its title. A click opens the section's file.

#include <QDialog>

class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mainwindow {

class frmChecklist2 : public QDialog {
    Q_OBJECT
public:
    // The one window, loaded (hidden) on first use.
    static frmChecklist2 *instance();
    static bool isLoaded();
    static void hideIfLoaded();
    static void unload();

    // From the Checklist menu; the start screen shows it modally and waits until it hides.
    void showModeless();
    void showModal();

    QTreeWidget *lvItems;
    QPushButton *cmdClose;
    QTimer *Timer1;

    // The file index each row stands for (its own index_nb).
    int rowIndex(int row) const;

public slots:
    void lvItems_ItemClick(QTreeWidgetItem *item);
    void Timer1_Timer();
    void cmdClose_Click();
    // Refills the rows from the checklist records.
    void fill();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmChecklist2(QWidget *parent = nullptr);
    // Sizes the columns to their captions and entries and widens the window to show them.
    void fitToContents();
    // Makes a row current when none is, so that the keys walk the list from a row that shows.
    void ensureCurrentRow(int row = 0);
    int m_clickedIndex = 0;
    bool m_inTimer = false;
    bool m_inModalRun = false;
    bool m_showAgain = false;
};

} // namespace mainwindow
