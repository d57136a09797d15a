// The spreadsheet control on screen: typing, navigation, selection by keys and mouse, events,
// protection refusals, the edit bar, display switches, and what each change of the book repaints.
#include "platform/sheet/vtsfile.h"
#include "platform/sheetview/objectlayer.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolTip>
#include <QtTest>

using namespace sheet;

// Registers QList<int> with the meta-type system so it can serve as a QTest data column, holding
// key lists and row or column lists.
Q_DECLARE_METATYPE(QList<int>)

class TestSheetControl : public QObject {
    Q_OBJECT
private slots:
    void typingStoresAndMovesDown();
    void endEditCanCancel();
    void escapeCancelsAndF2EditsInPlace();
    void navigation_data();
    void navigation();
    void mouseSelection_data();
    void mouseSelection();
    void selChangeOnlyForTheUser();
    void mouseUpEvent();
    void protectionRefusesTyping();
    void editBar();
    void nameBoxClicks_data();
    void nameBoxClicks();
    void arrayFormulaEntry();
    void repaintedArea_data();
    void repaintedArea();
    void redrawSwitchAndLoading();
    void scrollBarSettings();
    void viewScaleAndSheets();
    void drawingThroughTheGrid();
    void sizingByHeadingEdges_data();
    void sizingByHeadingEdges();
    void readOnlyKeepsObjectsAndSizes_data();
    void readOnlyKeepsObjectsAndSizes();
    void commentsAndFileValuesShowAsTips();
    void frozenPanesKeys_data();
    void frozenPanesKeys();
    void frozenPanesStayInView();
    void splitPanes();
    void splitPanesScrollOnTheirOwn_data();
    void splitPanesScrollOnTheirOwn();
    void frozenFileScrolledPastTheFreeze();
    void panesRepaintWhatChanged_data();
    void panesRepaintWhatChanged();
    void scrollingStepsLeaveNoOutline_data();
    void scrollingStepsLeaveNoOutline();
    void partRepaintedAsTheWhole_data();
    void partRepaintedAsTheWhole();

private:
    // Shows the control at a fixed size, waits until the window is exposed so that geometry and
    // painting are real, and gives the grid the focus so that key clicks reach it. Assertions
    // about which cells are in view depend on the 900 by 520 size.
    static void prepare(SheetControl &c)
    {
        c.resize(900, 520);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.grid()->setFocus();
    }
    // A book from the files other programs saved with divided windows.
    static QString paneFile(const char *name)
    {
        // The directory macro must expand to a string literal, because it joins the following
        // literal by adjacent-literal concatenation inside QStringLiteral.
        return QStringLiteral(QUORVIN_SOURCE_DIR "/tests/platform/sheetview/data/") + QLatin1String(name);
    }
    // Builds one wheel event with an angle delta of -120 per notch, 120 being Qt's unit for one
    // notch. A positive count scrolls toward later rows and a negative one back. sendEvent
    // delivers it synchronously, so the scroll has happened when the call returns.
    static void wheel(QWidget *w, const QPoint &at, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    // Where the upper panes, the left ones and the lower right one begin, as "row,col row,col".
    static QString panesAt(const SheetGrid *grid)
    {
        // For example "5 2 F30": the upper panes begin at row 5, the left panes at column 2, and
        // the lower right pane at F30. The first two are plain numbers; the third is a cell name.
        return QStringLiteral("%1 %2 %3")
            .arg(grid->upperTopRow())
            .arg(grid->leftPaneCol())
            .arg(cellName(grid->topRow(), grid->leftCol()));
    }
};

void TestSheetControl::typingStoresAndMovesDown()
{
    SheetControl c;
    prepare(c);
    QSignalSpy endEdit(&c, &SheetControl::EndEdit);
    // Typing into the grid opens an edit. Return stores the entry as a number, emits EndEdit once
    // and moves the active cell down to row 2.
    QTest::keyClicks(c.grid(), "1250");
    QVERIFY(c.editing());
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QVERIFY(!c.editing());
    QCOMPARE(endEdit.count(), 1);
    QCOMPARE(c.book()->typeRC(1, 1), int(TypeNumber));
    QCOMPARE(c.book()->numberRC(1, 1), 1250.0);
    QCOMPARE(c.book()->row(), 2);
    // A formula typed, ended by Tab: stored and the next cell to the right.
    QTest::keyClicks(c.grid(), "=A1*2");
    // Here the typed formula goes into A2 and computes 1250 * 2 = 2500, and Tab moves the active
    // cell to column 2.
    QTest::keyClick(c.grid(), Qt::Key_Tab);
    QCOMPARE(c.book()->numberRC(2, 1), 2500.0);
    QCOMPARE(c.book()->col(), 2);
    // Arrow keys end an edit begun by typing.
    QTest::keyClicks(c.grid(), "abc");
    QTest::keyClick(c.grid(), Qt::Key_Right);
    QCOMPARE(c.book()->textRC(2, 2), QStringLiteral("abc"));
    QCOMPARE(c.book()->col(), 3);
    // Keys the window system gives the entry itself, as it has the focus once typing began;
    // letters the entry leaves to its parent must not go round between it and the grid.
    QTest::keyClick(c.grid(), Qt::Key_Equal, Qt::NoModifier);
    QWidget *entry = QApplication::focusWidget();
    QVERIFY(entry && entry != c.grid());
    for (const char ch : {'B', '1', '+', 'A', '1'})
        QTest::keyClick(c.windowHandle(), ch);
    QTest::keyClick(c.windowHandle(), Qt::Key_Return);
    QCOMPARE(c.book()->formulaRC(2, 3), QStringLiteral("=B1+A1"));
    // A row typed across with Tab and ended by Enter: the next row, in the column the row began.
    c.book()->setActiveCell(5, 2);
    for (const char *entry : {"Rent", "100", "200"}) {
        QTest::keyClicks(c.grid(), entry);
        QTest::keyClick(c.grid(), Qt::Key_Tab);
    }
    QTest::keyClicks(c.grid(), "300");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(c.book()->numberRC(5, 5), 300.0);
    QCOMPARE(cellName(c.book()->row(), c.book()->col()), QStringLiteral("B6"));
}

void TestSheetControl::endEditCanCancel()
{
    SheetControl c;
    prepare(c);
    QString seen;
    bool refuse = true;
    // EndEdit passes pointers to the entered text and to a cancel flag. Setting *cancel keeps the
    // edit open and stores nothing. The lambda has the control as its context object, so the
    // connection ends with the control.
    connect(&c, &SheetControl::EndEdit, &c, [&](QString *text, bool *cancel) {
        seen = *text;
        *cancel = refuse;
    });
    QTest::keyClicks(c.grid(), "42");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(seen, QStringLiteral("42"));
    QVERIFY(c.editing()); // kept open, nothing stored
    QCOMPARE(c.book()->typeRC(1, 1), int(TypeEmpty));
    refuse = false;
    // With refuse now false, the same Return stores 42 and closes the edit.
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QVERIFY(!c.editing());
    QCOMPARE(c.book()->numberRC(1, 1), 42.0);
}

void TestSheetControl::escapeCancelsAndF2EditsInPlace()
{
    SheetControl c;
    prepare(c);
    c.book()->setEntryRC(1, 1, "old");
    QTest::keyClicks(c.grid(), "new");
    // Escape drops the typed "new" and leaves the stored "old" untouched.
    QTest::keyClick(c.grid(), Qt::Key_Escape);
    QVERIFY(!c.editing());
    QCOMPARE(c.book()->textRC(1, 1), QStringLiteral("old"));
    // F2 keeps the entry and the cursor at its end; arrows move inside it.
    QTest::keyClick(c.grid(), Qt::Key_F2);
    QCOMPARE(c.grid()->editor()->text(), QStringLiteral("old"));
    // After F2 the caret sits after "old". Left moves it before "d", so the inserted X gives
    // "olXd".
    QTest::keyClick(c.grid(), Qt::Key_Left);
    QTest::keyClicks(c.grid(), "X");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(c.book()->textRC(1, 1), QStringLiteral("olXd"));
}

void TestSheetControl::navigation_data()
{
    QTest::addColumn<QString>("start");
    // Each entry is a Qt::Key with modifier bits ORed in; navigation() splits them again with
    // Qt::KeyboardModifierMask.
    QTest::addColumn<QList<int>>("keys"); // key codes, with modifier bits added
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("selection");
    const int shift = int(Qt::ShiftModifier), ctrl = int(Qt::ControlModifier);
    // Cells A1:A5 and C1 hold values.
    QTest::newRow("right") << "A1" << QList<int>{Qt::Key_Right} << "B1"
                           << "B1";
    QTest::newRow("down twice") << "A1" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "A3"
                                << "A3";
    QTest::newRow("up at the top stays") << "A1" << QList<int>{Qt::Key_Up} << "A1"
                                         << "A1";
    QTest::newRow("tab") << "A1" << QList<int>{Qt::Key_Tab} << "B1"
                         << "B1";
    QTest::newRow("shift tab") << "B1" << QList<int>{Qt::Key_Backtab | shift} << "A1"
                               << "A1";
    QTest::newRow("enter") << "A1" << QList<int>{Qt::Key_Return} << "A2"
                           << "A2";
    QTest::newRow("shift enter") << "A3" << QList<int>{Qt::Key_Return | shift} << "A2"
                                 << "A2";
    QTest::newRow("home") << "C5" << QList<int>{Qt::Key_Home} << "A5"
                          << "A5";
    QTest::newRow("ctrl home") << "C5" << QList<int>{Qt::Key_Home | ctrl} << "A1"
                               << "A1";
    // Ctrl+End goes to the last used row and the last used column: row 5 from A1:A5 and column C
    // from C1, hence C5.
    QTest::newRow("ctrl end") << "B2" << QList<int>{Qt::Key_End | ctrl} << "C5"
                              << "C5";
    QTest::newRow("shift extends") << "B2" << QList<int>{Qt::Key_Right | shift, Qt::Key_Down | shift} << "B2"
                                   << "B2:C3";
    QTest::newRow("shift extends upwards") << "B3" << QList<int>{Qt::Key_Up | shift, Qt::Key_Up | shift} << "B3"
                                           << "B1:B3";
    QTest::newRow("ctrl down to the end of the run") << "A1" << QList<int>{Qt::Key_Down | ctrl} << "A5"
                                                     << "A5";
    QTest::newRow("ctrl right to the next used cell") << "A1" << QList<int>{Qt::Key_Right | ctrl} << "C1"
                                                      << "C1";
    // A5 is the end of the run. Ctrl+Down finds no further data in column A and so stops at the
    // last row, 16384.
    QTest::newRow("ctrl down past the data to the edge") << "A5" << QList<int>{Qt::Key_Down | ctrl} << "A16384"
                                                         << "A16384";
    QTest::newRow("ctrl shift down selects the run") << "A1" << QList<int>{Qt::Key_Down | ctrl | shift} << "A1"
                                                     << "A1:A5";
    // With B2:C2 selected, the first Return moves to C2 and the second wraps back to B2, and the
    // selection stays.
    QTest::newRow("enter moves inside a selection")
        << "B2" << QList<int>{Qt::Key_Right | shift, Qt::Key_Return, Qt::Key_Return} << "B2"
        << "B2:C2";
    QTest::newRow("tab tab enter back to the first column")
        << "B1" << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << "B2"
        << "B2";
    QTest::newRow("shift tab inside the run")
        << "B1" << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab | shift, Qt::Key_Return} << "B2"
        << "B2";
    // Tab reaches C1 and Right reaches D1. The arrow drops the remembered starting column, so
    // Return goes straight down to D2.
    QTest::newRow("an arrow ends the tab run") << "B1" << QList<int>{Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return} << "D2"
                                               << "D2";
    // Tab to C1, then Return goes back to B2. The second Return keeps column B and goes to B3.
    QTest::newRow("enter after enter goes down")
        << "B1" << QList<int>{Qt::Key_Tab, Qt::Key_Return, Qt::Key_Return} << "B3"
        << "B3";
    // IV is the 256th column name, so A1:IV16384 is the whole sheet of 256 columns by 16384 rows.
    QTest::newRow("ctrl a selects the sheet") << "B2" << QList<int>{Qt::Key_A | ctrl} << "B2"
                                              << "A1:IV16384";
}

void TestSheetControl::navigation()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    for (int r = 1; r <= 5; ++r)
        b.setEntryRC(r, 1, QString::number(r));
    b.setEntryRC(1, 3, "x");
    b.setSelection(start);
    // Each key is clicked with its modifiers split off from the combined code.
    for (int k : keys)
        QTest::keyClick(c.grid(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
    QTEST(cellName(b.row(), b.col()), "active");
    QTEST(b.selection(), "selection");
    // The active cell is in view.
    QVERIFY(c.grid()->rect().contains(c.grid()->geometry().cellRect(b.row(), b.col()).center()));
}

void TestSheetControl::mouseSelection_data()
{
    // Column and row headings are hit at the middle of their band: half the origin's y above the
    // cells, or half its x to their left. "corner" is the point (2,2) in the top-left corner of
    // the headings.
    QTest::addColumn<QString>("clicks"); // "cell[+shift|+ctrl]" separated by blanks; "col:C", "row:3", "corner"
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("active");
    QTest::newRow("one cell") << "C4"
                              << "C4"
                              << "C4";
    QTest::newRow("shift click extends") << "B2 D5+shift"
                                         << "B2:D5"
                                         << "B2";
    // A Ctrl click adds a second range and makes its cell the active one, while a Shift click
    // keeps the first cell active.
    QTest::newRow("ctrl click adds a range") << "B2 D4+ctrl"
                                             << "B2,D4"
                                             << "D4";
    QTest::newRow("column heading") << "col:C"
                                    << "C1:C16384"
                                    << "C1";
    QTest::newRow("columns by shift") << "col:B col:D+shift"
                                      << "B1:D16384"
                                      << "B1";
    QTest::newRow("row heading") << "row:3"
                                 << "A3:IV3"
                                 << "A3";
    QTest::newRow("rows added by ctrl") << "row:3 row:6+ctrl"
                                        << "A3:IV3,A6:IV6"
                                        << "A6";
    QTest::newRow("corner") << "C4 corner"
                            << "A1:IV16384"
                            << "C4";
}

void TestSheetControl::mouseSelection()
{
    QFETCH(QString, clicks);
    SheetControl c;
    prepare(c);
    const SheetGeometry &g = c.grid()->geometry();
    for (const QString &click : clicks.split(QLatin1Char(' '))) {
        // section(1) is everything after the first '+', or empty when there is none, which gives
        // NoModifier.
        QString what = click.section(QLatin1Char('+'), 0, 0);
        const QString mod = click.section(QLatin1Char('+'), 1);
        const Qt::KeyboardModifiers mods = mod == QLatin1String("shift")  ? Qt::ShiftModifier
                                           : mod == QLatin1String("ctrl") ? Qt::ControlModifier
                                                                          : Qt::NoModifier;
        QPoint at;
        if (what == QLatin1String("corner")) {
            at = QPoint(2, 2);
        } else if (what.startsWith(QLatin1String("col:"))) {
            CellAddress a;
            // A column letter is completed to a cell name by appending row 1, so parseCellAddress
            // can read it.
            QVERIFY(parseCellAddress(what.mid(4) + QLatin1Char('1'), &a));
            at = QPoint(g.cellRect(1, a.col).center().x(), g.origin().y() / 2);
        } else if (what.startsWith(QLatin1String("row:"))) {
            at = QPoint(g.origin().x() / 2, g.cellRect(what.mid(4).toInt(), 1).center().y());
        } else {
            CellAddress a;
            QVERIFY(parseCellAddress(what, &a));
            at = g.cellRect(a.row, a.col).center();
        }
        QTest::mouseClick(c.grid(), Qt::LeftButton, mods, at);
    }
    QTEST(c.book()->selection(), "selection");
    QTEST(cellName(c.book()->row(), c.book()->col()), "active");
}

void TestSheetControl::selChangeOnlyForTheUser()
{
    SheetControl c;
    prepare(c);
    QSignalSpy sel(&c, &SheetControl::SelChange);
    // SelChange is meant for the user's actions. A selection set by a call emits nothing, while an
    // arrow key and a mouse click emit one each.
    c.book()->setSelection(2, 2, 4, 4); // by a call: no event
    QCOMPARE(sel.count(), 0);
    QTest::keyClick(c.grid(), Qt::Key_Down);
    QCOMPARE(sel.count(), 1);
    QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, c.grid()->geometry().cellRect(6, 6).center());
    QCOMPARE(sel.count(), 2);
    // The selection a call made is where Shift-extension starts.
    c.book()->setActiveCell(10, 2);
    QTest::keyClick(c.grid(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(c.book()->selection(), QStringLiteral("B10:C10"));
}

void TestSheetControl::mouseUpEvent()
{
    SheetControl c;
    prepare(c);
    QSignalSpy up(&c, &SheetControl::MouseUp);
    const QPoint at = c.grid()->geometry().cellRect(3, 3).center();
    // MouseUp carries the button first and the modifier mask second. The Shift click reports
    // ButtonLeft with ShiftKeyMask; the right click reports ButtonRight.
    QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::ShiftModifier, at);
    QTest::mouseClick(c.grid(), Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(up.count(), 2);
    QCOMPARE(up.at(0).at(0).toInt(), int(ButtonLeft));
    QCOMPARE(up.at(0).at(1).toInt(), int(ShiftKeyMask));
    QCOMPARE(up.at(1).at(0).toInt(), int(ButtonRight));
}

void TestSheetControl::protectionRefusesTyping()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    b.setSelection(2, 2, 2, 2);
    // Only B2 is selected here, so only B2 is unlocked. A1 stays locked once protection is turned
    // on.
    b.setProtection(false, false); // B2 unlocked
    b.setActiveCell(1, 1);
    b.setEnableProtection(true);
    QSignalSpy error(&c, &SheetControl::Error);
    // The typed key opens no edit. It emits one ErrLocked with a non-empty message, and A1 stays
    // empty.
    QTest::keyClicks(c.grid(), "5");
    QVERIFY(!c.editing());
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(ErrLocked));
    QVERIFY(!error.at(0).at(1).toString().isEmpty());
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    // Delete on a locked cell is refused the same way.
    QTest::keyClick(c.grid(), Qt::Key_Delete);
    QCOMPARE(error.count(), 2);
    // The unlocked cell takes the entry.
    b.setActiveCell(2, 2);
    // The unlocked B2 takes "5" without adding to the two earlier errors.
    QTest::keyClicks(c.grid(), "5");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(b.numberRC(2, 2), 5.0);
    QCOMPARE(error.count(), 2);
    // A bad formula is the book's error too, and the entry stays open to be mended.
    b.setActiveCell(2, 2);
    // "=SUM(" is an incomplete formula. It raises the third error, and the edit stays open instead
    // of closing.
    QTest::keyClicks(c.grid(), "=SUM(");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(error.count(), 3);
    QVERIFY(c.editing());
}

void TestSheetControl::editBar()
{
    SheetControl c;
    // Both switches are set before the control is shown, so the bar and its reference box are
    // visible from the start.
    c.setShowEditBar(true);
    c.setShowEditBarCellRef(true);
    prepare(c);
    Workbook &b = *c.book();
    b.setFormulaRC(2, 2, "=1+2");
    b.setActiveCell(2, 2);
    QVERIFY(c.entryLine()->isVisible());
    QVERIFY(c.cellRefBox()->isVisible());
    QCOMPARE(c.cellRefBox()->text(), QStringLiteral("B2"));
    // The entry line shows B2's formula text, not its value of 3.
    QCOMPARE(c.entryLine()->text(), QStringLiteral("=1+2"));
    // A reference typed into the box selects it.
    c.cellRefBox()->setFocus();
    c.cellRefBox()->selectAll();
    QTest::keyClicks(c.cellRefBox(), "D4:E6");
    QTest::keyClick(c.cellRefBox(), Qt::Key_Return);
    QCOMPARE(b.selection(), QStringLiteral("D4:E6"));
    // After a range is entered, the box shows only its active cell, D4, not the whole range.
    QCOMPARE(c.cellRefBox()->text(), QStringLiteral("D4"));
    // Typing in the entry line edits the active cell.
    c.entryLine()->setFocus();
    QTest::keyClicks(c.entryLine(), "=2*3");
    // The entry line edits the active cell, D4, so =2*3 stores 6 there.
    QTest::keyClick(c.entryLine(), Qt::Key_Return);
    QCOMPARE(b.numberRC(4, 4), 6.0);
    // Without the switches neither shows.
    c.setShowEditBar(false);
    QVERIFY(!c.entryLine()->isVisible());
}

void TestSheetControl::nameBoxClicks_data()
{
    QTest::addColumn<QString>("edited"); // typed into B2 before the click, left open
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("selectedText");
    QTest::addColumn<QString>("typed"); // then Enter
    QTest::addColumn<QString>("selection");
    // A first click selects the whole address "B2"; the range typed over it then becomes the
    // selection.
    QTest::newRow("click selects the address") << QString() << 1 << "B2"
                                               << "D4:E6"
                                               << "D4:E6";
    // A second click leaves no text selected, nothing is typed, and the selection stays B2.
    QTest::newRow("second click places the caret") << QString() << 2 << QString() << QString() << "B2";
    // Clicking the box during an edit of B2 must store the typed 7 in B2 while the box still
    // selects "B2" for replacement.
    QTest::newRow("click while a cell is edited") << "7" << 1 << "B2"
                                                  << "C3"
                                                  << "C3";
}

void TestSheetControl::nameBoxClicks()
{
    QFETCH(QString, edited);
    QFETCH(int, clicks);
    QFETCH(QString, selectedText);
    QFETCH(QString, typed);
    QFETCH(QString, selection);
    SheetControl c;
    c.setShowEditBar(true);
    c.setShowEditBarCellRef(true);
    prepare(c);
    Workbook &b = *c.book();
    b.setActiveCell(2, 2);
    // The typed text opens an edit of B2 that is left open on purpose before the box is clicked.
    if (!edited.isEmpty())
        QTest::keyClicks(c.grid(), edited);
    QLineEdit *box = c.cellRefBox();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), selectedText);
    if (!typed.isEmpty()) {
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(b.selection(), selection);
    if (!edited.isEmpty())
        QCOMPARE(b.textRC(2, 2), edited);
}

void TestSheetControl::arrayFormulaEntry()
{
    SheetControl c;
    c.setShowEditBar(true);
    prepare(c);
    Workbook &b = *c.book();
    // A1:A3 hold 1, 2 and 3. values(col) joins the text of rows 1 to 3 of a column with ';'.
    for (int r = 1; r <= 3; ++r)
        b.setNumberRC(r, 1, r);
    QSignalSpy error(&c, &SheetControl::Error);
    const auto values = [&b](int col) {
        return QStringLiteral("%1;%2;%3").arg(b.textRC(1, col), b.textRC(2, col), b.textRC(3, col));
    };
    // Ctrl+Shift+Enter in the cell: one array over the selection, which stays as it was.
    b.setSelection(1, 3, 3, 3);
    QTest::keyClicks(c.grid(), "=A1:A3*2");
    // Ctrl+Shift+Return enters one array over C1:C3: 1*2, 2*2, 3*2 give 2;4;6. The entry line then
    // shows the formula in braces.
    QTest::keyClick(c.grid(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!c.editing());
    QCOMPARE(b.arrayRanges(1), (std::vector<Range>{Range{1, 3, 3, 3}}));
    QCOMPARE(values(3), QStringLiteral("2;4;6"));
    QCOMPARE(b.selection(), QStringLiteral("C1:C3"));
    QCOMPARE(c.entryLine()->text(), QStringLiteral("{=A1:A3*2}"));
    // Edited without its braces; Enter alone would change one cell of it and is refused.
    b.setActiveCell(2, 3);
    QTest::keyClick(c.grid(), Qt::Key_F2);
    QCOMPARE(c.grid()->editor()->text(), QStringLiteral("=A1:A3*2"));
    QTest::keyClicks(c.grid(), "+1");
    QTest::keyClick(c.grid(), Qt::Key_Return);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(ErrArrayPart));
    QCOMPARE(error.at(0).at(1).toString(), QStringLiteral("You cannot change part of an array."));
    QVERIFY(c.editing());
    // Ctrl+Shift+Enter enters the change over the whole array.
    QTest::keyClick(c.grid(), Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!c.editing());
    QCOMPARE(values(3), QStringLiteral("3;5;7"));
    QCOMPARE(b.entryRC(1, 3), QStringLiteral("{=A1:A3*2+1}"));
    // Delete on one of its cells is refused too.
    QTest::keyClick(c.grid(), Qt::Key_Delete);
    QCOMPARE(error.count(), 2);
    QCOMPARE(values(3), QStringLiteral("3;5;7"));
    // From the entry line, over a new selection.
    b.setSelection(1, 4, 3, 4);
    c.entryLine()->setFocus();
    // The TRANSPOSE reads A1:C1: A1 is 1, the empty B1 gives 0, and C1 is the array's first cell,
    // now 3. That gives 1;0;3 down D1:D3, and the book now holds two arrays.
    QTest::keyClicks(c.entryLine(), "=TRANSPOSE(A1:C1)");
    QTest::keyClick(c.entryLine(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!c.editing());
    QCOMPARE(b.arrayRanges(1).size(), size_t(2));
    QCOMPARE(values(4), QStringLiteral("1;0;3"));
}

void TestSheetControl::repaintedArea_data()
{
    // change picks a case in repaintedArea's switch. whole says whether the repainted area must be
    // the grid's whole rectangle.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("whole");
    QTest::newRow("typing") << 0 << false;
    QTest::newRow("format") << 1 << false;
    QTest::newRow("hide rows") << 2 << true;
    QTest::newRow("page break") << 3 << true;
    QTest::newRow("cut") << 4 << true;
    QTest::newRow("paste") << 5 << false;
    QTest::newRow("undo") << 6 << true;
    QTest::newRow("selection") << 7 << false;
    QTest::newRow("formulas shown") << 8 << true;
}

void TestSheetControl::repaintedArea()
{
    QFETCH(int, change);
    QFETCH(bool, whole);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    // B3 is filled, an undo point is set and B3 is copied first, so the cut, paste and undo cases
    // have something to work on. The active cell is parked at A14, away from C5.
    b.setEntryRC(3, 2, "source");
    b.setUndoPoint();
    b.setActiveCell(3, 2);
    b.editCopy();
    b.setActiveCell(14, 1);
    // processEvents lets pending repaints happen. clearInvalidated then resets the record, so only
    // the change under test is measured.
    QCoreApplication::processEvents();
    SheetGrid *grid = c.grid();
    const SheetGeometry &g = grid->geometry();
    grid->clearInvalidated();
    switch (change) {
    case 0:
        b.setEntryRC(5, 3, "typed");
        break;
    case 1:
        b.setSelection(5, 3, 5, 3);
        // Moving the selection repaints on its own, so the record is cleared again and only the
        // bold format counts. The paste case does the same.
        grid->clearInvalidated();
        b.setFontBold(true);
        break;
    case 2:
        b.setRowHidden(8, 9, true);
        break;
    case 3:
        b.addRowPageBreak(10);
        break;
    case 4:
        b.setActiveCell(3, 2);
        b.editCut();
        break;
    case 5:
        b.setActiveCell(5, 3);
        grid->clearInvalidated();
        b.editPaste();
        break;
    case 6:
        b.undo();
        break;
    case 7:
        b.setActiveCell(5, 3);
        break;
    case 8:
        b.setShowFormulas(true);
        break;
    }
    const QRegion region = grid->invalidatedRegion();
    QVERIFY(!region.isEmpty());
    // Whole-grid cases only need the bounding rectangle to equal the grid. The others check a
    // point inside C5 and one far from it.
    if (whole) {
        QCOMPARE(region.boundingRect(), grid->rect());
        return;
    }
    // The changed cell (row 5, column C) is repainted; row 12 far from it is not.
    QVERIFY(region.contains(g.cellRect(5, 3).center()));
    QVERIFY(!region.contains(g.cellRect(12, 6).center()));
}

void TestSheetControl::redrawSwitchAndLoading()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    QSignalSpy changed(&c, &SheetControl::changed);
    c.grid()->clearInvalidated();
    // With repainting off, the entry and the bold leave nothing invalidated, yet changed still
    // fires once for each of the two changes.
    c.setRepaint(false);
    b.setEntryRC(1, 1, "a");
    b.setFontBold(true);
    QVERIFY(c.grid()->invalidatedRegion().isEmpty());
    QCOMPARE(changed.count(), 2); // windows hear of changes all the same
    // Turning repainting back on invalidates the whole grid at once, catching up on what was
    // skipped.
    c.setRepaint(true);
    QCOMPARE(c.grid()->invalidatedRegion().boundingRect(), c.grid()->rect());
    // While loading, no events either.
    QSignalSpy sel(&c, &SheetControl::SelChange);
    // While loading, even a user's arrow key emits no SelChange; after loading ends, the same key
    // emits one.
    c.setLoading(true);
    QTest::keyClick(c.grid(), Qt::Key_Down);
    QCOMPARE(sel.count(), 0);
    c.setLoading(false);
    QTest::keyClick(c.grid(), Qt::Key_Down);
    QCOMPARE(sel.count(), 1);
    // The blank-sheet reset empties the grid and the book.
    c.setFileName(QString());
    // The test keeps using b after the reset, so it relies on c.book() still being the same
    // Workbook, reset to one empty sheet.
    c.initTable();
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(b.numSheets(), 1);
}

void TestSheetControl::scrollBarSettings()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    b.setShowVScrollBar(ShowOff);
    QVERIFY(!c.verticalScrollBar()->isVisible());
    b.setShowVScrollBar(ShowOn);
    QVERIFY(c.verticalScrollBar()->isVisible());
    // Automatic shows the bar only when the rows do not fit. Lowering maxRow to 10 makes them fit,
    // so the bar hides.
    b.setShowVScrollBar(ShowAutomatic);
    QVERIFY(c.verticalScrollBar()->isVisible()); // 16384 rows do not fit
    b.setMaxRow(10);
    QVERIFY(!c.verticalScrollBar()->isVisible()); // ten rows do
    b.setShowHScrollBar(ShowOff);
    QVERIFY(!c.horizontalScrollBar()->isVisible());
    // Scrolling moves the first row shown.
    b.setMaxRow(kMaxRows);
    // The bar's value is a row number: setting it to 40 puts row 40 at the top.
    c.verticalScrollBar()->setValue(40);
    QCOMPARE(c.grid()->topRow(), 40);
}

void TestSheetControl::viewScaleAndSheets()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    const int width = c.grid()->geometry().colWidth(1);
    b.setViewScale(200);
    // Column widths scale with the view: 200 % doubles them exactly. 10 % must leave at most a
    // ninth of the width, which leaves room for rounding.
    QCOMPARE(c.grid()->geometry().colWidth(1), 2 * width);
    b.setViewScale(10);
    QVERIFY(c.grid()->geometry().colWidth(1) <= width / 9);
    // Sheet tabs follow the book; choosing a tab makes its sheet current.
    b.insertSheets(2, 2);
    QCOMPARE(c.tabBar()->count(), 3);
    b.setSheetName(2, "Second");
    QCOMPARE(c.tabBar()->tabText(1), QStringLiteral("Second"));
    QSignalSpy sel(&c, &SheetControl::SelChange);
    c.tabBar()->setCurrentIndex(2);
    QCOMPARE(b.sheet(), 3);
    QCOMPARE(sel.count(), 1);
}

void TestSheetControl::drawingThroughTheGrid()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    QSignalSpy up(&c, &SheetControl::MouseUp);
    const SheetGeometry &g = c.grid()->geometry();
    // A rectangle drawn in its drawing mode by a drag over the cells.
    b.setMode(ObjRectangle);
    const QPoint from = g.cellRect(3, 3).center(), to = g.cellRect(6, 5).center();
    // The press, move and release drag across C3 to E6 in rectangle mode, creating one object
    // instead of selecting cells.
    QTest::mousePress(c.grid(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(c.grid(), to);
    QTest::mouseRelease(c.grid(), Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(b.objCount(), 1);
    QCOMPARE(up.count(), 1);                       // the window releases its drawing button on it
    QCOMPARE(b.selection(), QStringLiteral("A1")); // the cells were left alone
    // Out of the drawing mode, a click on the object selects it, not cells; Delete removes it.
    b.setMode(0);
    // D4 lies inside the rectangle drawn from C3 to E6, so with mode 0 the click selects the
    // object and the cell selection stays A1.
    QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, g.cellRect(4, 4).center());
    QCOMPARE(b.selectedObjects().size(), 1);
    QCOMPARE(b.selection(), QStringLiteral("A1"));
    QTest::keyClick(c.grid(), Qt::Key_Delete);
    QCOMPARE(b.objCount(), 0);
    // A click on a cell selects it again.
    QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, g.cellRect(8, 2).center());
    QCOMPARE(b.selection(), QStringLiteral("B8"));
}

void TestSheetControl::sizingByHeadingEdges_data()
{
    QTest::addColumn<bool>("rows");
    // band holds the first and last heading of a block selected by a click and a Shift click; it
    // is empty when nothing is selected first.
    QTest::addColumn<QList<int>>("band");  // whole rows or columns selected by their headings first
    QTest::addColumn<int>("index");        // the row or column whose far edge is dragged
    QTest::addColumn<int>("by");           // pixels
    QTest::addColumn<QList<int>>("sized"); // the rows or columns that take the new size
    QTest::addColumn<QList<int>>("kept");  // neighbours that keep theirs

    QTest::newRow("column wider") << false << QList<int>{} << 3 << 35 << QList<int>{3} << QList<int>{2, 4};
    QTest::newRow("column narrower") << false << QList<int>{} << 3 << -20 << QList<int>{3} << QList<int>{2, 4};
    // Columns B to D are selected and C's edge is dragged, so all three take the new width while A
    // and E keep theirs.
    QTest::newRow("selected columns together")
        << false << QList<int>{2, 4} << 3 << 30 << QList<int>{2, 3, 4} << QList<int>{1, 5};
    // The dragged column E lies outside the selected B:C, so only E changes.
    QTest::newRow("column outside the selected ones")
        << false << QList<int>{2, 3} << 5 << 30 << QList<int>{5} << QList<int>{2, 3};
    QTest::newRow("row taller") << true << QList<int>{} << 4 << 12 << QList<int>{4} << QList<int>{3, 5};
    QTest::newRow("selected rows together")
        << true << QList<int>{3, 5} << 4 << 12 << QList<int>{3, 4, 5} << QList<int>{2, 6};
}

void TestSheetControl::sizingByHeadingEdges()
{
    QFETCH(bool, rows);
    QFETCH(QList<int>, band);
    QFETCH(int, index);
    QFETCH(int, by);
    QFETCH(QList<int>, sized);
    QFETCH(QList<int>, kept);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    const SheetGeometry &g = c.grid()->geometry();
    const QPoint o = g.origin();
    // heading(i) is the middle of row or column i inside the heading band, which is where a click
    // selects the whole row or column.
    const auto heading = [&](int i) {
        return rows ? QPoint(o.x() / 2, (g.rowTop(i) + g.rowTop(i + 1)) / 2)
                    : QPoint((g.colLeft(i) + g.colLeft(i + 1)) / 2, o.y() / 2);
    };
    if (!band.isEmpty()) {
        QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, heading(band[0]));
        QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::ShiftModifier, heading(band[1]));
    }
    const QString selection = b.selection();
    const auto size = [&](int i) { return rows ? b.rowHeight(i) : b.colWidth(i); };
    const int before = size(index);
    QList<int> keptBefore;
    for (int i : kept)
        keptBefore << size(i);
    // The far edge in the headings, dragged by `by` pixels.
    const QPoint from = rows ? QPoint(o.x() / 2, g.rowTop(index + 1)) : QPoint(g.colLeft(index + 1), o.y() / 2);
    const QPoint to = from + (rows ? QPoint(0, by) : QPoint(by, 0));
    // The pointer first goes to F10 so that the move onto the edge is a real change of position.
    // The split cursor shows that the edge has taken hold before the press.
    QTest::mouseMove(c.grid(), g.cellRect(10, 6).center());
    QTest::mouseMove(c.grid(), from);
    QCOMPARE(c.grid()->cursor().shape(), rows ? Qt::SplitVCursor : Qt::SplitHCursor);
    QTest::mousePress(c.grid(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(c.grid(), to);
    QTest::mouseRelease(c.grid(), Qt::LeftButton, Qt::NoModifier, to);

    // The drag in pixels becomes base units at the view's scale, rounded half away from zero: at
    // scale 1.0, 35 gives 35.5 and so 35, and -20 gives -20.5, which int truncates to -20.
    const int step = int(by / g.scale() + (by > 0 ? 0.5 : -0.5));
    const int expected = rows ? SheetGeometry::twipsOfBaseHeight(SheetGeometry::baseRowHeight(before) + step)
                              : SheetGeometry::widthOfBaseWidth(SheetGeometry::baseColWidth(before) + step);
    // Each sized row or column must come within 15 of the expected height or within 37 of the
    // expected width, which absorbs the rounding of the conversions.
    for (int i : sized)
        QVERIFY2(std::abs(size(i) - expected) <= (rows ? 15 : 37),
                 qPrintable(QStringLiteral("%1: %2, expected about %3").arg(i).arg(size(i)).arg(expected)));
    for (int k = 0; k < kept.size(); ++k)
        QCOMPARE(size(kept[k]), keptBefore[k]);
    QCOMPARE(b.selection(), selection); // sizing is not selecting
}

void TestSheetControl::readOnlyKeepsObjectsAndSizes_data()
{
    QTest::addColumn<QString>("action");
    // The size row expects 0 refusals because the edge never takes hold: the cursor stays an
    // arrow.
    QTest::addColumn<int>("refusals"); // locked-cell errors the user sees
    QTest::newRow("drawing a rectangle") << "draw" << 1;
    QTest::newRow("moving an object") << "move" << 1;
    QTest::newRow("clicking a check box") << "check" << 1;
    QTest::newRow("deleting an object") << "delete" << 1;
    QTest::newRow("sizing a column") << "size" << 0; // its edge does not take hold
}

// A control shown read-only keeps its drawing objects and the sizes of its rows and columns as it
// keeps its cells: the try is refused as a locked cell is, and the book stays as it was.
void TestSheetControl::readOnlyKeepsObjectsAndSizes()
{
    QFETCH(QString, action);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    const int rect = b.objCreate(ObjRectangle, 3, 3, 5, 6);
    const int box = b.objCreate(ObjCheckBox, 8, 3, 10, 4);
    // shapes() takes a snapshot: the object count, column B's width, the check box's value and
    // each object's corners, walking objFirstID and objNextID until 0. Equal snapshots before and
    // after mean nothing changed.
    const auto shapes = [&] {
        QList<double> out{double(b.objCount()), double(b.colWidth(2)), double(b.objValue(box))};
        for (int id = b.objFirstID(); id; id = b.objNextID(id)) {
            const DrawingObject o = b.object(id);
            out << o.x1 << o.y1 << o.x2 << o.y2;
        }
        return out;
    };
    const QList<double> before = shapes();
    c.setReadOnly(true);
    QVERIFY(c.grid()->objectLayer()->readOnly());
    QSignalSpy error(&c, &SheetControl::Error);
    const SheetGeometry &g = c.grid()->geometry();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(c.grid(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(c.grid(), (from + to) / 2);
        QTest::mouseMove(c.grid(), to);
        QTest::mouseRelease(c.grid(), Qt::LeftButton, Qt::NoModifier, to);
    };
    if (action == QLatin1String("draw")) {
        b.setMode(ModeRectangle);
        drag(g.cellRect(10, 2).center(), g.cellRect(13, 4).center());
    } else if (action == QLatin1String("move")) {
        drag(g.cellRect(4, 4).center(), g.cellRect(9, 6).center());
    } else if (action == QLatin1String("check")) {
        QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, g.cellRect(3, 8).center());
    } else if (action == QLatin1String("delete")) {
        QTest::mouseClick(c.grid(), Qt::LeftButton, Qt::NoModifier, g.cellRect(4, 4).center());
        // Selecting the object is allowed even in read-only mode. Both the Delete key and
        // deleteSelected are refused, so two errors arrive, and one is dropped to match the single
        // expected refusal.
        QCOMPARE(b.selectedObjects(), QList<int>{rect}); // selecting is no change
        QTest::keyClick(c.grid(), Qt::Key_Delete);
        c.grid()->objectLayer()->deleteSelected(); // as the Object menu would
        QCOMPARE(error.count(), 2);
        error.removeFirst();
    } else {
        // The edge between columns B and C in the heading band. Its drag must leave column B's
        // width as it was.
        const QPoint edge(g.colLeft(3), g.origin().y() / 2);
        QTest::mouseMove(c.grid(), edge);
        QCOMPARE(c.grid()->cursor().shape(), Qt::ArrowCursor);
        drag(edge, edge + QPoint(40, 0));
    }
    QTEST(int(error.count()), "refusals");
    // Every refusal that did come must be ErrLocked, the same error a locked cell gives.
    for (const QList<QVariant> &e : std::as_const(error))
        QCOMPARE(e.at(0).toInt(), int(ErrLocked));
    QCOMPARE(shapes(), before);
}

// A comment shows as the cell's tip and a red mark in its corner; a value the file held for a
// formula this program cannot compute says so in its tip.
void TestSheetControl::commentsAndFileValuesShowAsTips()
{
    SheetControl c;
    // The loaded book holds a formula in C3 calling a function this program does not compute,
    // together with the value 84 the file kept for it.
    VtsFile::load(*c.book(), QByteArray(R"({"format": "Quorvin workbook", "version": 1, "sheets": [{"name": "Sheet1",
        "cells": [[3, 3, "f", "ZADDIN(1)*2"]], "keptValues": [[3, 3, "n", 84]]}]})"));
    c.book()->setNoteSRC(1, 2, 2, QStringLiteral("Rent rises in May"), QStringLiteral("Ann"));
    prepare(c);
    const SheetGeometry &g = c.grid()->geometry();
    SheetGrid *grid = c.grid();
    // A note's tip is its author, a colon and a line break, then the note text. A cell with
    // neither a note nor a kept value, and the headings' corner, give an empty tip.
    QCOMPARE(grid->tipAt(g.cellRect(2, 2).center()), QStringLiteral("Ann:\nRent rises in May"));
    QCOMPARE(grid->tipAt(g.cellRect(3, 3).center()),
             QStringLiteral("This value is the one the file holds. This program cannot compute ZADDIN, so it is not "
                            "recalculated."));
    QCOMPARE(grid->tipAt(g.cellRect(1, 1).center()), QString());
    QCOMPARE(grid->tipAt(QPoint(2, 2)), QString()); // the headings' corner
    // C3 shows the kept value 84 rather than a computed one.
    QCOMPARE(c.book()->textRC(3, 3), QStringLiteral("84"));

    const QPoint at = g.cellRect(2, 2).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &help);
    // QTRY_COMPARE keeps polling, because the tooltip may appear only after the event loop runs.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Ann:\nRent rises in May"));

    // The mark: red at the commented cell's upper right corner, none at the others.
    const QImage shot = grid->grab().toImage();
    // reddish() samples one pixel just inside a cell's upper right corner and counts it as red
    // when red is above 150 and green and blue are below 100.
    const auto reddish = [&shot](const QRect &cell) {
        const QColor px = shot.pixelColor(cell.right() - 1, cell.top() + 1);
        return px.red() > 150 && px.green() < 100 && px.blue() < 100;
    };
    QVERIFY(reddish(g.cellRect(2, 2)));
    QVERIFY(!reddish(g.cellRect(3, 3)));
    QVERIFY(!reddish(g.cellRect(1, 2)));
}

void TestSheetControl::frozenPanesKeys_data()
{
    // Rows 1 and 2 and column A frozen; the lower right pane starts at B3.
    QTest::addColumn<QString>("start");
    // In the topLeft column, "B*" means only the scrolling pane's first column is checked, because
    // its first row depends on how far the keys scrolled.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("topLeft"); // the scrolling pane's first cell; "B*": its column only
    const int ctrl = int(Qt::ControlModifier);
    // Forty Down presses take B1 to B41 in the smaller window, which forces the lower pane to
    // scroll.
    QList<int> downs(40, Qt::Key_Down);
    QTest::newRow("down from the frozen rows") << "B1" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "B3"
                                               << "B3";
    QTest::newRow("down far scrolls the lower pane") << "B1" << downs << "B41"
                                                     << "B*";
    QList<int> downUp = downs;
    downUp << QList<int>(40, Qt::Key_Up);
    // Forty Up presses return to B1 in the frozen rows, and the lower pane scrolls back to start
    // at B3.
    QTest::newRow("back up into the frozen rows") << "B1" << downUp << "B1"
                                                  << "B3";
    QTest::newRow("left into the frozen column") << "C30" << QList<int>{Qt::Key_Left, Qt::Key_Left} << "A30"
                                                 << "B*";
    // Ctrl+Home stops at B3, the first cell outside the frozen rows and column, not at A1.
    QTest::newRow("ctrl home goes past the frozen cells") << "H40" << QList<int>{Qt::Key_Home | ctrl} << "B3"
                                                          << "B3";
    QTest::newRow("home") << "H40" << QList<int>{Qt::Key_Home} << "B40"
                          << "B*";
    // Page Up from B40 stops at B3, the first scrolling row, however many times it is pressed.
    QTest::newRow("page up stops at the frozen rows")
        << "B40" << QList<int>{Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp} << "B3"
        << "B3";
}

void TestSheetControl::frozenPanesKeys()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    SheetControl c;
    // A smaller window than prepare() gives, so 40 rows overflow it and the lower pane must
    // scroll.
    c.resize(600, 300);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.grid()->setFocus();
    Workbook &b = *c.book();
    SheetPanes panes;
    panes.frozen = true;
    panes.x = 1;
    panes.y = 2;
    panes.topRow = 3;
    panes.leftCol = 2;
    panes.activePane = 0;
    b.setPanes(panes);
    b.setSelection(start);
    // The start cell is brought into view first, so each row starts from a view that shows it.
    c.grid()->ensureVisible(b.row(), b.col());
    for (int k : keys)
        QTest::keyClick(c.grid(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
    QTEST(cellName(b.row(), b.col()), "active");
    QFETCH(QString, topLeft);
    if (topLeft.endsWith(QLatin1Char('*')))
        QCOMPARE(columnName(c.grid()->leftCol()), topLeft.chopped(1));
    else
        QCOMPARE(cellName(c.grid()->topRow(), c.grid()->leftCol()), topLeft);
    // The active cell is in view, wherever its pane is; the panes are the sheet's still.
    QVERIFY(c.grid()->rect().contains(c.grid()->cellRect(b.row(), b.col()).center()));
    // The keys move only the grid's view; the panes the book holds, topRow 3 included, stay
    // exactly as set.
    QCOMPARE(b.panes(), panes);
}

void TestSheetControl::frozenPanesStayInView()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    for (int r = 1; r <= 60; ++r)
        for (int col = 1; col <= 20; ++col)
            b.setNumberRC(r, col, r * 100 + col);
    b.setNoteSRC(1, 1, 1, QStringLiteral("Heading note"));
    SheetGrid *grid = c.grid();
    // A1's corner is recorded before the panes are set, to show later that frozen cells never
    // move.
    const QPoint corner = grid->cellRect(1, 1).topLeft();
    SheetPanes panes;
    panes.frozen = true;
    panes.x = 1;
    panes.y = 2;
    panes.topRow = 3;
    panes.leftCol = 2;
    b.setPanes(panes);
    // Both bars' minimums are the first scrolling row, 3, and the first scrolling column, 2.
    grid->scrollTo(1, 1); // as far back as the panes let it: just past the frozen cells
    QCOMPARE(cellName(grid->topRow(), grid->leftCol()), QStringLiteral("B3"));
    for (const QScrollBar *bar : c.findChildren<QScrollBar *>())
        QCOMPARE(bar->minimum(), bar->orientation() == Qt::Vertical ? 3 : 2);
    grid->scrollTo(30, 10);
    QCOMPARE(cellName(grid->topRow(), grid->leftCol()), QStringLiteral("J30"));
    // The frozen cells keep their places; the scrolling pane begins right after them.
    QCOMPARE(grid->cellRect(1, 1).topLeft(), corner);
    // The scrolled J30 begins one pixel past the bottom of frozen row 2 and one pixel past the
    // right edge of frozen column A.
    QCOMPARE(grid->cellRect(30, 10).top(), grid->cellRect(2, 1).bottom() + 1);
    QCOMPARE(grid->cellRect(30, 10).left(), grid->cellRect(2, 1).right() + 1);
    QCOMPARE(grid->cellRect(1, 10).top(), corner.y());
    QCOMPARE(grid->cellRect(30, 1).left(), corner.x());
    // The mouse finds the cells of every pane, and the tips theirs.
    const struct {
        int r, c;
    } cells[] = {{1, 1}, {2, 1}, {1, 12}, {35, 1}, {31, 11}};
    for (const auto &cell : cells) {
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->cellRect(cell.r, cell.c).center());
        QCOMPARE(cellName(b.row(), b.col()), cellName(cell.r, cell.c));
    }
    QCOMPARE(grid->tipAt(grid->cellRect(1, 1).center()), QStringLiteral("Heading note"));
    // A drawing object over the frozen cells is found where it shows.
    const int box = b.objCreate(ObjRectangle, 1.3, 1.2, 1.9, 2.8);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      QRect(grid->cellRect(1, 1).topLeft(), grid->cellRect(2, 1).bottomRight()).center());
    QCOMPARE(b.selectedObjects(), QList<int>{box});
    b.objDelete(box);
    // On screen: the frozen cells show their values over the scrolled ones, with a line where
    // they end.
    const QImage shot = grid->grab().toImage();
    const QRect a1 = grid->cellRect(1, 1);
    QCOMPARE(shot.pixelColor(a1.right() - 1, a1.top() + 1).red() > 150, true); // the comment's mark
    const int line = grid->cellRect(2, 1).bottom();
    // The divider is sampled at row 2's bottom line below column L, in the frozen rows. A
    // lightness under 100 means a dark line is drawn there.
    const QColor divider = shot.pixelColor(grid->cellRect(30, 12).center().x(), line);
    QVERIFY2(divider.lightness() < 100, qPrintable(divider.name()));
}

void TestSheetControl::splitPanes()
{
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    SheetGrid *grid = c.grid();
    const QPoint corner = grid->cellRect(1, 1).topLeft();
    SheetPanes panes;
    panes.y = 1500; // twips: 100 pixels at 100 %
    panes.topRow = 10;
    b.setPanes(panes);
    // A split, unlike a freeze, makes no cells fixed. The lower pane starts 100 pixels down at row
    // 10, and the cell origin moves with it.
    QCOMPARE(grid->topRow(), 10);
    QCOMPARE(grid->geometry().origin().y(), corner.y() + 100);
    QCOMPARE(grid->cellRect(10, 1).top(), corner.y() + 100);
    // A split's lower pane scrolls over the whole sheet.
    grid->scrollTo(1, 1);
    QCOMPARE(grid->topRow(), 1);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, corner + QPoint(5, 5));
    QCOMPARE(cellName(b.row(), b.col()), QStringLiteral("A1"));
    // Taking the panes away gives the whole window back to one pane.
    b.setPanes(SheetPanes());
    // Default panes remove the split, so the cell origin is back at A1's old corner.
    QCOMPARE(grid->geometry().origin(), corner);
}

void TestSheetControl::splitPanesScrollOnTheirOwn_data()
{
    // The file's window: split into four; the upper panes from row 5, the left ones from column
    // B, the lower right one from F30, and it has the active cell.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("panes"); // upper panes' first row, left panes' first column, lower right's first cell
    QTest::newRow("as the file left it") << ""
                                         << "5 2 F30";
    // One wheel notch scrolls the upper panes three rows (5 to 8) and the lower pane three rows
    // (30 to 33). One Shift notch moves one column (2 to 3, F to G).
    QTest::newRow("wheel over the upper pane") << "wheel upper"
                                               << "8 2 F30";
    QTest::newRow("wheel over the upper left pane") << "wheel upperleft"
                                                    << "8 2 F30";
    QTest::newRow("wheel over the lower pane") << "wheel lower"
                                               << "5 2 F33";
    QTest::newRow("shift wheel over the left pane") << "hwheel left"
                                                    << "5 3 F30";
    QTest::newRow("shift wheel over the right pane") << "hwheel lower"
                                                     << "5 2 G30";
    QTest::newRow("upper pane's bar") << "bar upper 50"
                                      << "50 2 F30";
    QTest::newRow("left pane's bar") << "bar left 9"
                                     << "5 9 F30";
    QTest::newRow("main vertical bar") << "bar main 70"
                                       << "5 2 F70";
    // "X" marks a value that must differ from the file's, because the pane scrolled to follow the
    // keys.
    QTest::newRow("keys in the upper pane scroll it") << "click upper, down 20"
                                                      << "X 2 F30";
    QTest::newRow("page down in the upper pane") << "click upper, pagedown"
                                                 << "X 2 F30";
    QTest::newRow("keys in the left pane scroll its columns") << "click left, right 12"
                                                              << "5 X F30";
    QTest::newRow("keys in the lower pane scroll it") << "click lower, down 40"
                                                      << "5 2 X";
}

void TestSheetControl::splitPanesScrollOnTheirOwn()
{
    QFETCH(QString, action);
    QFETCH(QString, panes);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    b.read(paneFile("split-scrolled.xls"));
    SheetGrid *grid = c.grid();
    QVERIFY(grid->upperScrolls() && grid->leftScrolls());
    // A point in each pane.
    const QPoint split = grid->paneSplit();
    const QPoint corner = grid->cellRect(grid->upperTopRow(), grid->leftPaneCol()).topLeft();
    // A point in each pane: upper right of the split line, upper left, lower left, and lower right
    // of the split.
    const QMap<QString, QPoint> at{{QStringLiteral("upper"), QPoint(split.x() + 40, corner.y() + 20)},
                                   {QStringLiteral("upperleft"), corner + QPoint(20, 20)},
                                   {QStringLiteral("left"), QPoint(corner.x() + 20, split.y() + 40)},
                                   {QStringLiteral("lower"), split + QPoint(40, 40)}};
    // Each pane shows its own first row and column at its corner.
    QCOMPARE(grid->rowAt(corner.y() + 1), 5);
    QCOMPARE(grid->colAt(corner.x() + 1), 2);
    QCOMPARE(grid->rowAt(split.y() + 1), 30);
    QCOMPARE(grid->colAt(split.x() + 1), 6);
    int fromRow = 0, fromCol = 0;
    // Each step is "verb pane [count]", separated by ", ". A key step repeats its key count times,
    // or once when no count is given.
    for (const QString &step : action.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("wheel") || w[0] == QLatin1String("hwheel")) {
            wheel(grid, at[w[1]], 1, w[0] == QLatin1String("hwheel") ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (w[0] == QLatin1String("bar")) {
            QScrollBar *bar = w[1] == QLatin1String("upper")  ? c.upperScrollBar()
                              : w[1] == QLatin1String("left") ? c.leftScrollBar()
                                                              : c.verticalScrollBar();
            QVERIFY(bar && bar->isVisible());
            bar->setValue(w[2].toInt());
        } else if (w[0] == QLatin1String("click")) {
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at[w[1]]);
            // A click records the cell it made active, so the key steps can be checked as moving
            // on from it.
            fromRow = b.row();
            fromCol = b.col();
        } else {
            const Qt::Key key = w[0] == QLatin1String("down")    ? Qt::Key_Down
                                : w[0] == QLatin1String("right") ? Qt::Key_Right
                                                                 : Qt::Key_PageDown;
            for (int i = 0; i < (w.size() > 1 ? w[1].toInt() : 1); ++i)
                QTest::keyClick(grid, key);
        }
    }
    // "X": that pane moved on to show the active cell, which went on from the clicked one.
    const QStringList want = panes.split(QLatin1Char(' ')), got = panesAt(grid).split(QLatin1Char(' '));
    const QStringList fromFile{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("F30")};
    // Each field either equals the expected value or, for "X", differs from the file's value.
    for (int i = 0; i < 3; ++i) {
        if (want[i] != QLatin1String("X"))
            QCOMPARE(got[i], want[i]);
        else
            QVERIFY2(got[i] != fromFile[i], qPrintable(panesAt(grid)));
    }
    if (fromRow > 0) {
        QVERIFY(b.row() > fromRow || b.col() > fromCol);
        // The active cell shows in the pane the click made active, and a click there finds it.
        const QString active = cellName(b.row(), b.col());
        const QRect cell = grid->cellRect(b.row(), b.col());
        QVERIFY(grid->rect().contains(cell.center()));
        QCOMPARE(grid->rowAt(cell.center().y()), b.row());
        QCOMPARE(grid->colAt(cell.center().x()), b.col());
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(cellName(b.row(), b.col()), active);
    }
    // The bars show where their panes are.
    QCOMPARE(c.upperScrollBar()->value(), grid->upperTopRow());
    QCOMPARE(c.leftScrollBar()->value(), grid->leftPaneCol());
    QCOMPARE(c.verticalScrollBar()->value(), grid->topRow());
    QCOMPARE(c.horizontalScrollBar()->value(), grid->leftCol());
    // The upper bar stands beside the upper panes, the main one beside the lower ones.
    QCOMPARE(c.upperScrollBar()->geometry().bottom() + 1, c.verticalScrollBar()->geometry().top());
    QCOMPARE(c.verticalScrollBar()->geometry().top(), grid->mapTo(&c, split).y());
    QCOMPARE(c.leftScrollBar()->geometry().right() + 1, c.horizontalScrollBar()->geometry().left());
}

void TestSheetControl::frozenFileScrolledPastTheFreeze()
{
    // Rows 1 to 3 and column A frozen; the file left the lower pane at row 40.
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    b.read(paneFile("frozen-scrolled.xls"));
    SheetGrid *grid = c.grid();
    QCOMPARE(cellName(grid->topRow(), grid->leftCol()), QStringLiteral("B40"));
    // Frozen panes get no separate upper or left bars, since only the lower pane scrolls.
    QVERIFY(!c.upperScrollBar() && !c.leftScrollBar());
    const QPoint corner = grid->cellRect(1, 1).topLeft();
    QCOMPARE(grid->rowAt(corner.y() + 1), 1);
    QCOMPARE(grid->rowAt(grid->paneSplit().y() + 1), 40);
    // The rows between the frozen ones and row 40 are reached by the keys, the wheel and the bar.
    b.setActiveCell(40, 2);
    // Thirty-six Up presses take B40 to B4. With rows 1 to 3 frozen, row 4 is the first scrolling
    // row, and the pane follows it there.
    for (int i = 0; i < 36; ++i)
        QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(cellName(b.row(), b.col()), QStringLiteral("B4"));
    QCOMPARE(grid->topRow(), 4);
    QCOMPARE(grid->rowAt(grid->paneSplit().y() + 1), 4);
    grid->scrollTo(40, 2);
    // Twenty notches back from row 40 stop at row 4, not inside the frozen rows, and the bar's
    // minimum is 4 too.
    wheel(grid, grid->paneSplit() + QPoint(30, 30), -20);
    QCOMPARE(grid->topRow(), 4);
    QCOMPARE(c.verticalScrollBar()->minimum(), 4);
    c.verticalScrollBar()->setValue(20);
    QCOMPARE(grid->rowAt(grid->paneSplit().y() + 1), 20);
    // The frozen rows stay where they are, over the sheet's first rows.
    QCOMPARE(grid->rowAt(corner.y() + 1), 1);
    // Scrolling changes only the view: the book still records the file's top row, 40.
    QCOMPARE(b.panes().topRow, 40);
}

void TestSheetControl::panesRepaintWhatChanged_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QString>("action");
    // Each letter names a pane. repainted lists panes whose sample point must be invalidated, and
    // kept lists panes whose point must not be.
    QTest::addColumn<QString>("repainted"); // panes that must be repainted: u(pper) l(eft) c(orner) m(ain)
    QTest::addColumn<QString>("kept");      // panes that must not
    QTest::newRow("frozen: a step of the active cell") << true << "step"
                                                       << "m"
                                                       << "ulc";
    // In a frozen window the left pane scrolls its rows with the main pane, so a far scroll down
    // repaints both.
    QTest::newRow("frozen: a far scroll down") << true << "far down"
                                               << "ml"
                                               << "uc";
    QTest::newRow("frozen: a far scroll right") << true << "far right"
                                                << "mu"
                                                << "lc";
    QTest::newRow("frozen: a typed cell") << true << "type"
                                          << "m"
                                          << "ulc";
    QTest::newRow("split: a step of the active cell") << false << "step"
                                                      << "m"
                                                      << "ulc";
    QTest::newRow("split: a far scroll down") << false << "far down"
                                              << "ml"
                                              << "uc";
    // Scrolling the upper panes of a split repaints the upper and corner panes but not the lower
    // ones.
    QTest::newRow("split: the upper panes scrolled") << false << "upper"
                                                     << "uc"
                                                     << "ml";
    QTest::newRow("split: the left panes scrolled") << false << "left"
                                                    << "lc"
                                                    << "mu";
}

void TestSheetControl::panesRepaintWhatChanged()
{
    QFETCH(bool, frozen);
    QFETCH(QString, action);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    b.read(paneFile(frozen ? "frozen-scrolled.xls" : "split-scrolled.xls"));
    SheetGrid *grid = c.grid();
    // H45 lies in the lower right pane of both files. Once it is in view and painted, it is the
    // main pane's sample point.
    b.setActiveCell(45, 8);
    grid->ensureVisible(45, 8);
    QCoreApplication::processEvents();
    // A point inside each pane, away from the active cell.
    const QPoint corner = grid->cellRect(grid->upperTopRow(), grid->leftPaneCol()).topLeft();
    const QHash<QChar, QPoint> inside{{QLatin1Char('u'), QPoint(grid->width() - 30, corner.y() + 10)},
                                      {QLatin1Char('l'), QPoint(corner.x() + 10, grid->height() - 10)},
                                      {QLatin1Char('c'), corner + QPoint(10, 10)},
                                      {QLatin1Char('m'), grid->cellRect(45, 8).center()}};
    grid->clearInvalidated();
    if (action == QLatin1String("step"))
        QTest::keyClick(grid, Qt::Key_Down);
    else if (action == QLatin1String("far down"))
        grid->scrollTo(grid->topRow() + 200, grid->leftCol());
    else if (action == QLatin1String("far right"))
        grid->scrollTo(grid->topRow(), grid->leftCol() + 100);
    else if (action == QLatin1String("type"))
        b.setEntryRC(45, 8, QStringLiteral("typed"));
    else if (action == QLatin1String("upper"))
        grid->scrollUpperTo(grid->upperTopRow() + 30);
    else
        grid->scrollLeftTo(grid->leftPaneCol() + 9);
    const QRegion region = grid->invalidatedRegion();
    QVERIFY(!region.isEmpty());
    QFETCH(QString, repainted);
    for (const QChar pane : repainted)
        QVERIFY2(region.contains(inside[pane]), qPrintable(QStringLiteral("pane %1 not repainted").arg(pane)));
    QFETCH(QString, kept);
    for (const QChar pane : kept)
        QVERIFY2(!region.contains(inside[pane]), qPrintable(QStringLiteral("pane %1 repainted").arg(pane)));
}

void TestSheetControl::scrollingStepsLeaveNoOutline_data()
{
    // An empty file name leaves the default undivided window.
    QTest::addColumn<QString>("file"); // empty: an undivided window
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("key");
    QTest::newRow("undivided, down") << ""
                                     << "lower" << int(Qt::Key_Down);
    QTest::newRow("undivided, right") << ""
                                      << "lower" << int(Qt::Key_Right);
    QTest::newRow("frozen, down in the lower pane") << "frozen-scrolled.xls"
                                                    << "lower" << int(Qt::Key_Down);
    QTest::newRow("split, down in the lower pane") << "split-scrolled.xls"
                                                   << "lower" << int(Qt::Key_Down);
    QTest::newRow("split, down in the upper pane") << "split-scrolled.xls"
                                                   << "upper" << int(Qt::Key_Down);
    QTest::newRow("split, right in the left pane") << "split-scrolled.xls"
                                                   << "left" << int(Qt::Key_Right);
}

void TestSheetControl::scrollingStepsLeaveNoOutline()
{
    // Steps that scroll a pane each time; then a step across them clears the active cell's
    // outline where the last scroll left it.
    QFETCH(QString, file);
    QFETCH(QString, pane);
    QFETCH(int, key);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    if (!file.isEmpty())
        b.read(paneFile(file.toLatin1().constData()));
    SheetGrid *grid = c.grid();
    const QPoint split = grid->paneSplit();
    const QPoint corner = grid->cellRect(grid->upperTopRow(), grid->leftPaneCol()).topLeft();
    const QPoint at = pane == QLatin1String("upper")  ? QPoint(split.x() + 20, corner.y() + 5)
                      : pane == QLatin1String("left") ? QPoint(corner.x() + 5, split.y() + 20)
                                                      : split + QPoint(20, 20);
    // The click makes a cell in the chosen pane active, so the keys move and scroll that pane.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
    const QString scroll = panesAt(grid);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(grid, Qt::Key(key));
    // Thirty steps must have scrolled some pane, or there would be no outline left behind to
    // clear.
    QVERIFY(panesAt(grid) != scroll);
    QCoreApplication::processEvents();
    // The last step's cell rectangle, taken after painting, is where its outline was drawn.
    const QRect shown = grid->cellRect(b.row(), b.col());
    grid->clearInvalidated();
    // One step at right angles to the scrolling. The invalidated region must still cover all four
    // edges of the old outline, sampled at their midpoints.
    QTest::keyClick(grid, key == Qt::Key_Down ? Qt::Key_Right : Qt::Key_Down);
    const QRegion region = grid->invalidatedRegion();
    // Its four edges.
    for (const QPoint &p : {QPoint(shown.center().x(), shown.top()), QPoint(shown.center().x(), shown.bottom()),
                            QPoint(shown.left(), shown.center().y()), QPoint(shown.right(), shown.center().y())})
        QVERIFY2(region.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestSheetControl::partRepaintedAsTheWhole_data()
{
    // Parts of the grid that a repaint may ask for alone, which must look as they do when the
    // whole grid is painted.
    QTest::addColumn<QString>("part");
    // D3 is the third cell covered by the long text that starts in B3. F8 is the middle of the
    // merged range E7:G9.
    QTest::newRow("cell a text runs into") << "D3";
    QTest::newRow("middle of a merged range") << "F8";
    QTest::newRow("frozen cell") << "A1";
    QTest::newRow("frozen column beside the scrolled rows") << "A9";
    QTest::newRow("below the last row") << "below";
    QTest::newRow("row heading") << "heading";
    QTest::newRow("selected cell") << "C10";
}

void TestSheetControl::partRepaintedAsTheWhole()
{
    QFETCH(QString, part);
    SheetControl c;
    prepare(c);
    Workbook &b = *c.book();
    // With maxRow at 12, the area below row 12 is blank space beyond the sheet.
    b.setMaxRow(12);
    b.setEntryRC(3, 2, QStringLiteral("A text long enough to run on over three cells"));
    b.setEntryRC(7, 5, QStringLiteral("merged"));
    b.setSelection(7, 5, 9, 7);
    CellFormat merged = b.getCellFormat();
    merged.mergeCells = true;
    b.setCellFormat(merged);
    b.setFontBold(true);
    b.setEntryRC(1, 1, QStringLiteral("kept"));
    b.setEntryRC(9, 1, QStringLiteral("side"));
    SheetPanes panes;
    panes.frozen = true;
    panes.x = 1;
    panes.y = 2;
    panes.topRow = 3;
    panes.leftCol = 2;
    b.setPanes(panes);
    // C10:D11 is selected, so C10 shows the selection highlight.
    b.setSelection(10, 3, 11, 4);
    SheetGrid *grid = c.grid();
    QRect rect;
    if (part == QLatin1String("below")) {
        rect = QRect(grid->cellRect(12, 3).bottomLeft() + QPoint(0, 5), QSize(40, 30));
    } else if (part == QLatin1String("heading")) {
        const QRect row = grid->cellRect(5, 2);
        // A strip from the grid's left edge at row 5's height, inside the row heading.
        rect = QRect(0, row.top(), grid->paneSplit().x() / 2, row.height());
    } else {
        CellAddress a;
        QVERIFY(parseCellAddress(part, &a));
        rect = grid->cellRect(a.row, a.col).adjusted(-2, -2, 2, 2);
    }
    // The whole grid is rendered once as the reference.
    QImage whole(grid->size(), QImage::Format_ARGB32_Premultiplied);
    grid->render(&whole);
    QImage piece(grid->size(), QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::magenta);
    // The piece image starts magenta and only the region is rendered into it, at the same offset.
    // Any pixel of the part that paints differently, or not at all, differs from the whole image.
    grid->render(&piece, rect.topLeft(), QRegion(rect));
    int differ = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            differ += whole.pixel(x, y) != piece.pixel(x, y);
    QCOMPARE(differ, 0);
}

QTEST_MAIN(TestSheetControl)
#include "tst_sheetcontrol.moc"
