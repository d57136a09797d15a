#pragma once
// The document window: one rich-text plan document in the text control, with its menus, toolbar,
// button bar, ruler and status bar. The core puts a file into it through load, saves it through
// saveProc and copies it through txtSaveAs, as with every plan window; the window keeps its slot's
// changed mark, file name, recent list, backups, archive versions and checklist up to date.

#include "core/planwindow.h"

#include <QHash>
#include <QPointer>

class QMenu;
class QToolBar;

namespace wp {
class TextControl;
class TextRuler;
class TextStatusBar;
class TextButtonBar;
} // namespace wp

class frmEditor : public core::PlanWindow {
    Q_OBJECT
public:
    explicit frmEditor(QWidget *parent = nullptr);
    ~frmEditor() override;

    // The window of a document slot; nullptr when the slot holds none (or another kind).
    static frmEditor *ofSlot(int slot);

    // Saves the window's file under its name; `ok` is true when the file was written.
    void saveProc(bool &ok) override;
    using core::PlanWindow::saveProc;
    QString text() const override;
    bool findText(const QString &what) override;
    int editMode() const override;
    void setEditMode(int mode) override;
    void setGridLines(bool on) override;
    core::PageProps pageProps() const override;
    void setPageProps(const core::PageProps &page) override;

    // The document's text control, and a second one that is never shown (the printed footer band).
    wp::TextControl *TextControl1;
    wp::TextControl *txtFooter;
    wp::TextButtonBar *TXButtonBar1;
    wp::TextRuler *TXRuler1;
    wp::TextStatusBar *TXStatusBar1;
    QToolBar *Toolbar1;

    // A menu item by control name (and index, for the recent items); a menu by its name.
    QAction *menuItem(const QString &name, int index = 0) const;
    QMenu *menu(const QString &name) const;
    // A toolbar button by its key ("new", "open", "save", …).
    QAction *toolbarButton(const QString &key) const;

    // True while the document loads or a long command (spell check) works on it: the window then
    // takes no edits and does not close.
    bool isBusy() const { return m_busy > 0; }
    void setBusy(bool busy);

    // The file's full path; blank for an untitled window.
    QString fileName() const;
    bool isNamed() const;
    bool isDirty() const;

public slots:
    // File menu.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuRevert_Click();
    void mnuFileComplete_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    // Edit menu.
    void mnuEdit_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditFind_Click();
    void mnuEditReplace_Click();
    // Insert, View, Format.
    void mnuInsert_Click();
    void mnuInsertPicture_Click();
    void mnuViewCtrl_Click();
    void mnuViewZoom_Click();
    void mnuViewHeader_Click();
    void mnuViewFooter_Click();
    void mnuFormatCharacter_Click();
    void mnuFontColor_Click();
    void mnuFormatParagraph_Click();
    void mnuFormatIndents_Click();
    void mnuFormatFrames_Click();
    void mnuFormatBullets_Click();
    void mnuFormatHeader_Click();
    // Table.
    void mnuInsertTable_Click();
    void mnuInsertColLeft_Click();
    void mnuInsertColRight_Click();
    void mnuInsertRowAbove_Click();
    void mnuInsertRowBelow_Click();
    void mnuDelTable_Click();
    void mnuDelColumns_Click();
    void mnuDelRows_Click();
    void mnuSelectTable_Click();
    void mnuSelectRow_Click();
    void mnuSelectCell_Click();
    void mnuChkGridLines_Click();
    void mnuTableProperties_Click();
    // Help.
    void mnuHelpTopics_Click();
    void mnuHelpAbout_Click();
    // The toolbar, by the clicked button's key.
    void Toolbar1_ButtonClick(const QString &key);

protected:
    void beginLoad(const core::OpenedFile &file) override;
    bool readFile(const core::OpenedFile &file) override;
    // A document that cannot be read leaves the window empty and untitled.
    // A window that shows a document keeps it when another file cannot be read: a save then would
    // otherwise overwrite the document's file with nothing.
    FailedLoad failedLoad() const override { return m_keepOnFail ? FailedLoad::KeepShownFile : FailedLoad::ShowEmpty; }
    void clearFile() override;
    void showFileState(const core::OpenedFile &file) override;
    core::FileMenuItems fileMenuItems() override;
    void finishLoad(const core::OpenedFile &file) override;
    void endLoad() override;
    void reportLoadError(const db::Error &e) override;
    void saveCopy(const QString &path) override;
    bool Form_QueryUnload() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    // The loader's states of step 7 (the toolbar and menu rules).
    void applyStates();
    void setDefaultTabs();
    void setCompleteCaption();
    // Writes the document to `path` (rich text or the control's own format), atomically; says so
    // when it cannot. Archives a plan file after a successful write.
    bool saveToFile(const QString &path);
    // Save As: false when the dialog was cancelled or the file could not be written.
    bool saveAsProc();
    // The close question's answer applied: true when the window may go on (saved or not wanted).
    bool askToSave();
    // Keeps the whole frame on the screen the window is on.
    void fitOnScreen();
    void TextControl1_Change();
    void TextControl1_PosChange();
    void TextControl1_KeyDown(int keyCode, int shift);
    void TextControl1_MouseDown(int button, int shift, int x, int y);
    void editCut();
    void editCopy();
    void editPaste();
    void setFormatMenuEnabled(bool on);

    QHash<QString, QPointer<QAction>> m_items;
    QHash<QString, QPointer<QMenu>> m_menus;
    QHash<QString, QPointer<QAction>> m_buttons;
    int m_busy = 0;
    bool m_loading = false;
    bool m_keepOnFail = false; // the load under way leaves the shown document when it fails
    int m_marginTopBefore = 0;
};
