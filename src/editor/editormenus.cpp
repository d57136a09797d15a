/*
 * Holds the document window's menu tree as two static tables and splices one File-menu entry per
 * recent document between them. The result is the single vector that frmEditor walks to build its
 * menu bar. The vector is built on the first call of editorMenuTable, and every window shares it
 * after that. Row order is menu-bar order. The depth field gives the nesting level: 0 for the
 * menu-bar titles, 1 for their items and 2 for the items of the Table submenus.
 */
#include "editormenus.h"

namespace editor {

namespace {

// clang-format off
const EditorMenuEntry head[] = {
    {0, "mnuFile", 0, "&File", "", ' '},
    {1, "mnuFileNew", 0, "&New File", "Ctrl+N", ' '},
    {1, "mnuFileOpen", 0, "&Open File...", "Ctrl+O", ' '},
    {1, "mnuFileClose", 0, "&Close File", "", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuFileSave", 0, "&Save", "Ctrl+S", 'D'},
    {1, "mnuFileSaveAs", 0, "Save &As...", "", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuRevert", 0, "&Revert...", "", ' '},
    {1, "mnuFileComplete", 0, "&Mark as Complete", "", 'D'},
    {1, "", 0, "-", "", ' '},
    {1, "mnuFilePageSetup", 0, "Pa&ge Setup", "", ' '},
    {1, "mnuFilePrintPreview", 0, "Print Pre&view", "", ' '},
    {1, "mnuFilePrint", 0, "&Print...", "Ctrl+P", ' '},
    {1, "mnuFileSepRecent", 0, "-", "", 'H'},
};
// Continues the File menu right after the recent items. Its first row is the separator between
// them and Exit; the Edit menu begins after Exit.
const EditorMenuEntry tail[] = {
    {1, "", 0, "-", "", ' '},
    {1, "mnuFileExit", 0, "E&xit", "", ' '},
    {0, "mnuEdit", 0, "&Edit", "", ' '},
    {1, "mnuEditUndo", 0, "&Undo", "Ctrl+Z", ' '},
    {1, "mnuEditRedo", 0, "&Redo", "Ctrl+Y", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuEditCut", 0, "&Cut", "Ctrl+X", ' '},
    {1, "mnuEditCopy", 0, "C&opy", "Ctrl+C", ' '},
    {1, "mnuEditPaste", 0, "&Paste", "Ctrl+V", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuEditFind", 0, "&Find", "Ctrl+F", ' '},
    {1, "mnuEditReplace", 0, "R&eplace", "Ctrl+R", ' '},
    {0, "mnuInsert", 0, "&Insert", "", ' '},
    {1, "mnuInsertPicture", 0, "&Picture...", "", ' '},
    {1, "mnuInsertPageNumber", 0, "Page &Number", "", 'H'},
    {0, "mnuView", 0, "&View", "", ' '},
    {1, "mnuViewCtrl", 0, "&Control Characters", "", 'c'},
    {1, "", 0, "-", "", ' '},
    {1, "mnuViewZoom", 0, "&Zoom", "", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuViewHeader", 0, "&Header", "", ' '},
    {1, "mnuViewFooter", 0, "&Footer", "", ' '},
    {0, "mnuFormat", 0, "F&ormat", "", ' '},
    {1, "mnuFormatCharacter", 0, "&Font...", "", ' '},
    {1, "mnuFontColor", 0, "F&ont Color ...", "", ' '},
    {1, "mnuFormatParagraph", 0, "&Paragraph...", "", ' '},
    {1, "mnuFormatIndents", 0, "&Indents...", "", ' '},
    {1, "mnuFormatFrames", 0, "F&rames...", "", ' '},
    {1, "mnuFormatBullets", 0, "&Bullets and Numbering...", "", ' '},
    {1, "mnuFormatHeader", 0, "&Header and Footer...", "", ' '},
    {0, "mnuTable", 0, "&Table", "", ' '},
    {1, "mnuTableInsert", 0, "&Insert", "", ' '},
    {2, "mnuInsertTable", 0, "&Table", "", ' '},
    {2, "", 0, "-", "", ' '},
    {2, "mnuInsertColLeft", 0, "Column to the &Left", "", ' '},
    {2, "mnuInsertColRight", 0, "Column to the &Right", "", ' '},
    {2, "", 0, "-", "", ' '},
    {2, "mnuInsertRowAbove", 0, "Row &Above", "", ' '},
    {2, "mnuInsertRowBelow", 0, "Row &Below", "", ' '},
    {1, "mnuTableDelete", 0, "&Delete", "", ' '},
    {2, "mnuDelTable", 0, "&Table", "", ' '},
    {2, "mnuDelColumns", 0, "&Columns", "", ' '},
    {2, "mnuDelRows", 0, "&Rows", "", ' '},
    {1, "mnuTableSelect", 0, "&Select", "", ' '},
    {2, "mnuSelectTable", 0, "&Table", "", ' '},
    {2, "mnuSelectRow", 0, "&Row", "", ' '},
    {2, "mnuSelectCell", 0, "&Cell", "", ' '},
    {1, "mnuChkGridLines", 0, "&Grid Lines", "", 'C'},
    {1, "mnuTableProperties", 0, "&Properties...", "", ' '},
    {0, "mnuHelp", 0, "&Help", "", ' '},
    {1, "mnuHelpTopics", 0, "Quorvin &Help Topics", "", ' '},
    {1, "", 0, "-", "", ' '},
    {1, "mnuHelpAbout", 0, "&About Quorvin ...", "", ' '},
};
// clang-format on

QVector<EditorMenuEntry> build()
{
    // The table is head, then kRecentDocumentItems recent entries, then tail. With ten recent
    // items that is 15 + 10 + 53 = 78 rows.
    QVector<EditorMenuEntry> table(std::begin(head), std::end(head));
    // Every recent entry has the name mnuFileRecent and differs only by its index, 1 to N. Each
    // starts hidden with an empty caption.
    for (int i = 1; i <= kRecentDocumentItems; ++i)
        table.append({1, "mnuFileRecent", i, "", "", 'H'});
    table.append(QVector<EditorMenuEntry>(std::begin(tail), std::end(tail)));
    return table;
}

} // namespace

const QVector<EditorMenuEntry> &editorMenuTable()
{
    // A function-local static: it is built on the first call and initialized only once, and the
    // same reference is returned on every later call.
    static const QVector<EditorMenuEntry> table = build();
    return table;
}

} // namespace editor
