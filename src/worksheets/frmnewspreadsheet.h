#pragma once
// The financial workbook window: the plan's linked workbook (or an example of one) in the
// spreadsheet control, with its sheet list, the sheet commands and the help for each sheet. The
// core loads a file into it through load, copies it through txtSaveAs and saves it through
// saveProc; the financial wizard drives it through sht, saveProc, closeNoPrompt and
// setWizardRunning.

#include "core/openedfile.h"
#include "core/planwindow.h"
#include "sheettoolbars.h"

#include <QHash>
#include <QPointer>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace sheet {
class SheetControl;
class Workbook;
} // namespace sheet
namespace worksheets {
struct CommandResult;
}

class frmNewSpreadsheet : public core::PlanWindow, private worksheets::SheetToolbarHost {
    Q_OBJECT
public:
    explicit frmNewSpreadsheet(QWidget *parent = nullptr);
    ~frmNewSpreadsheet() override;

    // The workbook window of a worksheet slot; nullptr when the slot holds none.
    static frmNewSpreadsheet *ofSlot(int slot);

    // Saves the workbook to the window's file; `ok` is true when the file was written.
    void saveProc(bool &ok) override;
    using core::PlanWindow::saveProc;
    void setSheetOptions(bool showEditBar, bool showEditBarCellRef, const QString &appName) override;
    void setEditMenusVisible(bool visible) override;
    void setEnableProtection(bool on) override;

    // The spreadsheet control; the wizard and its builders work on the workbook through it.
    sheet::SheetControl *sht;
    sheet::Workbook *book() const;
    // Set by the wizard once it has saved the rebuilt workbook: closing then asks nothing.
    bool closeNoPrompt = false;
    // While the wizard works on the workbook the user can't edit, save or close the window.
    void setWizardRunning(bool running);
    bool wizardRunning() const { return m_wizardRunning; }

    // The sheet list and its buttons.
    QLabel *lblContents;
    QComboBox *cmbContents;
    QToolButton *cmdPrev;
    QToolButton *Command1;
    // The three toolbars with the font, size and zoom boxes, the format painter, the drawing
    // tools and their poll (Timer1).
    worksheets::SheetToolbars *toolbars;

    // A menu item by control name (and index, for arrays); a menu by its name.
    QAction *menuItem(const QString &name, int index = 0) const;
    QMenu *menu(const QString &name) const;

    // The file's full path; blank when the window holds none.
    QString fileName() const;
    // The sheet the save offer last saw (0 until the first offer).
    int lastSheetSeen() const { return m_lastSheet; }

    // The help code of a sheet: the part of the linked-workbook instructions that explains it;
    // empty for a sheet without one.
    static QString helpCode(int sheetNumber, bool newBusiness);
    // The instructions document for the kind of business, in the library folder.
    static QString instructionsDocument(bool newBusiness);

public slots:
    // File menu.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileRevert_Click();
    void mnuFileComplete_Click();
    void mnuFilePrint_Click();
    void mnuPrintPreview_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintSetup_Click();
    void mnuFileExit_Click();
    void mnuFileRecentItem_Click(int index);
    // Sheets.
    void cmbContents_click();
    void cmdPrev_Click();
    void Command1_Click();
    void mnuEditInsertSheet_Click();
    void mnuEditDeleteSheet_Click();
    void sht_SelChange();
    // Edit and Lock.
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditUndo_Click();
    void mnuEditClearCells_Click(int Index);
    void mnuEditClearDialog_Click();
    void mnuEditInsertRows_Click();
    void mnuEditInsertColumns_Click();
    void mnuEditInsertRowsAtEnd_Click();
    void mnuEditInsertColumnsAtEnd_Click();
    void mnuEditDeleteRows_Click();
    void mnuEditDeleteColumns_Click();
    void mnuLock_Click();
    void mnuLockMode_Click(int Index);
    void mnuLockProt_Click();
    // View, Format, Object, Tools.
    void mnuViewShow_Click();
    void mnuFormatCells_Click();
    void mnuFormatRowHeight_Click();
    void mnuFormatRowHide_Click();
    void mnuFormatRowUnhide_Click();
    void mnuFormatColumnWidth_Click();
    void mnuFormatColumnHide_Click();
    void mnuFormatColumnUnhide_Click();
    void mnuObjectPattern_Click();
    void mnuObjectLine_Click();
    void mnuObjectName_Click();
    void mnuObjectOptions_Click();
    void mnuObjectFront_Click();
    void mnuObjectBack_Click();
    void mnuToolsRecalcIteration_Click();
    void mnuToolsRecalcPerform_Click();
    void mnuToolsRecalcToggle_Click();
    void mnuToolsFormulaDisplay_Click();
    // Help.
    void mnuHelpWorksheet_Click();
    void mnuHelpQRV_Click();

    bool saveLocked() const override;

protected:
    void Form_Load() override;
    void beginLoad(const core::OpenedFile &file) override;
    bool readFile(const core::OpenedFile &file) override;
    void showFileState(const core::OpenedFile &file) override;
    core::FileMenuItems fileMenuItems() override;
    QString captionFor(const core::OpenedFile &file) const override;
    void finishLoad(const core::OpenedFile &file) override;
    void endLoad() override;
    void reportLoadError(const db::Error &e) override;
    void reportTemplateError(const core::OpenedFile &file, const db::Error &e) override;
    void saveCopy(const QString &path) override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    void buildSheetBar();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, void (frmNewSpreadsheet::*handler)(),
                     const QString &shortcut = QString());
    // Save As; false when cancelled or nothing was written.
    bool saveAs();
    // Writes the book to `path` as `fileType`; says why when it cannot.
    bool writeCopy(const QString &path, int fileType);
    // Fills the sheet list and shows the first sheet; listSheets only fills it.
    void fillSheetList();
    void listSheets();
    void applyEditLock();
    // kind 0 horizontal, 1 vertical, 2 both; at the active cell.
    void setPageBreak(int kind, bool clear);
    // Shows what a command has to say and counts the book as changed when it did change it.
    void report(const worksheets::CommandResult &result);
    // The toolbar's commands are the menus'.
    void toolbarNew() override { mnuFileNew_Click(); }
    void toolbarOpen() override { mnuFileOpen_Click(); }
    void toolbarSave() override { mnuFileSave_Click(); }
    void toolbarPrint() override { mnuFilePrint_Click(); }
    void toolbarCut() override { mnuEditCut_Click(); }
    void toolbarCopy() override { mnuEditCopy_Click(); }
    void toolbarPaste() override { mnuEditPaste_Click(); }

    QHash<QString, QPointer<QAction>> m_items;
    QHash<QString, QPointer<QMenu>> m_menus;
    int m_lastSheet = 0;
    bool m_loading = false;
    bool m_inSaveOffer = false;
    bool m_wizardRunning = false;
    bool m_editMenus = true;
};
