#pragma once
// The plain worksheet window: one workbook in the spreadsheet control `sht`, with its File, Edit,
// View, Format, Lock, Object, Tools and Help menus. The core puts a file into it through load,
// saves it through saveProc and copies it through txtSaveAs, as with every plan window; the window
// keeps its slot's changed mark and file name, the recent list, checklist, backups and archive up
// to date. Library examples and instructions, and windows opened read-only, are never written.

#include "sheetcommands.h"
#include "sheettoolbars.h"

#include "core/openedfile.h"
#include "core/planwindow.h"
#include "platform/sheet/bookdata.h"

#include <QHash>
#include <QPointer>

class QMenu;
class QToolBar;

namespace sheet {
class SheetControl;
struct BookChange;
} // namespace sheet

class frmSpreadsheet : public core::PlanWindow, private worksheets::SheetToolbarHost {
    Q_OBJECT
public:
    explicit frmSpreadsheet(QWidget *parent = nullptr);
    ~frmSpreadsheet() override;

    // The worksheet window of a slot; nullptr when the slot holds none (or another kind).
    static frmSpreadsheet *ofSlot(int slot);

    // Saves to the window's own file; `ok` is true when the file was written.
    void saveProc(bool &ok) override;
    using core::PlanWindow::saveProc;
    // Saves under a name chosen in the Save As dialog.
    void saveAs(bool &ok);
    // The Save As dialog: 0 with the chosen path in pBuf and its type (11 or 12) in pFileType, or
    // 32755 when the user cancelled. SS and nBufSize are not used.
    qint16 SSSaveFileDlg(sheet::SheetControl *SS, const QString &pTitle, QString &pBuf, int nBufSize, int &pFileType);

    void setEditMode(int mode) override;
    void setSheetOptions(bool showEditBar, bool showEditBarCellRef, const QString &appName) override;
    void setEditMenusVisible(bool visible) override;
    void setEnableProtection(bool on) override;

    sheet::SheetControl *sht;
    // The standard, formatting and drawing toolbars with the font, size and zoom boxes.
    worksheets::SheetToolbars *toolbars;
    QToolBar *Toolbar1, *Toolbar2, *Toolbar3;

    // The boxes and formatting buttons follow the selection; the cells' spelling is checked.
    void UpdateCBOFontAndSize();
    void UpdateAlignment();
    void spellCheckSheet();

    // A menu item by control name (and index, for control arrays); a menu by its name.
    QAction *menuItem(const QString &name, int index = 0) const;
    QMenu *menu(const QString &name) const;

    QString fileName() const;
    bool isDirty() const;
    // Opened read-only, or a library example or instructions: never marked changed, never written.
    bool isReadOnly() const;

    // Counts of the selection, as the size commands take them (see worksheets::selectedCount).
    double selectedCount(int countType);
    QString errorText(int number);

public slots:
    // File
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileRevert_Click();
    void mnuFileComplete_Click();
    void mnuFileBreakSetHoriz_Click();
    void mnuFileBreakSetVert_Click();
    void mnuFileBreakSetBoth_Click();
    void mnuFileBreakClearHoriz_Click();
    void mnuFileBreakClearVert_Click();
    void mnuFileBreakClearBoth_Click();
    void mnuFilePrint_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintSetup_Click();
    void mnuFilePrintPreview_Click();
    void mnuFileExit_Click();
    // Edit
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditUndo_Click();
    void mnuEditClearCells_Click(int index);
    void mnuEditClearDialog_Click();
    void mnuEditInsertRows_Click();
    void mnuEditInsertColumns_Click();
    void mnuEditInsertRowsAtEnd_Click();
    void mnuEditInsertColumnsAtEnd_Click();
    void mnuEditDeleteRows_Click();
    void mnuEditDeleteColumns_Click();
    // View, Format
    void mnuViewShow_Click();
    void mnuFormatCells_Click();
    void mnuFormatRowHeight_Click();
    void mnuFormatRowHide_Click();
    void mnuFormatRowUnhide_Click();
    void mnuFormatColumnWidth_Click();
    void mnuFormatColumnHide_Click();
    void mnuFormatColumnUnhide_Click();
    // Lock, Object
    void mnuLock_Click();
    void mnuLockMode_Click(int index);
    void mnuLockProt_Click();
    void mnuObjectPattern_Click();
    void mnuObjectLine_Click();
    void mnuObjectName_Click();
    void mnuObjectOptions_Click();
    void mnuObjectFront_Click();
    void mnuObjectBack_Click();
    // Tools, Help
    void mnuToolsFormulaDisplay_Click();
    void mnuToolsRecalcIteration_Click();
    void mnuToolsRecalcPerform_Click();
    void mnuToolsRecalcToggle_Click();
    void mnuHelpTopics_Click();
    void mnuHelpAbout_Click();

protected:
    void Form_Load() override;
    void beginLoad(const core::OpenedFile &file) override;
    bool readFile(const core::OpenedFile &file) override;
    void showFileState(const core::OpenedFile &file) override;
    core::FileMenuItems fileMenuItems() override;
    QString captionFor(const core::OpenedFile &file) const override;
    void finishLoad(const core::OpenedFile &file) override;
    void endLoad() override;
    void saveCopy(const QString &path) override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toolbarNew() override { mnuFileNew_Click(); }
    void toolbarOpen() override { mnuFileOpen_Click(); }
    void toolbarSave() override { mnuFileSave_Click(); }
    void toolbarPrint() override { mnuFilePrint_Click(); }
    void toolbarCut() override { mnuEditCut_Click(); }
    void toolbarCopy() override { mnuEditCopy_Click(); }
    void toolbarPaste() override { mnuEditPaste_Click(); }
    void buildMenus();
    void newBlankSheet();
    // Marks the window changed, unless nothing it holds may be written.
    void markChanged();
    // Shows a command's message and marks the window changed when the command says so.
    void report(const worksheets::CommandResult &result);
    // Writes the book to the window's file; says why when it cannot.
    bool writeOwnFile(const QString &path);
    // False when the user declines to save a worksheet in Excel format that leaves things out.
    bool confirmXlsSave(const QString &path);
    void sht_EndEdit(QString *editString, bool *cancel);
    void sht_SelChange();
    void sht_changed(const sheet::BookChange &change);
    void reload();
    // New and Open first ask to save unsaved changes: false when the user cancelled or the save failed.
    bool saveChangesFirst();
    // Whether closing would drop anything: an edit since the last load or save, or a view setting
    // (formulas, gridlines, headings, zoom) that the file would keep.
    bool hasUnsavedChanges() const;
    // The view settings as the file holds them now, after a load or a save of the window's own file.
    void noteViewAsSaved();

    QHash<QString, QPointer<QAction>> m_items;
    QHash<QString, QPointer<QMenu>> m_menus;
    QStringList m_readWarnings; // what the file read held that the book could not take as it was
    bool m_loading = false;
    sheet::ViewSettings m_viewAsSaved;
};
