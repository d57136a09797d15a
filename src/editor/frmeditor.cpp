/*
 * Implements the document window: a rich-text control with its ruler, button bar and status bar, a
 * menu bar built from the shared menu table, and a toolbar, together with the load, save, close
 * and table commands behind them. Loading is split into hooks that the core calls. beginLoad
 * raises m_loading so that TextControl1_Change does not mark the document dirty until endLoad
 * lowers it. Both saveProc and saveAsProc write through saveToFile, which also archives plan
 * files. Closing asks Form_QueryUnload, which may save through askToSave. Menu items, menus and
 * toolbar buttons are kept in hash maps by name, and other code reaches them through menuItem,
 * menu and toolbarButton.
 */
#include "frmeditor.h"

#include "dialogs/frmeditframes.h"
#include "dialogs/frmeditindents.h"
#include "dialogs/frmeditorzoom.h"
#include "dialogs/frmeditpagesetup.h"
#include "dialogs/frmformatheader.h"
#include "dialogs/frmtabledlg.h"
#include "editorartwork.h"
#include "editormenus.h"
#include "editorprint.h"
#include "frmarchive.h"
#include "frmprintpreview.h"
#include "spellcheck.h"

#include "core/backups.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "core/margins.h"
#include "core/menutree.h"
#include "core/openedfile.h"
#include "core/openers.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/recent.h"
#include "core/services.h"
#include "core/slots.h"
#include "core/smallwindows.h"
#include "core/windowsteps.h"
#include "platform/base/savefile.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/helpviewer.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/tableediting.h"
#include "platform/text/textformats.h"
#include "platform/textview/textbuttonbar.h"
#include "platform/textview/textcontrol.h"
#include "platform/textview/textruler.h"
#include "platform/textview/textstatusbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Settings are stored under this application name. The editor section holds the last folder used
// to open or save; the settings section holds the last picture folder.
const QLatin1String quorvinApp("quorvin");
const QLatin1String editorSection("editor");
const QLatin1String opendirKey("opendir");
const QLatin1String settingsSection("settings");
const QLatin1String picturedirKey("picturedir");

// Pairs of description and pattern, separated by |.
const char documentFilter[] = "Rich Text Format (*.rtf)|*.rtf|TxTextControl (*.tx)|*.tx";
const char pictureFilter[] = "Pictures (*.bmp,*.gif,*.jpg,*.png,*.wmf)|*.bmp;*.gif;*.jpg;*.png;*.wmf";
// A Qt resource path, so the help is built into the program.
const char helpContents[] = ":/help/index.html";

// US letter, with the program's margins, in twips.
constexpr int kPageHeight = 15840;
// A twip is 1/1440 inch. 12240 x 15840 twips is 8.5 x 11 inches, with 0.75-inch top and bottom
// margins and 1-inch side margins.
constexpr int kPageWidth = 12240;
constexpr int kMarginTopBottom = 1080;
constexpr int kMarginLeftRight = 1440;
// The top margin given instead to the two linked instruction documents named in beginLoad: 1296
// twips, 0.9 inch.
constexpr int kLinkedInstructionsTop = 1296;
// setDefaultTabs sets this many left tabs, kTabStep apart. Fourteen stops every 720 twips reach
// 10080 twips, seven inches.
constexpr int kDefaultTabs = 14;
constexpr int kTabStep = 720;

// The toolbar: key, tooltip.
struct ToolButton {
    const char *key;
    const char *tip;
};
// The toolbar in order. Each key is passed to toolbarIcon and Toolbar1_ButtonClick, and
// buildToolbar adds a separator after save, print and paste.
const ToolButton toolButtons[] = {
    {"new", "New document"},
    {"open", "Open document"},
    {"save", "Save"},
    {"print", "Print"},
    {"cut", "Cut"},
    {"copy", "Copy"},
    {"paste", "Paste"},
    {"spellcheck", "Spell check"},
    {"color", "Color pallete"},
};

// The key into m_items: the bare name for index 0, name#index otherwise. This keeps apart the
// recent entries that share one name, for example mnuFileRecent#3.
QString keyOf(const QString &name, int index)
{
    return index ? name + QLatin1Char('#') + QString::number(index) : name;
}

// Picks the save format by the last three characters, case-insensitively, so a.rtf and A.RTF both
// count. A name shorter than three characters never does.
bool isRichTextPath(const QString &path)
{
    return path.right(3).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
}

bool samePath(const QString &a, const QString &b)
{
    // A blank first path never matches, so an unnamed window is never taken for the file just
    // saved.
    return !a.trimmed().isEmpty() && rt::canonicalPath(a) == rt::canonicalPath(b);
}

} // namespace

frmEditor::frmEditor(QWidget *parent) : core::PlanWindow(Editor, parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(editor::toolbarIcon(QStringLiteral("new")));
    TextControl1 = new wp::TextControl(this);
    TextControl1->setObjectName(QStringLiteral("TextControl1"));
    txtFooter = new wp::TextControl(this);
    txtFooter->setObjectName(QStringLiteral("txtFooter"));
    // Hidden and never added to a layout; it only carries the footer band's margins, set below.
    txtFooter->hide();

    buildMenus();
    buildToolbar();
    TXButtonBar1 = new wp::TextButtonBar(this);
    TXButtonBar1->setObjectName(QStringLiteral("TXButtonBar1"));
    // The button bar goes on a new toolbar row, below Toolbar1.
    addToolBarBreak();
    addToolBar(TXButtonBar1);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TXRuler1 = new wp::TextRuler(central);
    TXRuler1->setObjectName(QStringLiteral("TXRuler1"));
    layout->addWidget(TXRuler1);
    layout->addWidget(TextControl1, 1);
    setCentralWidget(central);
    TXStatusBar1 = new wp::TextStatusBar(this);
    TXStatusBar1->setObjectName(QStringLiteral("TXStatusBar1"));
    statusBar()->addWidget(TXStatusBar1, 1);
    statusBar()->setSizeGripEnabled(true);

    // Creation: US letter with the program's margins, the footer band 720 twips above the page's
    // bottom edge, the bars linked, a 75 % view.
    TextControl1->setPageHeight(kPageHeight);
    TextControl1->setPageWidth(kPageWidth);
    TextControl1->setPageMarginBottom(kMarginTopBottom);
    TextControl1->setPageMarginTop(kMarginTopBottom);
    TextControl1->setPageMarginLeft(kMarginLeftRight);
    TextControl1->setPageMarginRight(kMarginLeftRight);
    // With the 15840-twip page, the footer's bottom margin becomes 15120 and its top margin 14760,
    // a band 360 twips high.
    txtFooter->setPageMarginBottom(TextControl1->pageHeight() - 720);
    txtFooter->setPageMarginTop(txtFooter->pageMarginBottom() - 360);
    TextControl1->setButtonBar(TXButtonBar1);
    TextControl1->setStatusBar(TXStatusBar1);
    TextControl1->setRuler(TXRuler1);
    TextControl1->setViewZoom(75);

    // changed marks the window dirty except during a load. posChanged keeps the grid-lines check
    // mark in step with the table at the caret.
    connect(TextControl1, &wp::TextControl::changed, this, &frmEditor::TextControl1_Change);
    connect(TextControl1, &wp::TextControl::posChanged, this, &frmEditor::TextControl1_PosChange);
    connect(TextControl1, &wp::TextControl::keyDown, this, &frmEditor::TextControl1_KeyDown);
    connect(TextControl1, &wp::TextControl::mouseDown, this, &frmEditor::TextControl1_MouseDown);

    // A window that fits the screen it opens on, in its middle.
    const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // At most 960 x 760, or less when nine tenths of the available area is smaller: on a 1024 x
    // 768 area that gives 921 x 691.
    resize(qMin(960, avail.width() * 9 / 10), qMin(760, avail.height() * 9 / 10));
    rt::centerForm(this);
}

frmEditor::~frmEditor() = default;

frmEditor *frmEditor::ofSlot(int slot)
{
    // Slot 0 and out-of-range slots give null, and so does a slot that holds a window of another
    // class.
    if (slot <= 0 || slot >= core::docWindows.size())
        return nullptr;
    return qobject_cast<frmEditor *>(core::docWindows[slot].data());
}

// ---------------------------------------------------------------------------------------------
// Menus and toolbar

void frmEditor::buildMenus()
{
    using Handler = void (frmEditor::*)();
    // Maps menu control names to member handlers. Rows whose names are not here get no slot from
    // this map: menu titles, separators, Page Number and the recent items.
    const QHash<QString, Handler> handlers = {
        {QStringLiteral("mnuFileNew"), &frmEditor::mnuFileNew_Click},
        {QStringLiteral("mnuFileOpen"), &frmEditor::mnuFileOpen_Click},
        {QStringLiteral("mnuFileClose"), &frmEditor::mnuFileClose_Click},
        {QStringLiteral("mnuFileSave"), &frmEditor::mnuFileSave_Click},
        {QStringLiteral("mnuFileSaveAs"), &frmEditor::mnuFileSaveAs_Click},
        {QStringLiteral("mnuRevert"), &frmEditor::mnuRevert_Click},
        {QStringLiteral("mnuFileComplete"), &frmEditor::mnuFileComplete_Click},
        {QStringLiteral("mnuFilePageSetup"), &frmEditor::mnuFilePageSetup_Click},
        {QStringLiteral("mnuFilePrintPreview"), &frmEditor::mnuFilePrintPreview_Click},
        {QStringLiteral("mnuFilePrint"), &frmEditor::mnuFilePrint_Click},
        {QStringLiteral("mnuFileExit"), &frmEditor::mnuFileExit_Click},
        {QStringLiteral("mnuEditUndo"), &frmEditor::mnuEditUndo_Click},
        {QStringLiteral("mnuEditRedo"), &frmEditor::mnuEditRedo_Click},
        {QStringLiteral("mnuEditCut"), &frmEditor::mnuEditCut_Click},
        {QStringLiteral("mnuEditCopy"), &frmEditor::mnuEditCopy_Click},
        {QStringLiteral("mnuEditPaste"), &frmEditor::mnuEditPaste_Click},
        {QStringLiteral("mnuEditFind"), &frmEditor::mnuEditFind_Click},
        {QStringLiteral("mnuEditReplace"), &frmEditor::mnuEditReplace_Click},
        {QStringLiteral("mnuInsertPicture"), &frmEditor::mnuInsertPicture_Click},
        {QStringLiteral("mnuViewCtrl"), &frmEditor::mnuViewCtrl_Click},
        {QStringLiteral("mnuViewZoom"), &frmEditor::mnuViewZoom_Click},
        {QStringLiteral("mnuViewHeader"), &frmEditor::mnuViewHeader_Click},
        {QStringLiteral("mnuViewFooter"), &frmEditor::mnuViewFooter_Click},
        {QStringLiteral("mnuFormatCharacter"), &frmEditor::mnuFormatCharacter_Click},
        {QStringLiteral("mnuFontColor"), &frmEditor::mnuFontColor_Click},
        {QStringLiteral("mnuFormatParagraph"), &frmEditor::mnuFormatParagraph_Click},
        {QStringLiteral("mnuFormatIndents"), &frmEditor::mnuFormatIndents_Click},
        {QStringLiteral("mnuFormatFrames"), &frmEditor::mnuFormatFrames_Click},
        {QStringLiteral("mnuFormatBullets"), &frmEditor::mnuFormatBullets_Click},
        {QStringLiteral("mnuFormatHeader"), &frmEditor::mnuFormatHeader_Click},
        {QStringLiteral("mnuInsertTable"), &frmEditor::mnuInsertTable_Click},
        {QStringLiteral("mnuInsertColLeft"), &frmEditor::mnuInsertColLeft_Click},
        {QStringLiteral("mnuInsertColRight"), &frmEditor::mnuInsertColRight_Click},
        {QStringLiteral("mnuInsertRowAbove"), &frmEditor::mnuInsertRowAbove_Click},
        {QStringLiteral("mnuInsertRowBelow"), &frmEditor::mnuInsertRowBelow_Click},
        {QStringLiteral("mnuDelTable"), &frmEditor::mnuDelTable_Click},
        {QStringLiteral("mnuDelColumns"), &frmEditor::mnuDelColumns_Click},
        {QStringLiteral("mnuDelRows"), &frmEditor::mnuDelRows_Click},
        {QStringLiteral("mnuSelectTable"), &frmEditor::mnuSelectTable_Click},
        {QStringLiteral("mnuSelectRow"), &frmEditor::mnuSelectRow_Click},
        {QStringLiteral("mnuSelectCell"), &frmEditor::mnuSelectCell_Click},
        {QStringLiteral("mnuChkGridLines"), &frmEditor::mnuChkGridLines_Click},
        {QStringLiteral("mnuTableProperties"), &frmEditor::mnuTableProperties_Click},
        {QStringLiteral("mnuHelpTopics"), &frmEditor::mnuHelpTopics_Click},
        {QStringLiteral("mnuHelpAbout"), &frmEditor::mnuHelpAbout_Click},
    };

    const QVector<editor::EditorMenuEntry> &table = editor::editorMenuTable();
    QVector<core::MenuTreeEntry> tree;
    for (const editor::EditorMenuEntry &e : table)
        tree.append({e.depth, QString::fromUtf8(e.caption), QString::fromLatin1(e.shortcut)});
    // The builder sees only depth, caption and shortcut. Names, indexes and states are applied in
    // this callback by the row index i, which matches table because tree was filled in the same
    // order.
    core::buildMenuTree(menuBar(), tree, [&](int i, QAction *a, QMenu *m) {
        const editor::EditorMenuEntry &e = table[i];
        const QString name = QString::fromLatin1(e.name);
        // When the builder passes a menu for the row, the menu is stored in m_menus under the
        // row's name. The action a is named and given its state in either case.
        if (m) {
            m->setObjectName(name);
            m_menus.insert(name, m);
        } else if (tree[i].caption != QLatin1String("-")) {
            // All recent items share one handler, and the index captured for each action tells it
            // which item was chosen.
            if (name == QLatin1String("mnuFileRecent")) {
                const int index = e.index;
                connect(a, &QAction::triggered, this, [this, index] { mnuFileRecent_Click(index); });
            } else if (const auto h = handlers.value(name)) {
                if (e.state == 'C' || e.state == 'c') {
                    // The handler sets the check mark itself: undo Qt's own toggle first.
                    connect(a, &QAction::triggered, this, [this, a, h](bool checked) {
                        // Example: for an unchecked item, Qt checks it and passes true. This line
                        // unchecks it again, so a handler that flips the mark, as
                        // mnuViewCtrl_Click does, ends with it checked rather than unchecked.
                        a->setChecked(!checked);
                        (this->*h)();
                    });
                } else {
                    connect(a, &QAction::triggered, this, h);
                }
            }
        }
        // Separators with a blank name stay out of m_items; named ones such as mnuFileSepRecent
        // are kept so they can be reached later.
        if (!name.isEmpty()) {
            a->setObjectName(name);
            m_items.insert(keyOf(name, e.index), a);
        }
        // The state letters from the table: H hides the item, D disables it, and C and c make it
        // checkable, checked or unchecked.
        switch (e.state) {
        case 'H':
            a->setVisible(false);
            break;
        case 'D':
            a->setEnabled(false);
            break;
        case 'C':
        case 'c':
            a->setCheckable(true);
            a->setChecked(e.state == 'C');
            break;
        default:
            break;
        }
    });
    // The core fills the recent items and shows their separator.
    mnuFileSepRecent = menuItem(QStringLiteral("mnuFileSepRecent"));
    // mnuFileRecent[0] is item 1, because the vector is filled in index order.
    for (int i = 1; i <= editor::kRecentDocumentItems; ++i)
        mnuFileRecent.append(menuItem(QStringLiteral("mnuFileRecent"), i));
    // Redo answers Ctrl+Shift+Z as well; the menu shows the first key.
    menuItem(QStringLiteral("mnuEditRedo"))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    // The Edit and Insert menus refresh just before they open: the Undo and Redo captions, and
    // whether Insert Table is enabled.
    connect(menu(QStringLiteral("mnuEdit")), &QMenu::aboutToShow, this, &frmEditor::mnuEdit_Click);
    connect(menu(QStringLiteral("mnuInsert")), &QMenu::aboutToShow, this, &frmEditor::mnuInsert_Click);
}

void frmEditor::buildToolbar()
{
    Toolbar1 = new QToolBar(QStringLiteral("Toolbar1"), this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(20, 20));
    for (const ToolButton &b : toolButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = Toolbar1->addAction(editor::toolbarIcon(key), QString::fromLatin1(b.tip));
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_buttons.insert(key, a);
        // The separators split the nine buttons into four groups: new to save, print, cut to
        // paste, and spell check with color.
        if (key == QLatin1String("save") || key == QLatin1String("print") || key == QLatin1String("paste"))
            Toolbar1->addSeparator();
    }
    addToolBar(Qt::TopToolBarArea, Toolbar1);
}

QAction *frmEditor::menuItem(const QString &name, int index) const
{
    // An unknown name gives null. Callers in this file dereference the result, so every name they
    // use must be in the menu table.
    return m_items.value(keyOf(name, index));
}

QMenu *frmEditor::menu(const QString &name) const
{
    return m_menus.value(name);
}

QAction *frmEditor::toolbarButton(const QString &key) const
{
    return m_buttons.value(key);
}

void frmEditor::Toolbar1_ButtonClick(const QString &key)
{
    // Dispatches on the key from toolButtons; an unknown key does nothing. Cut, copy and paste go
    // through helpers that focus the text control first.
    if (key == QLatin1String("new"))
        mnuFileNew_Click();
    else if (key == QLatin1String("open"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("save"))
        mnuFileSave_Click();
    else if (key == QLatin1String("print"))
        mnuFilePrint_Click();
    else if (key == QLatin1String("cut"))
        editCut();
    else if (key == QLatin1String("paste"))
        editPaste();
    else if (key == QLatin1String("copy"))
        editCopy();
    else if (key == QLatin1String("spellcheck"))
        editorSpellCheck(this);
    else if (key == QLatin1String("color")) {
        // The dialog opens on the current text color.
        const std::optional<QColor> c = rt::colorDialog(this, TextControl1->foreColor());
        if (!c)
            return; // cancelled: nothing changes
        TextControl1->setFormatSelection(true);
        TextControl1->setForeColor(*c);
    }
}

// ---------------------------------------------------------------------------------------------
// The window's state

QString frmEditor::fileName() const
{
    return txtName->text();
}

bool frmEditor::isNamed() const
{
    // A name of only spaces counts as unnamed.
    return !txtName->text().trimmed().isEmpty();
}

bool frmEditor::isDirty() const
{
    // The const_cast is only there to look up the window's slot. A window without a slot reads as
    // clean.
    const core::docSlot *s = core::slotOf(const_cast<frmEditor *>(this));
    return s && s->isDirty == core::SlotDirty::Dirty;
}

void frmEditor::setBusy(bool busy)
{
    // A nesting count that never goes below zero. Two setBusy(true) calls need two setBusy(false)
    // calls, and an extra false is absorbed.
    m_busy = qMax(0, m_busy + (busy ? 1 : -1));
}

QString frmEditor::text() const
{
    return TextControl1->text();
}

bool frmEditor::findText(const QString &what)
{
    // The search starts from position 0, not from the caret, so the first match in the document is
    // found.
    TextControl1->setSelStart(0);
    TextControl1->setSelLength(0);
    if (!TextControl1->find(what, true, true))
        return false;
    const int start = TextControl1->selStart();
    const int length = TextControl1->selLength();
    // Coming back up from the end leaves the place found at the top of the view, not the bottom.
    TextControl1->setSelStart(int(TextControl1->text().size()));
    TextControl1->setSelStart(start);
    TextControl1->setSelLength(length);
    return true;
}

int frmEditor::editMode() const
{
    return TextControl1->editMode();
}

void frmEditor::setEditMode(int mode)
{
    // Mode 1 means read-only; any other value gives normal editing.
    TextControl1->setEditMode(mode == 1 ? wp::EditReadOnly : wp::EditNormal);
}

void frmEditor::setGridLines(bool on)
{
    TextControl1->setTableGridLines(on);
    // The check mark follows what the control reports after the change, not the value asked for.
    menuItem(QStringLiteral("mnuChkGridLines"))->setChecked(TextControl1->tableGridLines());
}

core::PageProps frmEditor::pageProps() const
{
    // All six values are in twips, the same units as the creation constants.
    core::PageProps p;
    p.top = TextControl1->pageMarginTop();
    p.bottom = TextControl1->pageMarginBottom();
    p.left = TextControl1->pageMarginLeft();
    p.right = TextControl1->pageMarginRight();
    p.height = TextControl1->pageHeight();
    p.width = TextControl1->pageWidth();
    return p;
}

void frmEditor::setPageProps(const core::PageProps &page)
{
    TextControl1->setPageMarginTop(page.top);
    TextControl1->setPageMarginBottom(page.bottom);
    TextControl1->setPageMarginLeft(page.left);
    TextControl1->setPageMarginRight(page.right);
    TextControl1->setPageHeight(page.height);
    TextControl1->setPageWidth(page.width);
}

void frmEditor::setFormatMenuEnabled(bool on)
{
    // Disabling the title's action greys out the whole Format menu.
    menu(QStringLiteral("mnuFormat"))->menuAction()->setEnabled(on);
}

void frmEditor::applyStates()
{
    // A read-only window loses print, copy, spell check and color on the toolbar, as well as cut,
    // paste and the Format menu.
    const bool readOnly = editMode() == 1;
    for (const char *key : {"print", "copy", "spellcheck", "color"}) {
        const QString k = QString::fromLatin1(key);
        toolbarButton(k)->setEnabled(!readOnly);
    }
    // A read-only window can save only when allowSave is set and no other process holds the file.
    // An editable window can save when it is named or when allowSave is set. For example, an
    // unnamed editable window with allowSave false has Save, Save As and the save button all
    // turned off.
    const bool saveOn = readOnly ? allowSave && !openedFile().heldElsewhere : (isNamed() || allowSave);
    menuItem(QStringLiteral("mnuFileSave"))->setEnabled(saveOn);
    menuItem(QStringLiteral("mnuFileSaveAs"))->setEnabled(saveOn);
    menuItem(QStringLiteral("mnuEditCut"))->setEnabled(!readOnly);
    menuItem(QStringLiteral("mnuEditPaste"))->setEnabled(!readOnly);
    setFormatMenuEnabled(!readOnly);
    toolbarButton(QStringLiteral("save"))->setEnabled(saveOn);
    toolbarButton(QStringLiteral("cut"))->setEnabled(!readOnly);
    toolbarButton(QStringLiteral("paste"))->setEnabled(!readOnly);
}

void frmEditor::setCompleteCaption()
{
    // Completion is looked up by what rt::getFileName returns for the path, not by the full path.
    const bool complete = core::isFileComplete(rt::getFileName(fileName(), true));
    menuItem(QStringLiteral("mnuFileComplete"))
        ->setText(complete ? QStringLiteral("&Unmark as Complete") : QStringLiteral("&Mark as Complete"));
}

void frmEditor::setDefaultTabs()
{
    // The paragraph at the caret (the document's first) gets left tabs every half inch, in one
    // change so that the document is laid out once; one that brings tab stops of its own keeps them.
    QTextCursor cursor = TextControl1->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    for (int slot = 1; slot <= wp::kTabSlots; ++slot)
        if (wp::tabSlotPosition(format, slot) != 0)
            return;
    // Stops at 720, 1440 and so on up to 10080 twips.
    for (int slot = 1; slot <= kDefaultTabs; ++slot) {
        wp::setTabSlotPosition(format, slot, slot * kTabStep);
        wp::setTabSlotKind(format, slot, wp::TabLeft);
    }
    // They are the window's, not the file's: a save writes back only what was read or changed.
    format.setProperty(wp::WindowTabsProperty, true);
    cursor.setBlockFormat(format);
    TextControl1->setTabCurrent(1);
    // The tabs are part of opening the file, not an edit the user could undo.
    TextControl1->document()->body()->clearUndoRedoStacks();
}

// ---------------------------------------------------------------------------------------------
// Loading

void frmEditor::beginLoad(const core::OpenedFile &file)
{
    // Stops TextControl1_Change from marking the window dirty while the file is read; endLoad
    // clears it.
    m_loading = true;
    setBusy(true);
    // The document shown stays until the new file has been read: reading replaces all of it.
    m_keepOnFail = showsFile();
    // Saved so that a failed read can put back the top margin the override below may change.
    m_marginTopBefore = TextControl1->pageMarginTop();
    // These two documents get a 0.9-inch top margin.
    if (file.fileName == QLatin1String("Linked SS Instructions NBus.doc") ||
        file.fileName == QLatin1String("Linked SS Instructions EBus.doc"))
        TextControl1->setPageMarginTop(kLinkedInstructionsTop);
}

bool frmEditor::readFile(const core::OpenedFile &file)
{
    // A name with no file behind it gives an empty document under that name.
    const QString &path = file.path;
    // rt::resolveCase finds the file on disk whatever the case of the stored name. Messages still
    // show the path as given.
    const QString onDisk = rt::resolveCase(path);
    if (!file.isNamed() || !rt::fileExists(onDisk)) {
        TextControl1->setText(QString());
        return true;
    }
    // Only an .rtf extension is read as RTF; any other name is read as wp::FormatDoc.
    const bool rich = rt::getExtension(onDisk).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
    const int error = TextControl1->load(onDisk, 0, rich ? wp::FormatRtf : wp::FormatDoc);
    if (!error)
        return true;
    // The margin is restored only when the earlier document stays on screen, since it was laid out
    // with that margin.
    if (m_keepOnFail && TextControl1->pageMarginTop() != m_marginTopBefore)
        TextControl1->setPageMarginTop(m_marginTopBefore);
    // A damaged RTF file (cut short, say) is told by its cause; anything else is no RTF at all.
    const bool damagedRtf = error == wp::ErrNotRichText && !TextControl1->lastError().isEmpty() && [&] {
        QFile f(onDisk);
        // "{\rtf" is how an RTF file starts, so a file that starts with it but is refused is taken
        // as damaged rather than as some other kind.
        return f.open(QIODevice::ReadOnly) && f.read(5) == "{\\rtf";
    }();
    if (damagedRtf)
        rt::msgBox(path + QStringLiteral(" cannot be loaded: ") + TextControl1->lastError() + QLatin1Char('.'));
    else if (error == wp::ErrNotRichText)
        rt::msgBox(path + QStringLiteral(" cannot be loaded.  Not an RTF file?"));
    else if (error == wp::ErrUnsupportedData && !TextControl1->lastError().isEmpty())
        // A file the reader refuses for its size or shape: the cause, not the file kinds.
        rt::msgBox(QStringLiteral("The data in ") + path + QStringLiteral(" cannot be opened in this editor: ") +
                   TextControl1->lastError() + QLatin1Char('.'));
    else if (error == wp::ErrUnsupportedData)
        rt::msgBox(QStringLiteral("The data in ") + path +
                   QStringLiteral(" cannot be opened in this editor, which supports only .RTF and .TX files."));
    else
        rt::msgBox(QStringLiteral("Caught an error ") + QString::number(error) + QStringLiteral("( ") +
                   TextControl1->lastError() + QStringLiteral(") in frmEditor.txtName_Change()"));
    // False tells the caller that the read failed; each path to here has shown exactly one
    // message.
    return false;
}

void frmEditor::clearFile()
{
    TextControl1->setText(QString());
}

void frmEditor::showFileState(const core::OpenedFile &file)
{
    // A document without headers and footers gets both to type into (the file read may have
    // brought its own); while empty they leave the body at the page's top and bottom margins.
    if (TextControl1->headerFooter() == 0) {
        TextControl1->document()->setStandInHeaderFooters(wp::Header | wp::Footer);
        TextControl1->setHeaderFooter(wp::Header | wp::Footer);
    }
    // Plan files enable the two delete-plan items reached through core::mnu.
    if (file.isPlanFile()) {
        core::mnu(QStringLiteral("mnuFileDelPlan"))->setEnabled(true);
        core::mnu(QStringLiteral("mnuFileDeletePlanFile"))->setEnabled(true);
    }
    applyStates();
    core::loadMargins(slot());
    // Page Setup stores its values in the file's margin record, so it needs a named file.
    menuItem(QStringLiteral("mnuFilePageSetup"))->setEnabled(file.isNamed());
    // Default tabs are set only for named files.
    if (file.isNamed())
        setDefaultTabs();
}

core::FileMenuItems frmEditor::fileMenuItems()
{
    core::FileMenuItems items;
    items.complete = menuItem(QStringLiteral("mnuFileComplete"));
    items.revert = menuItem(QStringLiteral("mnuRevert"));
    items.save = {menuItem(QStringLiteral("mnuFileSaveAs")), menuItem(QStringLiteral("mnuFileSave")),
                  toolbarButton(QStringLiteral("save"))};
    items.saveAs = menuItem(QStringLiteral("mnuFileSaveAs"));
    return items;
}

void frmEditor::finishLoad(const core::OpenedFile &)
{
    // The window is shown first; focus then goes to the control, with the caret at the document's
    // start.
    show();
    TextControl1->setFocus();
    TextControl1->setSelStart(0);
    TextControl1->setSelLength(0);
    update();
}

void frmEditor::endLoad()
{
    // Pairs with beginLoad: clears m_loading and lowers the busy count that beginLoad raised.
    m_loading = false;
    setBusy(false);
}

void frmEditor::reportLoadError(const db::Error &e)
{
    // The same message form as the last case in readFile, filled with the database error's number
    // and description.
    rt::msgBox(QStringLiteral("Caught an error ") + QString::number(e.number()) + QStringLiteral("( ") +
               e.description() + QStringLiteral(") in frmEditor.txtName_Change()"));
}

void frmEditor::showEvent(QShowEvent *event)
{
    core::PlanWindow::showEvent(event);
    // Every show refits the window to the screen it is on.
    fitOnScreen();
}

void frmEditor::fitOnScreen()
{
    // Maximized, full-screen and minimized windows are left as they are.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QScreen *s = screen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    QRect frame = frameGeometry();
    const QSize extra = frame.size() - size(); // title bar and borders
    if (frame.width() > avail.width() || frame.height() > avail.height()) {
        // Only the dimension that overflows shrinks. With 700 pixels of available height and a
        // 30-pixel frame, a 760-high client becomes 670.
        resize(qMin(width(), avail.width() - extra.width()), qMin(height(), avail.height() - extra.height()));
        frame = frameGeometry();
    }
    QPoint topLeft = frame.topLeft();
    // Pulls the frame back inside the available area. The qMax keeps the range valid when the
    // frame is wider than the area, which pins it to the left edge.
    topLeft.setX(std::clamp(topLeft.x(), avail.left(), qMax(avail.left(), avail.right() - frame.width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), avail.top(), qMax(avail.top(), avail.bottom() - frame.height() + 1)));
    if (topLeft != frame.topLeft())
        move(topLeft);
}

// ---------------------------------------------------------------------------------------------
// File menu: New, Open

void frmEditor::mnuFileNew_Click()
{
    // An unnamed window is already a new document, so New does nothing there. Otherwise this
    // window is unloaded and the services open an empty document.
    if (!isNamed())
        return;
    unload(false);
    core::services().openDocument(QString(), core::ReadOnly::No, true, true);
}

void frmEditor::mnuFileOpen_Click()
{
    // A changed document is not dropped without its question.
    if (isBusy() || !Form_QueryUnload())
        return;
    // The folder to start in: the last one used, else the current plan's folder under
    // planRoot/user/plan, else the main folder.
    QString dir = rt::getSetting(quorvinApp, editorSection, opendirKey);
    if (dir.isEmpty())
        dir = core::session.currentPlan.isEmpty()
                  ? core::dirs.mainDir
                  : core::dirs.planRoot + core::session.currentUser + QLatin1Char('/') + core::session.currentPlan;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Open File");
    request.directory = dir;
    request.filter = QString::fromLatin1(documentFilter);
    request.mustExist = true;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    if (!chosen || chosen->isEmpty())
        return;
    // Open and Save As read and write the same key, so both start in the last folder either one
    // used.
    rt::saveSetting(quorvinApp, editorSection, opendirKey, rt::parentDir(*chosen));
    // A file that another window shows is brought forward there, never opened twice.
    if (core::showInOtherWindow(core::docWindows, core::DocIndex(*chosen), slot()))
        return;
    // Opening the file the window holds reads it again.
    loadPath(*chosen);
}

// ---------------------------------------------------------------------------------------------
// Saving

bool frmEditor::saveToFile(const QString &path)
{
    // A false return leaves the dirty mark as it is in both callers.
    if (!core::readyToWrite(*this, path))
        return false;
    // The extension picks the format: an .rtf name is written as RTF, any other name in the
    // control's own format.
    const int error = TextControl1->save(path, 0, isRichTextPath(path) ? wp::FormatRtf : wp::FormatOwn);
    if (error) {
        // The reason the system gave, when there is one (a full disk, a folder gone).
        const QString why = TextControl1->lastError();
        rt::msgBox(QStringLiteral("Unable to save file: ") + path + (why.isEmpty() ? QString() : core::crlf + why));
        return false;
    }
    core::noteWritten(*this, path);
    // Only a plan file has an archive; it keeps the version just written.
    if (core::isaPlanFile(path, core::PlanFileTest::InPlan))
        core::archiveSavedFile(path);
    return true;
}

void frmEditor::saveProc(bool &ok)
{
    // ok stays false on every early return; only a successful write sets it.
    ok = false;
    const QString path = fileName();
    if (path.trimmed().isEmpty()) {
        rt::msgBox(QStringLiteral("The file cannot saved because it has not been named.") + core::crlf + core::crlf +
                   QStringLiteral("You must perform Save As and specify a filename."));
        TextControl1->setFocus();
        return;
    }
    // A file another process has open: who has it is said.
    if (openedFile().heldElsewhere &&
        core::isHeldElsewhere(path, QStringLiteral("It was not saved."), QStringLiteral("File In Use")))
        return;
    // Library documents opened for reading are never written.
    if (saveLocked() || (editMode() == 1 && !allowSave)) {
        rt::msgBox(path + QStringLiteral(" is read-only and was not saved."));
        return;
    }
    // A db::Error from the write or the bookkeeping after it is reported here. ok then holds
    // saveToFile's result if the write finished, and false if it did not.
    try {
        ok = saveToFile(path);
        if (ok) {
            setDirty(false);
            core::updateRecentList(core::RecentKind::Documents, path);
            // Only a file that belongs to a plan gets a backup copy.
            if (!core::planFromPath(path).isEmpty())
                core::createBackup(path);
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("saveProc"));
    }
    // Focus goes back to the text on every path that reaches this line.
    TextControl1->setFocus();
}

void frmEditor::mnuFileSave_Click()
{
    // An unnamed document goes straight to Save As.
    if (isNamed())
        saveProc();
    else
        saveAsProc();
}

void frmEditor::mnuFileSaveAs_Click()
{
    saveAsProc();
}

bool frmEditor::saveAsProc()
{
    // The folder to start in: the last one used, else the document's own folder, else the temp
    // folder. A library folder is then replaced by the plan's folder.
    QString dir = rt::getSetting(quorvinApp, editorSection, opendirKey);
    if (dir.isEmpty())
        dir = isNamed() ? rt::parentDir(fileName()) : core::dirs.tempDir;
    rt::collapseBackslashes(dir);
    // The library takes no saves: a copy of a library file is offered the plan's folder instead.
    if (core::isLibraryFile(QDir(dir).filePath(QStringLiteral("file"))) && !core::session.planDir.isEmpty())
        dir = core::session.planDir;
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Save;
    request.title = QStringLiteral("Save As");
    request.directory = dir + rt::getFileName(fileName().trimmed(), true);
    request.filter = QString::fromLatin1(documentFilter);
    request.defaultSuffix = QStringLiteral("rtf");
    request.mustExist = false;
    request.confirmOverwrite = true;
    request.refuse = core::refuseLibraryFile;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    const QString path = *chosen;
    rt::saveSetting(quorvinApp, editorSection, opendirKey, rt::parentDir(path));
    // DocIndex gives the slot that shows the path, if there is one. Saving over a file open in
    // another window is refused, while this window's own slot passes.
    const int other = core::DocIndex(path);
    if (other > 0 && other != slot()) {
        rt::msgBox(path + QStringLiteral(" is open in another window.  Close it there first."));
        return false;
    }
    try {
        if (!saveToFile(path))
            return false;
        if (!core::planFromPath(path).isEmpty())
            core::createBackup(path);
        // For the same file, only the dirty mark is cleared. For a new file, the window reloads it
        // so that its name and state follow the file just written.
        if (samePath(path, fileName())) {
            setDirty(false);
        } else {
            // The window now holds the file just written: it loads it as any other.
            loadPath(path);
        }
        core::updateRecentList(core::RecentKind::Documents, path);
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("saveAsProc"));
    }
    return true;
}

void frmEditor::saveCopy(const QString &path)
{
    const int error = TextControl1->saveCopy(path, 0, isRichTextPath(path) ? wp::FormatRtf : wp::FormatOwn);
    if (error)
        rt::msgBox(QStringLiteral("Can't open file: ") + path);
}

// ---------------------------------------------------------------------------------------------
// Closing

bool frmEditor::Form_QueryUnload()
{
    // A busy window refuses to close, which also keeps Open from replacing its document.
    if (isBusy())
        return false;
    // No question is asked for slot 0, for a close started by the program, or for a read-only
    // window.
    if (slot() == 0 || core::commands.closingByProgram || editMode() == 1)
        return true;
    // Library examples and instructions are read, not written: closing them asks nothing.
    if (openedFile().isLibraryReading())
        return true;
    if (!isDirty())
        return true;
    // Only a dirty, editable document that has a slot gets the question.
    return askToSave();
}

bool frmEditor::askToSave()
{
    // Only a document that was written may go: a failed save or a cancelled Save As keeps it.
    return core::saveChangesBeforeClose(fileName(), [this] {
        // A name with no file on disk behind it is saved through Save As, the same as an unnamed
        // document.
        if (!isNamed() || !rt::fileExists(rt::resolveCase(fileName())))
            return saveAsProc();
        bool ok = false;
        saveProc(ok);
        return ok;
    });
}

void frmEditor::mnuFileClose_Click()
{
    unload(false);
}

void frmEditor::mnuFileExit_Click()
{
    unload(false);
}

// ---------------------------------------------------------------------------------------------
// Completion and revert

void frmEditor::mnuFileComplete_Click()
{
    try {
        core::toggleFileComplete(fileName());
        // The caption is worked out again from the stored state rather than flipped, so it still
        // matches when the toggle changed nothing.
        setCompleteCaption();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("mnuFileComplete_Click"));
    }
}

void frmEditor::mnuRevert_Click()
{
    if (!isNamed() || isBusy())
        return;
    // The loader runs again for the same file.
    if (core::revertFromArchive(rt::resolveCase(fileName()), this))
        core::reloadWindowFile(*this);
}

// ---------------------------------------------------------------------------------------------
// Commands of the window's own dialogs, printing and the preview

void frmEditor::mnuFilePageSetup_Click()
{
    frmEditPageSetup::showFor(this);
}

void frmEditor::mnuFilePrintPreview_Click()
{
    frmPrintPreview::showFor(this);
}

void frmEditor::mnuFilePrint_Click()
{
    editorPrint(this);
}

void frmEditor::mnuViewZoom_Click()
{
    frmEditorZoom::showFor(this);
}

void frmEditor::mnuFormatIndents_Click()
{
    frmEditIndents::showFor(this);
}

void frmEditor::mnuFormatFrames_Click()
{
    frmEditFrames::showFor(this);
}

void frmEditor::mnuFormatHeader_Click()
{
    // run returns only after its modal dialog has closed and any new flags are in the control.
    frmFormatHeader::run(this);
}

void frmEditor::mnuInsertTable_Click()
{
    frmTableDlg::run(this);
}

// ---------------------------------------------------------------------------------------------
// Edit menu and the text control's events

void frmEditor::mnuEdit_Click()
{
    // Runs on aboutToShow, so the captions match the current undo and redo kinds each time the
    // menu opens. The redo kinds are the undo kinds shifted by wp::RedoOffset.
    const int undo = TextControl1->undoKind();
    const int redo = TextControl1->redoKind();
    QAction *u = menuItem(QStringLiteral("mnuEditUndo"));
    QAction *r = menuItem(QStringLiteral("mnuEditRedo"));
    switch (undo) {
    case wp::UndoInput:
        u->setText(QStringLiteral("Undo Input"));
        break;
    case wp::UndoDeletion:
        u->setText(QStringLiteral("Undo Deletion"));
        break;
    case wp::UndoFormatting:
        u->setText(QStringLiteral("Undo Formatting"));
        break;
    default:
        u->setText(QStringLiteral("Undo"));
    }
    switch (redo) {
    case wp::UndoInput + wp::RedoOffset:
        r->setText(QStringLiteral("Redo Input"));
        break;
    case wp::UndoDeletion + wp::RedoOffset:
        r->setText(QStringLiteral("Redo Deletion"));
        break;
    case wp::UndoFormatting + wp::RedoOffset:
        r->setText(QStringLiteral("Redo Formatting"));
        break;
    default:
        r->setText(QStringLiteral("Redo"));
    }
    // Kind 0 means there is nothing to undo or redo.
    u->setEnabled(undo != 0);
    r->setEnabled(redo != 0);
}

void frmEditor::mnuEditUndo_Click()
{
    TextControl1->undo();
}

void frmEditor::mnuEditRedo_Click()
{
    TextControl1->redo();
}

void frmEditor::editCut()
{
    TextControl1->setFocus();
    TextControl1->clip(wp::ClipCut);
}

void frmEditor::editCopy()
{
    TextControl1->setFocus();
    TextControl1->clip(wp::ClipCopy);
}

void frmEditor::editPaste()
{
    TextControl1->setFocus();
    TextControl1->clip(wp::ClipPaste);
}

void frmEditor::mnuEditCut_Click()
{
    editCut();
}

void frmEditor::mnuEditCopy_Click()
{
    TextControl1->clip(wp::ClipCopy);
}

void frmEditor::mnuEditPaste_Click()
{
    editPaste();
}

void frmEditor::mnuEditFind_Click()
{
    TextControl1->findReplace(wp::FindDialogFind);
}

void frmEditor::mnuEditReplace_Click()
{
    TextControl1->findReplace(wp::FindDialogReplace);
}

void frmEditor::TextControl1_Change()
{
    if (!m_loading)
        setDirty(true);
}

void frmEditor::TextControl1_PosChange()
{
    // Moving the caret into or out of a table brings the grid-lines check mark in line with that
    // table's setting.
    menuItem(QStringLiteral("mnuChkGridLines"))->setChecked(TextControl1->tableGridLines());
}

void frmEditor::TextControl1_KeyDown(int keyCode, int shift)
{
    // Insert with no modifier switches between insert and overtype; with a modifier held the key
    // is left alone.
    if (keyCode == wp::KeyInsert && shift == 0)
        TextControl1->setInsertMode(!TextControl1->insertMode());
}

void frmEditor::TextControl1_MouseDown(int button, int shift, int x, int y)
{
    Q_UNUSED(shift);
    // A right click inside a table pops up the whole Table menu at the click point, mapped from
    // viewport to screen coordinates.
    if (button == wp::ButtonRight && TextControl1->tableAtInputPos() != 0)
        menu(QStringLiteral("mnuTable"))->popup(TextControl1->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------------------------------------
// Insert, View and Format

void frmEditor::mnuInsert_Click()
{
    // Insert Table is enabled only where the control reports that a table can go.
    menuItem(QStringLiteral("mnuInsertTable"))->setEnabled(TextControl1->tableCanInsert());
}

void frmEditor::mnuInsertPicture_Click()
{
    // The last picture folder, or a default when none is saved. A folder that no longer exists
    // falls back to the home folder.
    QString dir = rt::getSetting(quorvinApp, settingsSection, picturedirKey, QStringLiteral("c:\\"));
    if (!rt::dirExists(dir))
        dir = QDir::homePath();
    rt::FileDialogRequest request;
    request.kind = rt::FileDialogRequest::Open;
    request.title = QStringLiteral("Open Picture File");
    request.directory = dir;
    request.filter = QString::fromLatin1(pictureFilter);
    request.defaultSuffix = QStringLiteral("bmp");
    request.mustExist = true;
    const std::optional<QString> chosen = rt::fileDialog(this, request);
    if (!chosen || chosen->isEmpty())
        return;
    rt::saveSetting(quorvinApp, settingsSection, picturedirKey, rt::parentDir(*chosen));
    // Any failure to insert is reported as the file perhaps not being a picture.
    if (!TextControl1->pictureInsert(0, *chosen, -1, 100, 100, 0, 1, QStringLiteral("picture")))
        rt::msgBox(*chosen + QStringLiteral(" cannot be inserted.  Not a picture?"));
}

void frmEditor::mnuViewCtrl_Click()
{
    // The check mark is the setting's only record.
    QAction *a = menuItem(QStringLiteral("mnuViewCtrl"));
    // Flips the mark, then passes the new state to the control. buildMenus has already undone Qt's
    // own toggle.
    a->setChecked(!a->isChecked());
    TextControl1->setControlChars(a->isChecked());
}

void frmEditor::mnuViewHeader_Click()
{
    TextControl1->headerFooterSelect(wp::Header);
}

void frmEditor::mnuViewFooter_Click()
{
    TextControl1->headerFooterSelect(wp::Footer);
}

void frmEditor::mnuFormatCharacter_Click()
{
    TextControl1->fontDialog();
}

void frmEditor::mnuFontColor_Click()
{
    TextControl1->fontDialog();
}

void frmEditor::mnuFormatParagraph_Click()
{
    TextControl1->paragraphDialog();
}

void frmEditor::mnuFormatBullets_Click()
{
    TextControl1->bulletsDialog();
}

// ---------------------------------------------------------------------------------------------
// Table

namespace {

// Selects the whole table, or exactly one row or one cell of it, at the caret. A cell's start as
// the control reports it is one past its first position; its length ends at its last. False
// outside a table.
enum class TablePart { Table, Row, Cell };
bool selectTablePart(wp::TextControl *c, TablePart part)
{
    const int t = c->tableAtInputPos();
    if (t == 0)
        return false;
    const int rows = c->tableRows(t), cols = c->tableColumns(t);
    const int row = c->tableRowAtInputPos(), col = c->tableColAtInputPos();
    // The defaults cover the whole table. Row narrows the rows to the caret's row; Cell narrows
    // both rows and columns.
    int r1 = 1, c1 = 1, r2 = rows, c2 = cols;
    if (part == TablePart::Row) {
        r1 = r2 = row;
    } else if (part == TablePart::Cell) {
        r1 = r2 = row;
        c1 = c2 = col;
    }
    const int first = c->tableCellStart(t, r1, c1);
    const int last = c->tableCellStart(t, r2, c2);
    // A start of 0 or less means the cell was not found, and nothing is selected.
    if (first <= 0 || last <= 0)
        return false;
    // Example: one cell reported at start 11 with length 4 gives selection start 10 and length 11
    // - 1 + 4 - 10 = 4. A range from start 11 to a last cell at 31 with length 4 gives length 31 -
    // 1 + 4 - 10 = 24.
    c->setSelStart(first - 1);
    c->setSelLength(last - 1 + c->tableCellLength(t, r2, c2) - c->selStart());
    return true;
}

} // namespace

void frmEditor::mnuInsertColLeft_Click()
{
    TextControl1->tableInsertColumn(wp::InsertBefore);
}

void frmEditor::mnuInsertColRight_Click()
{
    TextControl1->tableInsertColumn(wp::InsertAfter);
}

void frmEditor::mnuInsertRowAbove_Click()
{
    TextControl1->tableInsertLines(wp::InsertBefore, 1);
}

void frmEditor::mnuInsertRowBelow_Click()
{
    TextControl1->tableInsertLines(wp::InsertAfter, 1);
}

void frmEditor::mnuDelTable_Click()
{
    // Lines are deleted only when the caret is in a table and the whole table could be selected.
    if (selectTablePart(TextControl1, TablePart::Table))
        TextControl1->tableDeleteLines();
}

void frmEditor::mnuDelColumns_Click()
{
    TextControl1->tableDeleteColumns();
}

void frmEditor::mnuDelRows_Click()
{
    TextControl1->tableDeleteLines();
}

void frmEditor::mnuSelectTable_Click()
{
    selectTablePart(TextControl1, TablePart::Table);
}

void frmEditor::mnuSelectRow_Click()
{
    selectTablePart(TextControl1, TablePart::Row);
}

void frmEditor::mnuSelectCell_Click()
{
    selectTablePart(TextControl1, TablePart::Cell);
}

void frmEditor::mnuChkGridLines_Click()
{
    // setGridLines also sets the check mark from what the control reports.
    setGridLines(!TextControl1->tableGridLines());
}

void frmEditor::mnuTableProperties_Click()
{
    TextControl1->tableAttrDialog();
}

// ---------------------------------------------------------------------------------------------
// Help

void frmEditor::mnuHelpTopics_Click()
{
    if (!rt::showHelp(QString::fromLatin1(helpContents)))
        rt::msgBox(QStringLiteral("The help pages cannot be found."), rt::vbExclamation, QStringLiteral("Help Error"));
}

void frmEditor::mnuHelpAbout_Click()
{
    core::frmAbout::showModal(this);
}
