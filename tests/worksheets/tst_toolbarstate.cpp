// The formatting toolbar in step with the selection, and the font, size and zoom boxes carried
// back to the grid; the selection's size in cells, rows and columns.
#include "common/scripted_prompter.h"
#include "toolbars_fixture.h"
#include "worksheets/toolbarstate.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>

using worksheets::ToolbarState;

namespace {
// Index 5 of this list is "25%", which zoomAppliedTwiceAsksOnce picks by position.
const QStringList kZoom{"200%", "150%", "100%", "75%", "50%", "25%", "10%"};
// Positions 0, 1 and 2 are the indices that fontAndSizeBoxes expects the font box to report.
const QStringList kFonts{"Arial", "Courier New", "Times New Roman"};
const QString kZoomMessage = QStringLiteral("The number must be between 10% and 400%.");
} // namespace

class TestToolbarState : public QObject {
    Q_OBJECT
private slots:
    void formatsChangedElsewhereShow();
    void standInFontsKeepTheirNames();
    void buttonsFollowTheSelection_data();
    void buttonsFollowTheSelection();
    void fontAndSizeBoxes_data();
    void fontAndSizeBoxes();
    void choosingFontAndSize();
    void anotherSheetShowsItsOwnFont();
    void zoomBox_data();
    void zoomBox();
    void zoomAppliedTwiceAsksOnce();
    void selectedCount_data();
    void selectedCount();
    void leadingNumber_data();
    void leadingNumber();
};

void TestToolbarState::buttonsFollowTheSelection_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("styles"); // b i u m(erge)
    QTest::addColumn<QString>("pressed");
    // Each row sets an alignment and a set of style letters, and lists the toolbar buttons
    // expected to be pressed, in toolbar order, joined by spaces.
    QTest::newRow("general, plain") << int(sheet::AlignGeneral) << ""
                                    << "";
    // Fill alignment presses none of the left, centre and right buttons, so the pressed list is
    // empty.
    QTest::newRow("fill counts as none of the three") << int(sheet::AlignFill) << ""
                                                      << "";
    QTest::newRow("left bold italic") << int(sheet::AlignLeft) << "bi"
                                      << "bold italic ljust";
    QTest::newRow("centre underlined") << int(sheet::AlignCenter) << "u"
                                       << "underline center";
    QTest::newRow("right") << int(sheet::AlignRight) << ""
                           << "rjust";
    // Merged cells press the merge button alongside the centre button.
    QTest::newRow("merged") << int(sheet::AlignCenter) << "m"
                            << "center merge";
}

void TestToolbarState::buttonsFollowTheSelection()
{
    QFETCH(int, align);
    QFETCH(QString, styles);
    ToolbarsFixture f;
    // A first selection with every style, so the refresh must release what the next one lacks.
    f.book->setSelection(5, 5, 5, 5);
    f.book->setFontBold(true);
    f.book->setFontItalic(true);
    f.book->setFontUnderline(true);
    f.book->setHAlign(sheet::AlignRight);
    emit f.sht->SelChange();
    // This check proves that every button starts pressed, so a button that is still down after the
    // second refresh would show up as an extra word in the comparison.
    QCOMPARE(f.pressed(f.bars->Toolbar2).join(QLatin1Char(' ')), QStringLiteral("bold italic underline rjust"));

    f.book->setSelection(1, 1, 1, 2);
    f.book->setHAlign(align);
    f.book->setFontBold(styles.contains('b'));
    f.book->setFontItalic(styles.contains('i'));
    f.book->setFontUnderline(styles.contains('u'));
    if (styles.contains('m')) {
        sheet::CellFormat m = f.book->getCellFormat();
        m.mergeCells = true;
        f.book->setCellFormat(m);
    }
    emit f.sht->SelChange();
    QTEST(f.pressed(f.bars->Toolbar2).join(QLatin1Char(' ')), "pressed");
}

void TestToolbarState::formatsChangedElsewhereShow()
{
    // A dialog or the painter changes the selection's format without moving it: the buttons follow.
    ToolbarsFixture f;
    f.book->setSelection(2, 2, 2, 2);
    emit f.sht->SelChange();
    QVERIFY(!f.pressed(f.bars->Toolbar2).contains(QStringLiteral("bold")));
    f.book->setFontBold(true);
    // No SelChange is emitted here. QTRY_VERIFY spins the event loop until bold shows as pressed
    // or the wait times out, so the refresh can arrive from a later event.
    QTRY_VERIFY(f.pressed(f.bars->Toolbar2).contains(QStringLiteral("bold")));
}

void TestToolbarState::standInFontsKeepTheirNames()
{
    // Cells carry the fonts of the system the workbooks were written on; where this one draws them
    // with a metric-compatible stand-in, the font box still names them.
    const QStringList families = QFontDatabase::families();
    // The check only means something where Liberation Sans can stand in for Arial, so it is
    // skipped elsewhere.
    if (!families.contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive))
        QSKIP("Liberation Sans is not installed");
    const QStringList fonts = worksheets::ToolbarState::screenFonts();
    QVERIFY(fonts.contains(QStringLiteral("Arial"), Qt::CaseInsensitive));
    QCOMPARE(
        fonts.filter(QRegularExpression(QStringLiteral("^arial$"), QRegularExpression::CaseInsensitiveOption)).size(),
        1);
    ToolbarsFixture f;
    f.bars->state()->fillBoxes(kZoom);
    f.book->setFontName(QStringLiteral("Arial"));
    f.book->setFontSize(10);
    f.bars->state()->UpdateCBOFontAndSize();
    QCOMPARE(f.bars->cboFont->currentText().toLower(), QStringLiteral("arial"));
    QCOMPARE(f.bars->cboFontSize->currentText(), QStringLiteral("10"));
}

void TestToolbarState::fontAndSizeBoxes_data()
{
    QTest::addColumn<QString>("font");
    // Sizes are divided by 20 before they are set, so 210 becomes 10.5 points and shows as "10.5".
    QTest::addColumn<int>("size"); // twentieths of a point
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sizeText");
    // "arial" still selects "Arial" at index 0, so the font match ignores case.
    QTest::newRow("other case") << "arial" << 200 << 0 << "10";
    QTest::newRow("half point") << "Courier New" << 210 << 1 << "10.5";
    QTest::newRow("12") << "Times New Roman" << 240 << 2 << "12";
    // An unknown font leaves the font box with index -1 and the size box with empty text, even
    // though the size is 12.
    QTest::newRow("not a screen font") << "Nowhere Sans" << 240 << -1 << "";
}

void TestToolbarState::fontAndSizeBoxes()
{
    QFETCH(QString, font);
    QFETCH(int, size);
    ToolbarsFixture f;
    f.bars->state()->fillBoxes(kZoom, kFonts);
    f.book->setFontName(font);
    f.book->setFontSize(size / 20.0);
    f.bars->state()->UpdateCBOFontAndSize();
    QTEST(f.bars->cboFont->currentIndex(), "index");
    QTEST(f.bars->cboFontSize->currentText(), "sizeText");
}

void TestToolbarState::choosingFontAndSize()
{
    ToolbarsFixture f;
    f.bars->state()->fillBoxes(kZoom, kFonts);
    f.book->setSelection(1, 1, 2, 2);
    f.bars->cboFont->setCurrentIndex(1);
    emit f.bars->cboFont->activated(1);
    // The selection covers rows and columns 1 to 2, so row 2, column 2 is its far corner.
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontName, QStringLiteral("Courier New"));
    // Typing a size applies nothing; choosing an entry does.
    f.bars->cboFontSize->setEditText(QStringLiteral("13"));
    // 200 twentieths is the 10-point size the cell had before the typed 13.
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontSize, 200);
    f.bars->cboFontSize->setCurrentIndex(2);
    emit f.bars->cboFontSize->activated(2);
    // Entry 2 of the size box applies 240 twentieths, that is 12 points.
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontSize, 240);
    // A locked selection refuses the font quietly.
    f.book->setEnableProtection(true);
    ScriptedPrompter p;
    f.bars->cboFont->setCurrentIndex(2);
    emit f.bars->cboFont->activated(2);
    // No prompt is scripted, so the refusal must raise none, and the cell keeps Courier New
    // instead of the Times New Roman at index 2.
    QVERIFY_PROMPTS(p);
    QCOMPARE(f.book->cellFormatSRC(1, 2, 2).fontName, QStringLiteral("Courier New"));
}

// Bringing another sheet forward shows that sheet's font, not the last one's.
void TestToolbarState::anotherSheetShowsItsOwnFont()
{
    ToolbarsFixture f;
    f.bars->state()->fillBoxes(kZoom, kFonts);
    f.book->insertSheets(2, 1);
    f.book->setFontName(QStringLiteral("Courier New"));
    f.bars->state()->UpdateCBOFontAndSize();
    QCOMPARE(f.bars->cboFont->currentText(), QStringLiteral("Courier New"));
    f.book->setSheet(2);
    // Only the sheet changes here; the box refreshes without UpdateCBOFontAndSize being called
    // again.
    QVERIFY(f.bars->cboFont->currentText() != QLatin1String("Courier New"));
}

void TestToolbarState::zoomBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("message");
    // A typed zoom is accepted with or without a percent sign or leading blanks, and is shown back
    // with a percent sign.
    QTest::newRow("150") << "150" << 150 << "150%" << false;
    QTest::newRow("150%") << "150%" << 150 << "150%" << false;
    QTest::newRow("blank first") << "  150%" << 150 << "150%" << false;
    QTest::newRow("10") << "10" << 10 << "10%" << false;
    QTest::newRow("400") << "400" << 400 << "400%" << false;
    // Halves round to even: 75.5 becomes 76 and 72.5 becomes 72.
    QTest::newRow("75.5 rounds up") << "75.5" << 76 << "76%" << false;
    QTest::newRow("72.5 rounds to even") << "72.5" << 72 << "72%" << false;
    // Empty text goes back to 100% without a message, while any value outside 10 to 400, including
    // one too big for an integer, and any non-number also reset to 100 but show the message.
    QTest::newRow("empty resets quietly") << "" << 100 << "100%" << false;
    QTest::newRow("9") << "9" << 100 << "100%" << true;
    QTest::newRow("401") << "401" << 100 << "100%" << true;
    QTest::newRow("0") << "0" << 100 << "100%" << true;
    QTest::newRow("-50") << "-50" << 100 << "100%" << true;
    QTest::newRow("99999") << "99999" << 100 << "100%" << true;
    QTest::newRow("huge") << "99999999999999999999" << 100 << "100%" << true;
    QTest::newRow("a word") << "big" << 100 << "100%" << true;
}

void TestToolbarState::zoomBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, message);
    ToolbarsFixture f;
    f.bars->state()->fillBoxes(kZoom, kFonts);
    ScriptedPrompter p;
    if (message)
        p.expect(rt::appTitle(), kZoomMessage);
    f.bars->cboZoom->setEditText(typed);
    // 13 is the Enter key code, which applies the typed text just as pressing Return does.
    f.bars->state()->cboZoom_KeyPress(13);
    QVERIFY_PROMPTS(p);
    QTEST(f.book->viewScale(), "scale");
    QTEST(f.bars->cboZoom->currentText(), "shown");
}

void TestToolbarState::zoomAppliedTwiceAsksOnce()
{
    ToolbarsFixture f;
    f.show();
    f.bars->state()->fillBoxes(kZoom, kFonts);
    ScriptedPrompter p;
    p.expect(rt::appTitle(), kZoomMessage);
    f.bars->cboZoom->setFocus();
    f.bars->cboZoom->setEditText(QStringLiteral("500"));
    QTest::keyClick(f.bars->cboZoom->lineEdit(), Qt::Key_Return);
    // The grid has the focus now; the box has been left, which applies its text again.
    QVERIFY(f.sht->grid()->hasFocus());
    // Leaving the box applies the refused 500 a second time, but only one message is scripted, so
    // a second prompt would fail the check.
    f.bars->state()->cboZoom_LostFocus();
    QVERIFY_PROMPTS(p);
    QCOMPARE(f.book->viewScale(), 100);
    // Choosing from the list applies at once.
    f.bars->cboZoom->setCurrentIndex(5);
    // An activated entry applies without Enter; entry 5 is "25%".
    emit f.bars->cboZoom->activated(5);
    QCOMPARE(f.book->viewScale(), 25);
    QCOMPARE(f.bars->cboZoom->currentText(), QStringLiteral("25%"));
}

void TestToolbarState::selectedCount_data()
{
    QTest::addColumn<int>("countType");
    QTest::addColumn<double>("count");
    QTest::newRow("cells") << 0 << 7.0;
    QTest::newRow("rows") << 1 << 4.0;
    QTest::newRow("columns") << 2 << 3.0;
    QTest::newRow("bad type") << 5 << -1.0;
}

void TestToolbarState::selectedCount()
{
    QFETCH(int, countType);
    ToolbarsFixture f;
    // The selection is A1:B3 (6 cells) plus one cell at row 5, column 4, giving 7 cells, 4 rows (1
    // to 3 and 5) and 3 columns (A, B and column 4).
    f.book->setSelection(QStringLiteral("A1:B3"));
    f.book->addSelection(5, 4, 5, 4);
    ScriptedPrompter p;
    // A bad countType returns -1 and shows this error message.
    if (countType == 5)
        p.expect(rt::appTitle(), QStringLiteral("Error:  bad value of countType (5) passed to selectedCount()."));
    QTEST(f.bars->state()->selectedCount(qint16(countType)), "count");
    QVERIFY_PROMPTS(p);
}

void TestToolbarState::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("percent after") << "150%" << 150;
    // The number is rounded half to even, so 10.5 becomes 10 and 11.5 becomes 12.
    QTest::newRow("half to even down") << "10.5" << 10;
    QTest::newRow("half to even up") << "11.5" << 12;
    // Digits must come first: "pt 12" and a lone point give 0.
    QTest::newRow("no number") << "pt 12" << 0;
    QTest::newRow("just a point") << "." << 0;
    // Exponents are not read, so "1e2" stops after the 1.
    QTest::newRow("no exponent") << "1e2" << 1;
}

void TestToolbarState::leadingNumber()
{
    QFETCH(QString, text);
    QTEST(ToolbarState::leadingWholeNumber(text), "number");
}

// The full main is used because the toolbar boxes are widgets and zoomAppliedTwiceAsksOnce shows a
// window and checks keyboard focus.
QTEST_MAIN(TestToolbarState)
#include "tst_toolbarstate.moc"
