// The sheet commands both worksheet windows run: what they refuse, what they change, and whether
// they count as a change; and writing a workbook to its file.
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/test_env.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sizedialogs.h"
#include "worksheets/sheetcommands.h"
#include "worksheets/sheetsave.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace worksheets;
using sheet::Workbook;

namespace {

struct Area {
    int r1, c1, r2, c2;
};

// A rectangle of cells by its first and last row and column; a row pair of -1 and 0 marks whole
// columns and a column pair of -1 and 0 marks whole rows, as the selections below use them.
void select(Workbook &b, const QList<Area> &areas)
{
    // The first area replaces any earlier selection and each later one is added to it, so the
    // areas keep their list order; the list must hold at least one area, since the first is read
    // without a check.
    b.setSelection(areas[0].r1, areas[0].c1, areas[0].r2, areas[0].c2);
    for (int i = 1; i < areas.size(); ++i)
        b.addSelection(areas[i].r1, areas[i].c1, areas[i].r2, areas[i].c2);
}

// The values of the first sheet of an .xls file as xlrd reads them, one "row,col=value" a line.
QString xlrdCells(const QString &path)
{
    // Runs Python with the script inline and the file path as its first argument; xlrd counts rows
    // and columns from 0, so the script adds 1 to match the sheet's own numbering, and it skips
    // empty cells.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlrd\n"
                            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                            "for r in range(s.nrows):\n"
                            "    for c in range(s.ncols):\n"
                            "        v = s.cell_value(r, c)\n"
                            "        if v != '': print('%d,%d=%s' % (r + 1, c + 1, v))\n"),
             path});
    // A run that takes longer than a minute or exits with an error yields a marked string holding
    // Python's error output, so every contains() check on it fails and prints why.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<xlrd failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>');
    // xlrd hands numbers back as floats, which is why the save test looks for "1250.0" rather than
    // "1250".
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each slot ending in _data fills the table of rows that the slot of the same name then runs once
// per row.
class TstSheetCommands : public QObject {
    Q_OBJECT
private slots:
    void selectedCount_data();
    void selectedCount();
    void selectedCountBadType();
    void protectionRefusals_data();
    void protectionRefusals();
    void insertRaisesBoundsUpToTheCap_data();
    void insertRaisesBoundsUpToTheCap();
    void deleteNeedsWholeRowsOrColumns();
    void hideNeedsWholeRowsOrColumns_data();
    void hideNeedsWholeRowsOrColumns();
    void clearReportsRefusal();
    void pasteOntoLockedCells();
    void undoGoesBackToTheLastEntry();
    void lockModeSwitchesProtectionOn();
    void rowHeightCountsChangeOnlyWhenASizeMoved();
    void formulaDisplayKeepsWidths();
    void pageBreaksAtTheActiveCell();
    void saveWritesExcel97ReadByXlrd();
    void failedSaveLeavesOldFile();
    void fileTypes();
};

// Count type 0 counts cells, 1 rows and 2 columns. The range rows 2 to 4 by columns 2 to 3 holds 3
// x 2 = 6 cells in 3 rows and 2 columns, and the second range, rows 3 to 6 in column 1, adds 4
// cells, 4 rows and 1 column.
void TstSheetCommands::selectedCount_data()
{
    QTest::addColumn<QList<Area>>("areas");
    QTest::addColumn<int>("countType");
    QTest::addColumn<double>("expected");
    const QList<Area> one = {{2, 2, 4, 3}};
    const QList<Area> two = {{2, 2, 4, 3}, {3, 1, 6, 1}};
    QTest::newRow("cells of one range") << one << 0 << 6.0;
    QTest::newRow("rows of one range") << one << 1 << 3.0;
    QTest::newRow("columns of one range") << one << 2 << 2.0;
    // Cells of both ranges: 6 + 4 = 10; columns of both: 2 + 1 = 3.
    QTest::newRow("cells of two ranges") << two << 0 << 10.0;
    // Overlapping rows count once for each range.
    QTest::newRow("rows of two overlapping ranges") << two << 1 << 7.0;
    QTest::newRow("columns of two ranges") << two << 2 << 3.0;
    // Columns 2 to 3 taken whole: every row is selected, so the row count is the sheet's last row,
    // 16384 as the test sets it.
    QTest::newRow("whole columns") << QList<Area>{{-1, 2, 0, 3}} << 1 << 16384.0;
}

void TstSheetCommands::selectedCount()
{
    QFETCH(QList<Area>, areas);
    QFETCH(int, countType);
    QFETCH(double, expected);
    Workbook b;
    // Fixes the last row so that whole-column selections have a known row count.
    b.setMaxRow(16384);
    select(b, areas);
    QString message;
    QCOMPARE(worksheets::selectedCount(&b, countType, &message), expected);
    // A valid count type leaves the message untouched.
    QVERIFY(message.isEmpty());
}

void TstSheetCommands::selectedCountBadType()
{
    Workbook b;
    QString message;
    // A count type past 2 gives -1 and names the bad value in the message.
    QCOMPARE(worksheets::selectedCount(&b, 3, &message), -1.0);
    QCOMPARE(message, QStringLiteral("Error:  bad value of countType (3) passed to selectedCount()."));
    // A null workbook also gives -1; this call passes no message pointer at all.
    QCOMPARE(worksheets::selectedCount(nullptr, 0), -1.0);
}

using Command = CommandResult (*)(Workbook *);
// Registers the function-pointer type so it can go into a QTest data column; lambdas without
// captures convert to it, which lets the object commands below fix their extra arguments.
Q_DECLARE_METATYPE(Command)

void TstSheetCommands::protectionRefusals_data()
{
    // Each row pairs a command with the refusal it must give on a protected book; the four insert
    // commands share one wording, while delete and the object commands use their own, capital
    // letters and full stops included.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("message");
    const QString insert = QStringLiteral("Disable protection before inserting");
    QTest::newRow("insert rows") << Command(&insertRows) << insert;
    QTest::newRow("insert columns") << Command(&insertColumns) << insert;
    QTest::newRow("rows at end") << Command(&insertRowsAtEnd) << insert;
    QTest::newRow("columns at end") << Command(&insertColumnsAtEnd) << insert;
    QTest::newRow("delete rows") << Command(&deleteRows) << QStringLiteral("Disable Protection before deleting.");
    const QString objects = QStringLiteral("Disable Protection before working with Objects.");
    QTest::newRow("object pattern") << Command([](Workbook *b) {
        return objectCommand(b, ObjectCommand::Pattern, nullptr);
    }) << objects;
    QTest::newRow("object options") << Command([](Workbook *b) {
        return objectCommand(b, ObjectCommand::Options, nullptr);
    }) << objects;
}

// Every command gets the same book: text in A1 of row 3, row 3 selected whole and protection on,
// so a command that did run would have something to delete, move or grow.
void TstSheetCommands::protectionRefusals()
{
    QFETCH(Command, command);
    QFETCH(QString, message);
    Workbook b;
    b.setTextRC(3, 1, QStringLiteral("kept"));
    b.setSelection(3, -1, 3, 0); // row 3, whole
    b.setEnableProtection(true);
    // The bounds are read before the command so that any insert that slipped through would show as
    // a grown sheet.
    const int maxRow = b.maxRow(), maxCol = b.maxCol();
    const CommandResult r = command(&b);
    QCOMPARE(r.message, message);
    QVERIFY(!r.changed);
    // The refused command must leave the cell and both bounds as they were, besides reporting no
    // change.
    QCOMPARE(b.textRC(3, 1), QStringLiteral("kept"));
    QCOMPARE(b.maxRow(), maxRow);
    QCOMPARE(b.maxCol(), maxCol);
}

// Rows stop at 16384 and columns at 256. Worked: 100 + 5 = 105 stays; 16380 + 5 = 16385 is held to
// 16384; 16379 + 5 lands on 16384 exactly; 250 + 10 = 260 is held to 256; 20 + 2 = 22.
void TstSheetCommands::insertRaisesBoundsUpToTheCap_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("rows below the cap") << true << false << 100 << 5 << 105;
    QTest::newRow("rows over the cap") << true << false << 16380 << 5 << 16384;
    QTest::newRow("rows exactly at the cap") << true << true << 16379 << 5 << 16384;
    QTest::newRow("columns at end over the cap") << false << true << 250 << 10 << 256;
    QTest::newRow("columns below the cap") << false << false << 20 << 2 << 22;
}

void TstSheetCommands::insertRaisesBoundsUpToTheCap()
{
    QFETCH(bool, rows);
    QFETCH(bool, atEnd);
    QFETCH(int, bound);
    QFETCH(int, count);
    QFETCH(int, expected);
    Workbook b;
    // The bound being tested is set to the row's starting value; the other keeps its default.
    rows ? b.setMaxRow(bound) : b.setMaxCol(bound);
    b.setTextRC(2, 2, QStringLiteral("x"));
    if (rows)
        b.setSelection(2, 1, 2 + count - 1, 1);
    else
        b.setSelection(1, 2, 1, 2 + count - 1);
    const CommandResult r =
        rows ? (atEnd ? insertRowsAtEnd(&b) : insertRows(&b)) : (atEnd ? insertColumnsAtEnd(&b) : insertColumns(&b));
    QVERIFY(r.message.isEmpty());
    QVERIFY(r.changed);
    // The bound grows by the count but never past the cap.
    QCOMPARE(rows ? b.maxRow() : b.maxCol(), expected);
    // At the end nothing moves; at the selection the cell moves past the inserted lines.
    if (atEnd)
        QCOMPARE(b.textRC(2, 2), QStringLiteral("x"));
    else if (rows)
        QCOMPARE(b.textRC(2 + count, 2), QStringLiteral("x"));
    else
        QCOMPARE(b.textRC(2, 2 + count), QStringLiteral("x"));
}

void TstSheetCommands::deleteNeedsWholeRowsOrColumns()
{
    Workbook b;
    b.setTextRC(3, 1, QStringLiteral("a"));
    b.setTextRC(4, 1, QStringLiteral("b"));
    // A refusal for a bad selection carries a title and the critical icon style as well as its
    // text.
    b.setSelection(3, 2, 3, b.maxCol()); // from the second column: not whole rows
    CommandResult r = deleteRows(&b);
    QCOMPARE(r.message, QStringLiteral("No rows selected."));
    QCOMPARE(r.title, QStringLiteral("Bad selection"));
    QCOMPARE(r.style, int(rt::vbCritical));
    // Row 3 taken whole; deleting it moves the "b" of row 4 up into A3.
    b.setSelection(3, -1, 3, 0);
    r = deleteRows(&b);
    QVERIFY(r.message.isEmpty());
    QVERIFY(r.changed);
    QCOMPARE(b.textRC(3, 1), QStringLiteral("b"));

    // Delete Columns looks at no protection and counts as a change whatever the control did.
    b.setSelection(2, 1, b.maxRow(), 1);
    // Rows 2 to the last in column A miss row 1, so this is not a whole column and is refused.
    QCOMPARE(deleteColumns(&b).message, QStringLiteral("No columns selected."));
    b.setEnableProtection(true);
    // Column A whole, now on a protected book.
    b.setSelection(-1, 1, 0, 1);
    r = deleteColumns(&b);
    QVERIFY(r.message.isEmpty());
    QVERIFY(r.changed);
}

// Each row is one of the four hide or unhide commands and the text it shows when the selection is
// not whole rows or columns.
void TstSheetCommands::hideNeedsWholeRowsOrColumns_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("message");
    QTest::newRow("hide rows") << true << true << QStringLiteral("Select row(s) to hide");
    QTest::newRow("unhide rows") << true << false << QStringLiteral("Select row(s) to unhide");
    QTest::newRow("hide columns") << false << true << QStringLiteral("Select column(s) to hide");
    QTest::newRow("unhide columns") << false << false << QStringLiteral("Select column(s) to unhide");
}

// First a plain block is refused and hides nothing; then the same rows or columns taken whole are
// hidden or shown.
void TstSheetCommands::hideNeedsWholeRowsOrColumns()
{
    QFETCH(bool, rows);
    QFETCH(bool, hide);
    QFETCH(QString, message);
    Workbook b;
    b.setSelection(3, 2, 5, 4); // B3:D5
    CommandResult r = rows ? hideRows(&b, hide) : hideColumns(&b, hide);
    QCOMPARE(r.message, message);
    // All four refusals share this title and the exclamation style.
    QCOMPARE(r.title, QStringLiteral("Selection Error"));
    QCOMPARE(r.style, int(rt::vbExclamation));
    QVERIFY(!b.rowHidden(3) && !b.colHidden(2));

    // Rows 3 to 5 whole, or columns B to D whole.
    if (rows)
        b.setSelection(3, -1, 5, 0);
    else
        b.setSelection(-1, 2, 0, 4);
    // Unhiding needs something hidden, so those lines are hidden first.
    if (!hide)
        rows ? b.setRowHidden(3, 5, true) : b.setColHidden(2, 4, true);
    r = rows ? hideRows(&b, hide) : hideColumns(&b, hide);
    QVERIFY(r.message.isEmpty());
    // Checks two lines of the range: for rows n + 1 gives rows 4 and 5, for columns n - 1 gives
    // columns 2 and 3.
    for (int n = 3; n <= 4; ++n)
        QCOMPARE(rows ? b.rowHidden(n + 1) : b.colHidden(n - 1), hide);
}

// The same clear on the same cell is refused while protection is on and carried out once it is
// off.
void TstSheetCommands::clearReportsRefusal()
{
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("locked"));
    b.setSelection(1, 1, 1, 1);
    b.setEnableProtection(true); // every cell starts locked
    CommandResult r = clearCells(&b, 3);
    QVERIFY(!r.changed);
    QVERIFY2(r.message.startsWith(QStringLiteral("Error during Clear:\r\n\r\n")), qPrintable(r.message));
    // The header must be followed by the reason the clear failed, so the message is longer than
    // the header alone.
    QVERIFY(r.message.size() > QStringLiteral("Error during Clear:\r\n\r\n").size());
    QCOMPARE(b.textRC(1, 1), QStringLiteral("locked"));
    b.setEnableProtection(false);
    r = clearCells(&b, 3);
    QVERIFY(r.changed);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(b.textRC(1, 1), QString());
    // The clear dialog counts as a change even when cancelled.
    b.clearDialog = [] { return 0; };
    QVERIFY(clearCells(&b, 0).changed);
}

void TstSheetCommands::pasteOntoLockedCells()
{
    // Copy and paste take the control, not the bare workbook, so the test builds a control and
    // works on its book.
    sheet::SheetControl sht;
    Workbook &b = *sht.book();
    b.setTextRC(1, 1, QStringLiteral("source"));
    b.setSelection(1, 1, 1, 1);
    // Copies A1 while it is the selection; the copy is kept and used by both pastes below.
    editCopy(&sht);
    b.setSelection(2, 1, 2, 1);
    // With protection on the target A2 is locked, since cells start locked.
    b.setEnableProtection(true);
    CommandResult r = editPaste(&sht);
    QCOMPARE(r.message, QStringLiteral("Can't modify locked cells."));
    QCOMPARE(r.style, int(rt::vbExclamation));
    QVERIFY(!r.changed);
    QCOMPARE(b.textRC(2, 1), QString());
    b.setEnableProtection(false);
    // The same copied cell pastes once protection is off, so the refusal did not drop the copy.
    r = editPaste(&sht);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(b.textRC(2, 1), QStringLiteral("source"));
}

void TstSheetCommands::undoGoesBackToTheLastEntry()
{
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("first"));
    // Marks "first" as the state to go back to; editUndo then returns to that mark and drops
    // "second".
    b.setUndoPoint();
    b.setTextRC(1, 1, QStringLiteral("second"));
    editUndo(&b);
    QCOMPARE(b.textRC(1, 1), QStringLiteral("first"));
}

void TstSheetCommands::lockModeSwitchesProtectionOn()
{
    Workbook b;
    b.setSelection(2, 2, 2, 2);
    QVERIFY(!b.enableProtection());
    QCOMPARE(protectionCaption(&b), QStringLiteral("&Enable Protection"));
    // Mode 1 unlocks the selected cell B2 and turns protection on in the same step, and counts as
    // a change.
    QVERIFY(lockMode(&b, 1, nullptr).changed); // Unlock
    QVERIFY(b.enableProtection());
    // The menu caption follows the protection state.
    QCOMPARE(protectionCaption(&b), QStringLiteral("&Disable Protection"));
    // Only the unlocked cell takes entries now.
    b.setTextRC(2, 2, QStringLiteral("open"));
    // A1 kept its lock, so writing to it throws.
    QVERIFY_EXCEPTION_THROWN(b.setTextRC(1, 1, QStringLiteral("shut")), sheet::SheetError);
    // Protection is switched off again by the toggle.
    toggleProtection(&b);
    QVERIFY(!b.enableProtection());
}

void TstSheetCommands::rowHeightCountsChangeOnlyWhenASizeMoved()
{
    Workbook b;
    // Two areas of whole rows: rows 2 to 3 and row 5.
    b.setSelection(2, -1, 3, 0);
    b.addSelection(5, -1, 5, 0);
    QString height = QStringLiteral("30");
    // Answers every modal dialog: any dialog that is not the row height dialog is rejected, an
    // empty height rejects it as a cancel, and otherwise the height is typed in and the dialog
    // accepted.
    guards::ModalHook modal([&](QDialog *d) {
        auto *dialog = qobject_cast<sheet::RowHeightDialog *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        if (height.isEmpty())
            return int(QDialog::Rejected);
        dialog->height->setText(height);
        dialog->accept();
        // After accept() the dialog's result is Accepted, which is what the modal call hands back
        // to the command.
        return d->result();
    });
    QVERIFY(rowHeight(&b, nullptr).changed);
    // The 30 typed in is stored as 600, twenty times the entry, on row 5 of the second area.
    QCOMPARE(b.rowHeight(5), 600);
    // Typing the same 30 again moves no row, so the command reports no change.
    QVERIFY(!rowHeight(&b, nullptr).changed); // the same heights again
    height.clear();
    QVERIFY(!rowHeight(&b, nullptr).changed); // cancelled
}

void TstSheetCommands::formulaDisplayKeepsWidths()
{
    Workbook b;
    // Column 2 gets its own width; column 3 keeps the standard width, read before the toggles.
    b.setColWidth(2, 2, 5000);
    b.setFormulaRC(1, 1, QStringLiteral("1+2"));
    const int standard = b.colWidth(3);
    QVERIFY(toggleFormulaDisplay(&b).changed);
    QVERIFY(b.showFormulas());
    QVERIFY(toggleFormulaDisplay(&b).changed);
    QVERIFY(!b.showFormulas());
    // Showing formulas and back restores both the set width and the standard one.
    QCOMPARE(b.colWidth(2), 5000);
    QCOMPARE(b.colWidth(3), standard);
    // The starting state is read rather than assumed, and two toggles must bring it back.
    const bool autoRecalc = b.autoRecalc();
    recalcToggle(&b);
    QCOMPARE(b.autoRecalc(), !autoRecalc);
    recalcToggle(&b);
    QCOMPARE(b.autoRecalc(), autoRecalc);
}

void TstSheetCommands::pageBreaksAtTheActiveCell()
{
    Workbook b;
    // The active cell is set again after the selection so that R10C4 is active when the breaks are
    // set.
    b.setActiveCell(10, 4);
    b.setSelection(2, 2, 3, 3); // the selection does not matter
    b.setActiveCell(10, 4);
    // The call with 0 sets a row break at the active row, 10, and no column break.
    setPageBreak(&b, 0, false);
    QCOMPARE(b.nextRowPageBreak(1), 10);
    QCOMPARE(b.nextColPageBreak(1), 0);
    // The call with 1 adds a column break at the active column, 4.
    setPageBreak(&b, 1, false);
    QCOMPARE(b.nextColPageBreak(1), 4);
    // The call with 2 and true leaves no break of either kind.
    setPageBreak(&b, 2, true);
    QCOMPARE(b.nextRowPageBreak(1), 0);
    QCOMPARE(b.nextColPageBreak(1), 0);
}

void TstSheetCommands::saveWritesExcel97ReadByXlrd()
{
    // TestEnv gives a folder of its own under env.root() for the saved file.
    TestEnv env;
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("Sales"));
    b.setNumberRC(1, 2, 1250);
    b.setFormulaRC(2, 2, QStringLiteral("B1*2"));
    const QString path = env.root() + QStringLiteral("/BRKEVEN.XLS");
    // The upper-case .XLS ending picks the Excel 97 type through fileTypeOfPath.
    const SaveResult r = writeWorkbook(b, path, fileTypeOfPath(path));
    QVERIFY2(r.ok, qPrintable(r.errorText));
    const QString cells = xlrdCells(path);
    QVERIFY2(cells.contains(QStringLiteral("1,1=Sales")), qPrintable(cells));
    QVERIFY2(cells.contains(QStringLiteral("1,2=1250.0")), qPrintable(cells));
    // B2 holds the formula B1*2, and xlrd reads the value saved with it: 1250 * 2 = 2500.
    QVERIFY2(cells.contains(QStringLiteral("2,2=2500.0")), qPrintable(cells));
    // The folder must hold only the saved file, with no other file whose name starts BRKEVEN left
    // behind by the save.
    QCOMPARE(QDir(env.root()).entryList({QStringLiteral("BRKEVEN*")}, QDir::Files),
             QStringList{QStringLiteral("BRKEVEN.XLS")});
}

void TstSheetCommands::failedSaveLeavesOldFile()
{
    TestEnv env;
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("new"));
    // A folder in place of the file: the rename cannot replace it.
    const QString blocked = env.root() + QStringLiteral("/blocked.xls");
    QVERIFY(QDir().mkpath(blocked));
    // Excel 97 type on a path that is a folder, so the write cannot finish.
    SaveResult r = writeWorkbook(b, blocked, sheet::FileExcel97);
    QVERIFY(!r.ok);
    QCOMPARE(r.errorNumber, int(sheet::ErrFileWrite));
    // The message for the user wraps the error number and its text as "Error number ... (...)
    // during Save.".
    QVERIFY(saveErrorMessage(r).startsWith(QStringLiteral("Error number 20009 (")));
    QVERIFY(saveErrorMessage(r).endsWith(QStringLiteral(") during Save.")));
    // It names the file and why it could not be written.
    QVERIFY2(r.errorText.startsWith(blocked + QStringLiteral(": ")), qPrintable(r.errorText));
    // Past the path and ": " there must be some reason text.
    QVERIFY2(r.errorText.size() > blocked.size() + 2, qPrintable(r.errorText));
    const QString missing = env.root() + QStringLiteral("/no such folder/x.vts");
    // A path inside a folder that does not exist fails with the system's wording after the path,
    // and no file is made.
    r = writeWorkbook(b, missing, sheet::FileVts);
    QVERIFY(!r.ok);
    QCOMPARE(r.errorText, missing + QStringLiteral(": No such file or directory"));
    QVERIFY(!QFile::exists(missing));
}

void TstSheetCommands::fileTypes()
{
    // The file type comes from the extension in any letter case.
    QCOMPARE(fileTypeOfPath(QStringLiteral("a/BRKEVENE.VTS")), int(sheet::FileVts));
    QCOMPARE(fileTypeOfPath(QStringLiteral("a/b.vts")), int(sheet::FileVts));
    QCOMPARE(fileTypeOfPath(QStringLiteral("a/b.XLS")), int(sheet::FileExcel97));
    QCOMPARE(fileTypeOfChosenName(QStringLiteral("a/b.Xls")), int(sheet::FileExcel97));
    QCOMPARE(fileTypeOfChosenName(QStringLiteral("a/b.vts")), int(sheet::FileVts));
    // A chosen name with no extension is saved as the .vts type.
    QCOMPARE(fileTypeOfChosenName(QStringLiteral("a/b")), int(sheet::FileVts));
}

QTEST_MAIN(TstSheetCommands)
#include "tst_sheetcommands.moc"
