#pragma once
// The protocol every document and worksheet window speaks with the core. The core puts a file
// into a window through `load`, which takes the file as the core looked at it (OpenedFile) and
// says whether the window holds it; it copies the file elsewhere through `txtSaveAs`, saves it
// through `saveProc`, and knows the window's slot by its Tag. The hidden `txtName` box names the
// file the window holds, and setting it loads a file as `load` does. The windows themselves live
// in the subsystems above; the core creates them through the factory they install.

#include "platform/runtime/lockfile.h"

#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;

namespace db {
class Error;
}

namespace core {

struct OpenedFile;

// The File menu items that the kind of the loaded file decides, alike in every window.
struct FileMenuItems {
    QAction *complete = nullptr; // Mark as Complete
    QAction *revert = nullptr;
    QList<QAction *> save;     // Save, Save As and the save button
    QAction *saveAs = nullptr; // Save As among them: on for a library file, which only a copy leaves
};

// How a file is opened (the program's values): editable, or read-only as library documents open
// (the program's True, -1), or read-only with the text's table grid lines hidden.
enum class ReadOnly : qint16 {
    Yes = -1,
    No = 0,
    YesWithoutGridLines = 1,
};

struct PageProps {
    qint32 top = 0, bottom = 0, left = 0, right = 0, height = 0, width = 0; // twips
};

class PlanWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Kind { Editor, Spreadsheet, NewSpreadsheet };

    explicit PlanWindow(Kind kind, QWidget *parent = nullptr);
    ~PlanWindow() override;

    Kind kind() const { return m_kind; }
    // The class name the program tells window kinds by: frmEditor, frmSpreadsheet, frmNewSpreadsheet.
    QString formName() const;

    // The slot number as decimal text; setting it loads the window (without showing it) the first
    // time. "0" or "" means outside the slot tables.
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag);
    int slot() const { return m_tag.toInt(); }
    bool isLoaded() const { return m_loaded; }

    // Whether a window holds the file it was asked to load.
    enum class LoadResult { Loaded, Failed };
    // Loads the file into the window and shows it, by the one load sequence every window runs:
    //   the window gets ready (beginLoad); a section of the open plan that is not there yet is
    //   copied from its template; the window reads the file (readFile); when it could not, the
    //   window goes on as failedLoad says; the section's checklist row; a backup of a plan file;
    //   the window's own menus and state (showFileState); the File menu items the file's kind
    //   decides (fileMenuItems, saveLocked); the caption (captionFor); the slot and the recent
    //   list; the window shows itself (finishLoad).
    // Failed when the window could not load the file: it has said why, and holds no file (or,
    // having shown one before, the one it showed).
    LoadResult load(const OpenedFile &file);
    // Loads the file at `path` as the window's own commands (Open, Save As) do: looked at afresh,
    // read-only when the window is in read-only mode (not when only another process's hold on its
    // file made it so).
    LoadResult loadPath(const QString &path);
    // The file the window holds (unnamed when none).
    const OpenedFile &openedFile() const;

    // The name of the file the window holds. Setting the text loads that file, as `load` does,
    // read-only when the window is in read-only mode.
    QLineEdit *txtName;
    QLineEdit *txtSaveAs; // setting the text writes a copy there
    bool allowSave = false;
    bool checklastsheet = false;

    // Saves the window's file; `ok` reports success (documents take it by reference).
    virtual void saveProc(bool &ok) = 0;
    void saveProc()
    {
        bool ok = true;
        saveProc(ok);
    }

    // The text control's text (documents) — empty for windows that hold no text.
    virtual QString text() const { return QString(); }
    // Brings the first place where `what` occurs into view, the caret before it (documents); false
    // when the window holds no such text.
    virtual bool findText(const QString &what)
    {
        Q_UNUSED(what);
        return false;
    }
    // Edit mode of the text control: 1 read-only, 0 editable.
    virtual int editMode() const { return m_editMode; }
    virtual void setEditMode(int mode) { m_editMode = mode; }
    // Table grid lines of the text control, with the Table menu's check mark.
    virtual void setGridLines(bool on) { Q_UNUSED(on); }
    virtual PageProps pageProps() const { return m_page; }
    virtual void setPageProps(const PageProps &page) { m_page = page; }

    // Worksheet windows: the edit bar, its cell reference, the application name of the control.
    virtual void setSheetOptions(bool showEditBar, bool showEditBarCellRef, const QString &appName)
    {
        Q_UNUSED(showEditBar);
        Q_UNUSED(showEditBarCellRef);
        Q_UNUSED(appName);
    }
    // Edit, Lock, Format and Object menus.
    virtual void setEditMenusVisible(bool visible) { Q_UNUSED(visible); }
    virtual void setEnableProtection(bool on) { Q_UNUSED(on); }

    // The recent-file items of the File menu (index 1..6; 0 unused) and their separator.
    QAction *mnuFileSepRecent = nullptr;
    QList<QAction *> mnuFileRecent;
    // A recent-file item chosen: the file opens through the opener of the window's kind, and this
    // window closes (with its question) unless it is the one showing the file. A file that is gone
    // is said so and leaves the list.
    void mnuFileRecent_Click(int index);

    // What the window holds of its file beyond its description: the lock it took on it (empty when
    // none) and the file as the window read or last wrote it, which a save compares with the disk.
    struct FileClaim {
        QString lockedPath;
        rt::FileStamp stamp;
        bool stamped = false;
    };
    FileClaim &fileClaim() { return m_claim; }

    // Unloads the window: runs the closing question unless `force`, then the unload duties.
    // Returns false when the user kept the window open.
    bool unload(bool force = false);
    // Asks the closing question without closing; false when the user keeps the window open.
    bool queryUnload() { return !m_loaded || Form_QueryUnload(); }

    // Whether the window keeps its file as it is: Save and Save As are off. Library examples are
    // never written; instructions and introductions only where the command that opened them
    // allowed it (allowSave); a file another process had open when it was read, not at all.
    virtual bool saveLocked() const;

protected:
    // The window's load handler, run once per load before anything is shown.
    virtual void Form_Load() {}

    // The window's own parts of the load sequence (see load).
    // How a window that could not read (or make) a file goes on.
    enum class FailedLoad {
        ShowEmpty,     // it holds no file: an empty, untitled window, shown
        KeepShownFile, // it goes on showing the file it showed before; one that showed none closes
    };
    // Before anything else: the window gets ready to take a file.
    virtual void beginLoad(const OpenedFile &file) { Q_UNUSED(file); }
    // Reads the file into the window (an unnamed file gives the window's blank). False when it
    // could not: the window has said why, in its own words.
    virtual bool readFile(const OpenedFile &file) = 0;
    virtual FailedLoad failedLoad() const { return FailedLoad::KeepShownFile; }
    // ShowEmpty: the window empties what it shows.
    virtual void clearFile() {}
    // After the checklist row and the backup: the window's own menus and state for the file it
    // now holds (those the kind decides are set after it).
    virtual void showFileState(const OpenedFile &file) { Q_UNUSED(file); }
    // The File menu items the kind of the file decides (setFileMenus).
    virtual FileMenuItems fileMenuItems() { return FileMenuItems{}; }
    // The caption for the file the window now holds; a null string leaves the caption as it is.
    // By default a named file's caption (fileCaption).
    virtual QString captionFor(const OpenedFile &file) const;
    // At the end of a load that leaves the window holding a file (or, ShowEmpty, none): it shows
    // itself.
    virtual void finishLoad(const OpenedFile &file) { Q_UNUSED(file); }
    // At the very end of every load, whatever came of it.
    virtual void endLoad() {}
    // Whether a load has finished since the window was loaded (it shows a file, or its blank).
    bool showsFile() const { return m_showsFile; }
    // A database error in the load's steps, in the window's own words.
    virtual void reportLoadError(const db::Error &e);
    // A database error while the file was made from its template; by default as reportLoadError.
    virtual void reportTemplateError(const OpenedFile &file, const db::Error &e);

    // What the window holds from now on; the name box follows it.
    void setHeldFile(const OpenedFile &file);
    // txtSaveAs changed: write a copy.
    virtual void saveCopy(const QString &path) = 0;
    // The closing question; false keeps the window open.
    virtual bool Form_QueryUnload() { return true; }
    // Unload duties: free the slot.
    virtual void Form_Unload();
    void closeEvent(QCloseEvent *event) override;
    void setDirty(bool dirty);

private:
    Kind m_kind;
    QString m_tag;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_inLoad = false;
    bool m_showsFile = false; // a load has finished since the window was loaded
    int m_editMode = 0;
    PageProps m_page;
    std::unique_ptr<OpenedFile> m_file;
    FileClaim m_claim;
    QString m_libraryNote;     // the status line's word on why Save is off for a library file
    rt::FileStamp m_readStamp; // the file as the load sequence found it just before reading it

    bool runLoadSequence(const OpenedFile &file, const OpenedFile &shown);
};

using WindowFactory = std::function<PlanWindow *(PlanWindow::Kind)>;
// A window of that kind from the installed factory (see services.h); nullptr when none is installed.
PlanWindow *createWindow(PlanWindow::Kind kind);
// After each successful save of a plan file: the installed archive keeps a version.
void archiveSavedFile(const QString &path);
// Puts the archived `version` in place of the plan file at `path`. The file as it stands is archived
// first, so going back can itself be undone; the copy is written atomically. False with `error`
// set when the version could not be read or written (the file is then unchanged).
bool revertToVersion(const QString &path, const QString &version, QString *error = nullptr);
// Closes the windows, in order, as the user closes them. Every closing question is asked before
// any window closes, so the first Cancel leaves them all open; false then.
bool unloadWindows(const QList<PlanWindow *> &windows);

} // namespace core
