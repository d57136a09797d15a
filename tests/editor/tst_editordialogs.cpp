// The document window's own dialogs driven as a user drives them: paragraph frames, zoom, page
// setup and indents (modeless, one for the program, following the active document window and
// disabled when it closes), insert table and header and footer (modal, through the modal seam).
#include "common/scripted_prompter.h"
#include "core/margins.h"
#include "editor/dialogs/frmeditframes.h"
#include "editor/dialogs/frmeditindents.h"
#include "editor/dialogs/frmeditorzoom.h"
#include "editor/dialogs/frmeditpagesetup.h"
#include "editor/dialogs/frmformatheader.h"
#include "editor/dialogs/frmtabledlg.h"
#include "editor_fixture.h"
#include "platform/text/textdocument.h"
#include "platform/textview/textruler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Opens one or more document windows through EditorFixture and sets the text control's frame,
// zoom, page and indent values directly. It then drives the editor dialogs by clicking buttons,
// typing into boxes and pressing keys, and checks what the control holds afterwards. The modeless
// dialogs are reached with showFor(window) and instance(), and each EditorDialog carries the Tag
// and target() of the window it serves; cleanup deletes them after every test. The modal ones run
// through run(window), with a guards::ModalHook that fills the dialog, closes it and returns its
// result. kZoomMessage is the refusal the zoom dialog shows for values outside 20 to 255 percent.
const QString kZoomMessage = QStringLiteral("You must enter a value between 20 and 255 percent.");

} // namespace

class TestEditorDialogs : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void framesShowTheParagraph();
    void framesWriteWhatWasClicked_data();
    void framesWriteWhatWasClicked();
    void framesPointBoxes_data();
    void framesPointBoxes();
    void zoomPresetsAndTyping_data();
    void zoomPresetsAndTyping();
    void zoomArrowsAndKeys();
    void pageSetupAppliesAndStores();
    void pageSetupRefusals_data();
    void pageSetupRefusals();
    void pageSetupUnitsAndBottomMinimum();
    void indentsShowAndWrite_data();
    void indentsShowAndWrite();
    void indentsKeys();
    void tableSizes_data();
    void tableSizes();
    void headerFooterFlags_data();
    void headerFooterFlags();
    void modelessDialogsFollowTheActiveWindow_data();
    void modelessDialogsFollowTheActiveWindow();
};

// Runs after each test function and deletes every top-level EditorDialog, so the next test meets
// no dialog left over. QPointer guards the list: if deleting one dialog also deletes another, that
// entry turns null and deleting null does nothing.
void TestEditorDialogs::cleanup()
{
    QList<QPointer<QWidget>> dialogs;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<editor::EditorDialog *>(w))
            dialogs << w;
    qDeleteAll(dialogs);
}

void TestEditorDialogs::framesShowTheParagraph()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("framed"));
    QVERIFY(w);
    wp::TextControl *c = w->TextControl1;
    // Left and bottom single lines, 30 twips wide (1.5 pt at 20 twips a point), with no distance
    // to the text.
    c->setFrameStyle(wp::FrameLeft | wp::FrameBottom | wp::FrameSingle);
    c->setFrameLineWidth(30);
    c->setFrameDistance(0);
    frmEditFrames::showFor(w);
    frmEditFrames *d = frmEditFrames::instance();
    QVERIFY(d);
    // The dialog's Tag matches that of the window it was shown for.
    QCOMPARE(d->Tag(), w->Tag());
    QVERIFY(d->chkLeft->isChecked() && d->chkBottom->isChecked());
    QVERIFY(!d->chkTop->isChecked() && !d->chkRight->isChecked() && !d->chkTab->isChecked());
    QVERIFY(!d->chkDouble->isChecked() && !d->chkConnect->isChecked());
    QCOMPARE(d->cboLineWidth->currentText(), QStringLiteral("1.5 pt"));
    QCOMPARE(d->cboTextDistance->currentText(), QStringLiteral("0 pt"));
    d->Form_Activate(); // coming back to the dialog fills the lists afresh, each entry once
    // The counts stay at 12 and 13 only if the refill does not add to the entries already there.
    QCOMPARE(d->cboLineWidth->count(), 12);
    QCOMPARE(d->cboTextDistance->count(), 13);
}

void TestEditorDialogs::framesWriteWhatWasClicked_data()
{
    // Columns: the starting frame style, the box clicked (empty for none), the composedStyle value
    // expected before OK, and the low byte of the frame style afterwards.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("after");
    const int lb = wp::FrameLeft | wp::FrameBottom | wp::FrameSingle;
    // With no click, composedStyle is 0 and the control keeps its style.
    QTest::newRow("untouched writes 0") << lb << "" << 0 << lb;
    QTest::newRow("tick Top") << lb << "chkTop" << 4 << (lb | wp::FrameTop);
    QTest::newRow("untick Left") << lb << "chkLeft" << 256 << (wp::FrameBottom | wp::FrameSingle);
    QTest::newRow("untick Double") << (wp::FrameTop | wp::FrameDouble) << "chkDouble" << 32
                                   << (wp::FrameTop | wp::FrameSingle);
}

void TestEditorDialogs::framesWriteWhatWasClicked()
{
    QFETCH(int, start);
    QFETCH(QString, click);
    QFETCH(int, request);
    QFETCH(int, after);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("framed"));
    wp::TextControl *c = w->TextControl1;
    c->setFrameStyle(start);
    c->setFrameLineWidth(30);
    frmEditFrames::showFor(w);
    frmEditFrames *d = frmEditFrames::instance();
    // boxes and names are parallel, so a row's box name picks its check box.
    const QList<QCheckBox *> boxes{d->chkLeft, d->chkTop, d->chkRight, d->chkBottom, d->chkTab, d->chkDouble};
    const QStringList names{"chkLeft", "chkTop", "chkRight", "chkBottom", "chkTab", "chkDouble"};
    if (!click.isEmpty())
        boxes[names.indexOf(click)]->click();
    // The request is read before OK is clicked.
    QCOMPARE(d->composedStyle(), request);
    d->cmdOK->click();
    QVERIFY(!d->isVisible());
    // Only the low byte of frameStyle is compared with the row's value.
    QCOMPARE(c->frameStyle() & 0xff, after);
    QCOMPARE(c->frameLineWidth(), 40); // 1.5 pt goes to the even 2 pt
}

void TestEditorDialogs::framesPointBoxes_data()
{
    // The width and distance are typed into the combo boxes' edit fields; the expected values are
    // twips at 20 a point.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("distanceTwips");
    // Width is held between 1 pt (20 twips) and 12 pt (240), and distance at 0 or more. Text with
    // no number reads as 0, which for the width then rises to 1 pt.
    QTest::newRow("0.5 becomes 1 pt") << "0.5"
                                      << "3 pt" << 20 << 60;
    QTest::newRow("20 becomes 12 pt") << "20"
                                      << "12" << 240 << 240;
    QTest::newRow("negative distance becomes 0") << "2 pt"
                                                 << "-3" << 40 << 0;
    QTest::newRow("no number counts as 0") << "wide"
                                           << "far" << 20 << 0;
}

void TestEditorDialogs::framesPointBoxes()
{
    QFETCH(QString, width);
    QFETCH(QString, distance);
    QFETCH(int, widthTwips);
    QFETCH(int, distanceTwips);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("framed"));
    w->TextControl1->setFrameStyle(wp::FrameLeft | wp::FrameSingle);
    frmEditFrames::showFor(w);
    frmEditFrames *d = frmEditFrames::instance();
    d->cboLineWidth->setEditText(width);
    d->cboTextDistance->setEditText(distance);
    d->cmdOK->click();
    QCOMPARE(w->TextControl1->frameLineWidth(), widthTwips);
    QCOMPARE(w->TextControl1->frameDistance(), distanceTwips);
}

void TestEditorDialogs::zoomPresetsAndTyping_data()
{
    // preset indexes opt; zoom is the control's value afterwards; refused means the message is
    // expected and the dialog stays open.
    QTest::addColumn<int>("preset"); // -1: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");  // OK (else Cancel)
    QTest::addColumn<int>("zoom"); // afterwards
    QTest::addColumn<bool>("refused");
    // opt[2] gives 50 and opt[6] gives 400. opt[5] followed by Cancel keeps 75.
    QTest::newRow("50% and OK") << 2 << "" << true << 50 << false;
    QTest::newRow("200% and Cancel") << 5 << "" << false << 75 << false;
    QTest::newRow("400% sets 400") << 6 << "" << true << 400 << false;
    QTest::newRow("20") << -1 << "20" << true << 20 << false;
    QTest::newRow("255") << -1 << "255" << true << 255 << false;
    QTest::newRow("19 refused") << -1 << "19" << true << 75 << true;
    QTest::newRow("256 refused") << -1 << "256" << true << 75 << true;
    // Typed values must lie within 20 to 255, even though the 400 preset is accepted.
    QTest::newRow("400 typed is refused") << -1 << "400" << true << 75 << true;
    QTest::newRow("empty refused") << -1 << "" << true << 75 << true;
}

void TestEditorDialogs::zoomPresetsAndTyping()
{
    QFETCH(int, preset);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(int, zoom);
    QFETCH(bool, refused);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("zoom"));
    // 75 is the zoom that every cancelled or refused row expects to keep.
    w->TextControl1->setViewZoom(75);
    frmEditorZoom::showFor(w);
    frmEditorZoom *d = frmEditorZoom::instance();
    QVERIFY(d->isVisible());
    QCOMPARE(d->Text1->text(), QStringLiteral("75"));
    if (preset >= 0)
        d->opt[preset]->click();
    else
        d->Text1->setText(typed);
    // Created before the click so it sees any message; when refused is false it expects none.
    ScriptedPrompter p;
    if (refused)
        p.expect(rt::appTitle(), kZoomMessage);
    (ok ? d->cmdOK : d->cmdCancel)->click();
    QVERIFY_PROMPTS(p);
    QCOMPARE(w->TextControl1->viewZoom(), zoom);
    QCOMPARE(d->isVisible(), refused); // a refusal keeps it open
}

void TestEditorDialogs::zoomArrowsAndKeys()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("zoom"));
    // 400 is beyond the typed range, yet the dialog shows it with opt[6] checked.
    w->TextControl1->setViewZoom(400);
    frmEditorZoom::showFor(w);
    frmEditorZoom *d = frmEditorZoom::instance();
    QCOMPARE(d->Text1->text(), QStringLiteral("400"));
    QVERIFY(d->opt[6]->isChecked());
    // Each step sets the box, clicks an arrow and checks the text: the arrows stop at 255 and 20,
    // an empty box steps down to 20 and up to 1, and 99 steps up to 100.
    const struct {
        QString start;
        QPushButton *arrow;
        QString result;
    } steps[] = {{"255", d->spinUp, "255"},
                 {"20", d->spinDown, "20"},
                 {"", d->spinDown, "20"},
                 {"", d->spinUp, "1"},
                 {"99", d->spinUp, "100"}};
    for (const auto &s : steps) {
        d->Text1->setText(s.start);
        s.arrow->click();
        QCOMPARE(d->Text1->text(), s.result);
    }
    // Digits only: letters, Backspace and Enter leave the box as it was.
    d->Text1->setText(QStringLiteral("12"));
    d->Text1->setCursorPosition(2);
    QTest::keyClick(d->Text1, Qt::Key_A);
    QTest::keyClick(d->Text1, Qt::Key_Backspace);
    QTest::keyClick(d->Text1, Qt::Key_Return);
    // Only the 5 gets in, after the caret at the end of "12".
    QTest::keyClick(d->Text1, Qt::Key_5);
    QCOMPARE(d->Text1->text(), QStringLiteral("125"));
    // Leaving the box with 300 says so once and keeps 300.
    d->show();
    d->Text1->setText(QStringLiteral("300"));
    {
        ScriptedPrompter p;
        p.expect(rt::appTitle(), kZoomMessage);
        // The focus-loss handler is called directly. 300 is above 255, so one message comes, yet
        // the text is not set back.
        d->Text1_LostFocus();
        QVERIFY_PROMPTS(p);
    }
    QCOMPARE(d->Text1->text(), QStringLiteral("300"));
}

void TestEditorDialogs::pageSetupAppliesAndStores()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("setup.rtf"), QStringLiteral("page"));
    wp::TextControl *c = w->TextControl1;
    // With the ruler in inches, the dialog opens with its inch option checked.
    c->ruler()->setMeasurementUnit(wp::TextRuler::Inches);
    frmEditPageSetup::showFor(w);
    frmEditPageSetup *d = frmEditPageSetup::instance();
    QVERIFY(d->optMeasurement[frmEditPageSetup::Inches]->isChecked());
    // The boxes in order are width, height, then the left, top, right and bottom margins, the same
    // order page() returns.
    const QStringList typed{"8.5", "11", "1", "0.75", "1", "0.75"};
    for (int i = 0; i < 6; ++i)
        d->txtVal[i]->setText(typed[i]);
    QVERIFY(d->cmdOK->isEnabled());
    d->cmdOK->click();
    QVERIFY(!d->isVisible());
    // At 1440 twips an inch: 8.5 in is 12240, 11 in is 15840, 1 in is 1440 and 0.75 in is 1080.
    const QList<int> expected{12240, 15840, 1440, 1080, 1440, 1080};
    auto page = [c] {
        return QList<int>{c->pageWidth(),     c->pageHeight(),      c->pageMarginLeft(),
                          c->pageMarginTop(), c->pageMarginRight(), c->pageMarginBottom()};
    };
    QCOMPARE(page(), expected);
    // Stored in the file's margin record: a later load applies them again.
    c->setPageMarginLeft(100);
    c->setPageWidth(20000);
    core::loadMargins(w->slot());
    QCOMPARE(page(), expected);
    // Cancel after typing changes nothing.
    frmEditPageSetup::showFor(w);
    d = frmEditPageSetup::instance();
    // Box 2, the left margin, is changed to 2 before Cancel.
    d->txtVal[2]->setText(QStringLiteral("2"));
    d->cmdCancel->click();
    QCOMPARE(page(), expected);
}

void TestEditorDialogs::pageSetupRefusals_data()
{
    // box indexes txtVal; ok is whether OK is enabled after typing.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The page is 8.5 × 11 inches with 1-inch margins left and right.
    QTest::newRow("margins leave exactly 1 cm") << 2 << QString::number((12240 - 1440 - 567) / 1440.0, 'f', 6) << true;
    // 566 instead of 567 leaves less than 1 cm, so OK is disabled.
    QTest::newRow("one twip more") << 2 << QString::number((12240 - 1440 - 566) / 1440.0, 'f', 6) << false;
    // 0.3 in is 432 twips, under the 567 twips of 1 cm.
    QTest::newRow("width below 1 cm") << 0 << "0.3" << false;
    // 23 in is 33120 twips, beyond 32767.
    QTest::newRow("width beyond 32767 twips") << 0 << "23" << false;
    QTest::newRow("negative") << 3 << "-1" << false;
    QTest::newRow("not a number") << 1 << "tall" << false;
    // Letters after the number refuse the whole box.
    QTest::newRow("trailing letters") << 1 << "11 in" << false;
    QTest::newRow("accepted") << 1 << "14" << true;
}

void TestEditorDialogs::pageSetupRefusals()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("setup.rtf"), QStringLiteral("page"));
    wp::TextControl *c = w->TextControl1;
    c->ruler()->setMeasurementUnit(wp::TextRuler::Inches);
    c->setPageWidth(12240);
    c->setPageHeight(15840);
    c->setPageMarginLeft(1440);
    c->setPageMarginRight(1440);
    frmEditPageSetup::showFor(w);
    frmEditPageSetup *d = frmEditPageSetup::instance();
    // The box's value in twips before typing.
    const int before = d->value(box);
    d->txtVal[box]->setText(text);
    QCOMPARE(d->cmdOK->isEnabled(), ok);
    if (!ok && box != 2)
        QCOMPARE(d->value(box), before); // the last accepted value stays
    // Back to the document and to the dialog: the document's values again, OK enabled.
    d->Form_Activate();
    QVERIFY(d->cmdOK->isEnabled());
    // 8.5 comes from the 12240-twip width set above.
    QCOMPARE(d->txtVal[0]->text(), QStringLiteral("8.5"));
}

void TestEditorDialogs::pageSetupUnitsAndBottomMinimum()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("setup.rtf"), QStringLiteral("page"));
    wp::TextControl *c = w->TextControl1;
    c->setPageWidth(12240);
    c->ruler()->setMeasurementUnit(wp::TextRuler::Inches);
    frmEditPageSetup::showFor(w);
    frmEditPageSetup *d = frmEditPageSetup::instance();
    // Switching units rewrites the boxes: 12240 twips is 215.9 mm, and switching back to inches
    // gives 8.5 with the twip value unchanged.
    d->optMeasurement[frmEditPageSetup::Millimetres]->click();
    QCOMPARE(d->txtVal[0]->text(), QStringLiteral("215.9"));
    d->optMeasurement[frmEditPageSetup::Inches]->click();
    QCOMPARE(d->txtVal[0]->text(), QStringLiteral("8.5"));
    QCOMPARE(d->value(0), 12240);
    const QString message = QStringLiteral("Bottom margin cannot be less than 1/2 inch.");
    // Each case types a bottom margin below the half-inch minimum of 720 twips. The box is then
    // replaced by that minimum in the current unit: 0.5 in, 12.7 mm or 1.27 cm.
    const struct {
        int unit;
        QString typed, replaced;
        int twips;
    } cases[] = {{frmEditPageSetup::Inches, "0.4", "0.5", 720},
                 {frmEditPageSetup::Millimetres, "10", "12.7", 720},
                 {frmEditPageSetup::Centimetres, "1", "1.27", 720}};
    for (const auto &k : cases) {
        d->optMeasurement[k.unit]->click();
        d->txtVal[5]->setText(k.typed);
        ScriptedPrompter p;
        p.expect(rt::appTitle(), message);
        // The check runs in the focus-loss handler, called here directly.
        d->txtVal_LostFocus();
        QVERIFY_PROMPTS(p);
        QCOMPARE(d->txtVal[5]->text(), k.replaced);
        QCOMPARE(d->value(5), k.twips);
    }
    // Half an inch or more passes without a word.
    d->optMeasurement[frmEditPageSetup::Inches]->click();
    d->txtVal[5]->setText(QStringLiteral("0.5"));
    ScriptedPrompter quiet;
    d->txtVal_LostFocus();
    QVERIFY_PROMPTS(quiet);
}

void TestEditorDialogs::indentsShowAndWrite_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("after"); // left, right, first line, top, bottom
    // Shown as 1.0", 0.0", -0.5", 0.0" and 0.2"; 288 twips is 0.2 in.
    const QList<int> start{1440, 0, -720, 0, 288};
    QTest::newRow("OK without changes") << ""
                                        << "" << start;
    QTest::newRow("left 1.25") << "txtLeftIndent"
                               << "1.25" << QList<int>{1800, 0, -720, 0, 288};
    // The page's text is 6.5 inches wide: the right indent stops where the left one begins.
    QTest::newRow("right 30 is held by the page") << "txtRightIndent"
                                                  << "30" << QList<int>{1440, 7920, -720, 0, 288};
    // −1 in brings the first line to the margin: 1440 + (−1440) = 0.
    QTest::newRow("first line may hang left") << "txtFirstLineIndent"
                                              << "-1" << QList<int>{1440, 0, -1440, 0, 288};
    // −3 in is held at −1440, so the first line never starts left of the margin.
    QTest::newRow("but not past the margin") << "txtFirstLineIndent"
                                             << "-3" << QList<int>{1440, 0, -1440, 0, 288};
    // −2 in becomes 0.
    QTest::newRow("left never negative") << "txtLeftIndent"
                                         << "-2" << QList<int>{0, 0, -720, 0, 288};
    // Typing back the text the box already shows writes the same 288.
    QTest::newRow("the same number again") << "txtBottomIndent"
                                           << "0.2\"" << start;
    QTest::newRow("top") << "txtTopIndent"
                         << "0.5" << QList<int>{1440, 0, -720, 720, 288};
}

void TestEditorDialogs::indentsShowAndWrite()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QList<int>, after);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("indented"));
    wp::TextControl *c = w->TextControl1;
    c->setPageWidth(12240);
    c->setPageMarginLeft(1440);
    c->setPageMarginRight(1440);
    c->setIndentLeft(1440);
    c->setIndentRight(0);
    c->setIndentFirstLine(-720);
    c->setIndentTop(0);
    c->setIndentBottom(288);
    frmEditIndents::showFor(w);
    frmEditIndents *d = frmEditIndents::instance();
    QCOMPARE(d->txtLeftIndent->text(), QStringLiteral("1.0\""));
    QCOMPARE(d->txtRightIndent->text(), QStringLiteral("0.0\""));
    QCOMPARE(d->txtFirstLineIndent->text(), QStringLiteral("-0.5\""));
    QCOMPARE(d->txtTopIndent->text(), QStringLiteral("0.0\""));
    QCOMPARE(d->txtBottomIndent->text(), QStringLiteral("0.2\""));
    // box names the line edit that receives typed; an empty name types nothing.
    QLineEdit *target = box == "txtLeftIndent"        ? d->txtLeftIndent
                        : box == "txtRightIndent"     ? d->txtRightIndent
                        : box == "txtFirstLineIndent" ? d->txtFirstLineIndent
                        : box == "txtTopIndent"       ? d->txtTopIndent
                        : box == "txtBottomIndent"    ? d->txtBottomIndent
                                                      : nullptr;
    if (target)
        target->setText(typed);
    QTest::keyClick(d->txtLeftIndent, Qt::Key_Return); // Enter is OK
    QVERIFY(!d->isVisible());
    QCOMPARE((QList<int>{c->indentLeft(), c->indentRight(), c->indentFirstLine(), c->indentTop(), c->indentBottom()}),
             after);
}

void TestEditorDialogs::indentsKeys()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("indented"));
    w->TextControl1->setIndentTop(1440);
    frmEditIndents::showFor(w);
    frmEditIndents *d = frmEditIndents::instance();
    d->txtLeftIndent->setText(QString());
    // keyClicks types "-1.5x+": the x is dropped and the minus, digits, point and plus are kept.
    QTest::keyClicks(d->txtLeftIndent, QStringLiteral("-1.5x+"));
    QCOMPARE(d->txtLeftIndent->text(), QStringLiteral("-1.5+"));
    // Backspace does nothing in this box.
    QTest::keyClick(d->txtLeftIndent, Qt::Key_Backspace);
    QCOMPARE(d->txtLeftIndent->text(), QStringLiteral("-1.5+"));
    // With the dialog active, pressing T in the left box moves to the top box and selects its 1.0"
    // (1440 twips).
    d->activateWindow();
    QTest::keyClick(d->txtLeftIndent, Qt::Key_T);
    QCOMPARE(d->txtTopIndent->selectedText(), QStringLiteral("1.0\""));
    // Esc is Cancel: nothing written.
    QTest::keyClick(d->txtTopIndent, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    // The text typed into the left box is not written; the left indent stays 0.
    QCOMPARE(w->TextControl1->indentLeft(), 0);
}

void TestEditorDialogs::tableSizes_data()
{
    // Rows and columns are typed into the combo boxes; an empty string keeps the default of 2.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("tableRows"); // 0: no table
    QTest::addColumn<int>("tableColumns");
    QTest::newRow("Enter: 2 x 2") << ""
                                  << "" << true << 2 << 2;
    // 3.5 goes to 4 and 2.5 goes to 2, as rounding half to even gives. A leading number is read
    // before any letters, no number gives 1, rows stop at 100 and columns at 12.
    QTest::newRow("3.5 columns go to 4") << "3"
                                         << "3.5" << true << 3 << 4;
    QTest::newRow("2.5 columns go to 2") << "3.5"
                                         << "2.5" << true << 4 << 2;
    QTest::newRow("number then letters") << "12 rows"
                                         << "1" << true << 12 << 1;
    QTest::newRow("no number: one row") << "many"
                                        << "2" << true << 1 << 2;
    QTest::newRow("at most 100 rows") << "500"
                                      << "2" << true << 100 << 2;
    QTest::newRow("at most 12 columns") << "2"
                                        << "40" << true << 2 << 12;
    QTest::newRow("cancel") << ""
                            << "" << false << 0 << 0;
}

void TestEditorDialogs::tableSizes()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(bool, ok);
    QFETCH(int, tableRows);
    QFETCH(int, tableColumns);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("before"));
    // Puts the caret inside the document's text for the insertion.
    w->TextControl1->setSelStart(6);
    // Only the table dialog is handled; any other modal dialog is rejected.
    guards::ModalHook hook([&](QDialog *dialog) {
        auto *d = qobject_cast<frmTableDlg *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        // The checks run in a void lambda because QCOMPARE returns from its function on failure,
        // and the hook itself must return an int.
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("Table Attributes"));
            QCOMPARE(d->cboRows->count(), 100);
            QCOMPARE(d->cboColumns->count(), 12);
            QCOMPARE(d->cboRows->currentText(), QStringLiteral("2"));
            QCOMPARE(d->cboColumns->currentText(), QStringLiteral("2"));
        }();
        if (!rows.isEmpty())
            d->cboRows->setEditText(rows);
        if (!columns.isEmpty())
            d->cboColumns->setEditText(columns);
        (ok ? d->btnOK : d->btnCancel)->click();
        // The dialog's own result, set by the button clicked, is what run receives.
        return d->result();
    });
    // run returns true only when OK closed the dialog.
    QCOMPARE(frmTableDlg::run(w), ok);
    wp::TextControl *c = w->TextControl1;
    int table = 0;
    // Where the table lands is not known, so each caret position up to the end is tried until one
    // lies in a table.
    for (int pos = 0; !table && pos <= c->text().size(); ++pos) {
        c->setSelStart(pos);
        table = c->tableAtInputPos();
    }
    QCOMPARE(table != 0, tableRows != 0);
    if (table) {
        QCOMPARE(c->tableRows(table), tableRows);
        QCOMPARE(c->tableColumns(table), tableColumns);
    }
}

void TestEditorDialogs::headerFooterFlags_data()
{
    // Columns: the starting header and footer flags, the box to click (−1 for none), how to close
    // the dialog, and the flags afterwards.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("tick");      // box index to click, -1 none
    QTest::addColumn<QString>("close"); // "ok", "cancel" or "box"
    QTest::addColumn<int>("after");
    // Start 5 shows the first two boxes ticked. Clicking box 2 gives 7 and clicking box 1 gives 1,
    // while Cancel and the close box both keep 5.
    QTest::newRow("OK without changes") << 5 << -1 << "ok" << 5;
    QTest::newRow("special first header") << 5 << 2 << "ok" << 7;
    QTest::newRow("no footers") << 5 << 1 << "ok" << 1;
    QTest::newRow("cancel") << 5 << 2 << "cancel" << 5;
    QTest::newRow("close box is cancel") << 5 << 3 << "box" << 5;
}

void TestEditorDialogs::headerFooterFlags()
{
    QFETCH(int, start);
    QFETCH(int, tick);
    QFETCH(QString, close);
    QFETCH(int, after);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("a.rtf"), QStringLiteral("headed"));
    w->TextControl1->setHeaderFooter(start);
    QList<bool> shown;
    guards::ModalHook hook([&](QDialog *dialog) {
        auto *d = qobject_cast<frmFormatHeader *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        // shown records the boxes as the dialog opened, before any click, and is refilled on each
        // run.
        shown.clear();
        for (QCheckBox *b : d->chkHFTOptions)
            shown << b->isChecked();
        if (tick >= 0)
            d->chkHFTOptions[tick]->click();
        if (close == QLatin1String("ok"))
            d->cmdOK->click();
        else if (close == QLatin1String("cancel"))
            d->cmdCancel->click();
        else
            d->close();
        return d->result();
    });
    frmFormatHeader::run(w);
    QCOMPARE(shown, (QList<bool>{true, true, false, false}));
    QCOMPARE(w->TextControl1->headerFooter(), after);
    QVERIFY(frmFormatHeader::instance()); // only hidden
    // The next opening shows the document again, not what was left in the boxes.
    frmFormatHeader::run(w);
    // Box 2 follows the FirstHeader flag as now written, so it is ticked only in the row that
    // ended at 7.
    QCOMPARE(shown[2], bool(after & wp::FirstHeader));
}

void TestEditorDialogs::modelessDialogsFollowTheActiveWindow_data()
{
    // One row for each modeless dialog.
    QTest::addColumn<QString>("dialog");
    for (const char *d : {"frames", "zoom", "pagesetup", "indents"})
        QTest::newRow(d) << QString::fromLatin1(d);
}

void TestEditorDialogs::modelessDialogsFollowTheActiveWindow()
{
    QFETCH(QString, dialog);
    EditorFixture f;
    frmEditor *a = f.open(QStringLiteral("a.rtf"), QStringLiteral("first"));
    frmEditor *b = f.open(QStringLiteral("b.rtf"), QStringLiteral("second"));
    QVERIFY(a && b && a != b);
    // The two zooms differ, so the zoom dialog's text shows which window it read.
    a->TextControl1->setViewZoom(50);
    b->TextControl1->setViewZoom(150);
    const auto show = [&](frmEditor *w) {
        if (dialog == QLatin1String("frames"))
            frmEditFrames::showFor(w);
        else if (dialog == QLatin1String("zoom"))
            frmEditorZoom::showFor(w);
        else if (dialog == QLatin1String("pagesetup"))
            frmEditPageSetup::showFor(w);
        else
            frmEditIndents::showFor(w);
    };
    // Returns the first EditorDialog among the top-level widgets, the one show created.
    const auto current = [&]() -> editor::EditorDialog * {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<editor::EditorDialog *>(t))
                return d;
        return nullptr;
    };
    show(a);
    editor::EditorDialog *d = current();
    QVERIFY(d);
    QCOMPARE(d->Tag(), a->Tag());
    // The user activates the other document window: the dialog serves it.
    b->show();
    b->activateWindow();
    // QTRY_COMPARE then waits, because the switch reaches the dialog through the event loop.
    QApplication::setActiveWindow(b);
    QTRY_COMPARE(d->Tag(), b->Tag());
    QCOMPARE(d->target(), b);
    if (auto *z = qobject_cast<frmEditorZoom *>(d))
        QCOMPARE(z->Text1->text(), QStringLiteral("150"));
    // Its window closes: the dialog stays, disabled but for Cancel, and touches nothing.
    const int slot = b->slot();
    EditorFixture::close(b);
    // After the close, the dialog has no target.
    QVERIFY(!d->target());
    // The buttons are collected once and counted again after show(c) on the same dialog object.
    const QList<QPushButton *> buttons = d->findChildren<QPushButton *>();
    int enabled = 0;
    for (QPushButton *button : buttons)
        enabled += button->isEnabled();
    // Exactly one button stays enabled.
    QCOMPARE(enabled, 1);
    // A new window in the freed slot is not the dialog's.
    frmEditor *c = f.open(QStringLiteral("c.rtf"), QStringLiteral("third"));
    // c reuses b's slot, and the dialog must still have no target.
    QCOMPARE(c->slot(), slot);
    QVERIFY(!d->target());
    d->Form_Activate(); // nothing to read, nothing read
    // Asked for again by a live window, it serves that one and works again.
    show(c);
    QCOMPARE(d->target(), c);
    enabled = 0;
    for (QPushButton *button : buttons)
        enabled += button->isEnabled();
    // Every button is enabled again.
    QCOMPARE(enabled, int(buttons.size()));
}

QTEST_MAIN(TestEditorDialogs)
#include "tst_editordialogs.moc"
