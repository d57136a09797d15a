// The arithmetic of the print preview and of the editor's dialogs, apart from any window: the
// preview's layout against its worked examples, the fitted zoom, spreads and captions, the one
// number parser of the measurement boxes, and the unit texts of page setup and indents.
#include "editor/dialogs/frmeditindents.h"
#include "editor/dialogs/frmeditpagesetup.h"
#include "editor/measure.h"
#include "editor/previewlayout.h"

#include <QtTest>

class TestEditorArithmetic : public QObject {
    Q_OBJECT
private slots:
    void previewLayout_data();
    void previewLayout();
    void previewZoom_data();
    void previewZoom();
    void fittedPageBox_data();
    void fittedPageBox();
    void spreads_data();
    void spreads();
    void parseNumber_data();
    void parseNumber();
    void nearestEven_data();
    void nearestEven();
    void pageSetupUnits_data();
    void pageSetupUnits();
    void indentTexts_data();
    void indentTexts();
};

void TestEditorArithmetic::previewLayout_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("box0");
    QTest::addColumn<QRect>("box1");
    QTest::addColumn<int>("closeLeft");
    QTest::addColumn<int>("scrollLeft");
    QTest::addColumn<int>("zoom"); // for a 12240 × 15840 page
    // Narrow: two height-limited pages would not fit, so both take the width-limited size.
    QTest::newRow("15360 x 11520") << QSize(15360, 11520) << QRect(250, 600, 7180, 9292) << QRect(7555, 600, 7180, 9292)
                                   << 13408 << 15105 << 59;
    // Very wide: height-limited pages, Hwin - 800 high.
    QTest::newRow("28800 x 16200") << QSize(28800, 16200) << QRect(250, 600, 11900, 15400)
                                   << QRect(12275, 600, 11900, 15400) << 22848 << 28545 << 97;
}

// Boxes sit 600 from the top and 125 apart (7555 = 250 + 7180 + 125). In the narrow row a
// height-limited box of 11520 − 800 = 10720 would be 8283 wide, too wide for two, so the width
// rules and 7180 × 15840 / 12240 gives the height 9292.
void TestEditorArithmetic::previewLayout()
{
    QFETCH(QSize, window);
    QFETCH(QRect, box0);
    QFETCH(QRect, box1);
    QFETCH(int, closeLeft);
    QFETCH(int, scrollLeft);
    QFETCH(int, zoom);
    const editor::PreviewLayout l = editor::previewLayout(window.width(), window.height());
    QCOMPARE(l.box[0], box0);
    QCOMPARE(l.box[1], box1);
    QCOMPARE(l.closeLeft, closeLeft);
    // The close button is 1452 wide: 13408 + 1452 = 14860 = 7555 + 7180 + 125.
    QCOMPARE(l.closeLeft + 1452, l.box[1].right() + 1 + 125); // the button ends 125 right of the right box
    // In both rows the scroll bar starts 255 left of the window's right edge: 15360 − 255 = 15105
    // and 28800 − 255 = 28545.
    QCOMPARE(l.scrollLeft, scrollLeft);
    QCOMPARE(l.scrollHeight, window.height());
    QCOMPARE(l.labelLeft, 250);
    // The zoom is the box-to-page ratio as a percentage: 7180 / 12240 = 58.7 gives 59, and 11900 /
    // 12240 = 97.2 gives 97.
    QCOMPARE(editor::previewZoom(l.box[0].size(), 12240, 15840), zoom);
}

void TestEditorArithmetic::previewZoom_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("zoom");
    QTest::newRow("letter") << QSize(7180, 9292) << 12240 << 15840 << 59;
    // Landscape: the width limits it, and the lower part of the box stays blank.
    QTest::newRow("landscape") << QSize(7180, 9292) << 15840 << 12240 << 45;
    QTest::newRow("a half rounds to even") << QSize(1000, 100000) << 8000 << 8000 << 12;
    QTest::newRow("no page") << QSize(7180, 9292) << 0 << 0 << 100;
}

void TestEditorArithmetic::previewZoom()
{
    QFETCH(QSize, box);
    QFETCH(int, pageWidth);
    QFETCH(int, pageHeight);
    QFETCH(int, zoom);
    // The smaller ratio wins: landscape gives 7180 / 15840 = 45.3 against 9292 / 12240 = 75.9, so
    // 45; 1000 / 8000 is exactly 12.5 and rounds to the even 12; a zero page gives 100.
    QCOMPARE(editor::previewZoom(box, pageWidth, pageHeight), zoom);
}

void TestEditorArithmetic::fittedPageBox_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("fitted");
    // A landscape letter page in a portrait box: as wide as the box, centred top to bottom.
    QTest::newRow("landscape in portrait")
        << QRect(250, 600, 7180, 9292) << QSize(15840, 12240) << QRect(250, 600 + (9292 - 5548) / 2, 7180, 5548);
    // A narrower page of the same height keeps the box's height and stands in its middle.
    QTest::newRow("narrow") << QRect(0, 0, 1000, 2000) << QSize(500, 2000) << QRect(250, 0, 500, 2000);
    QTest::newRow("no page") << QRect(0, 0, 1000, 2000) << QSize(0, 0) << QRect(0, 0, 1000, 2000);
}

void TestEditorArithmetic::fittedPageBox()
{
    QFETCH(QRect, box);
    QFETCH(QSize, page);
    QFETCH(QRect, fitted);
    // The landscape page becomes 7180 × 12240 / 15840 = 5548 high with (9292 − 5548) / 2 = 1872
    // above it; the narrow page keeps scale 1 because its height fills the box, and (1000 − 500) /
    // 2 = 250 centres it; a zero page returns the box unchanged.
    QCOMPARE(editor::fittedPageBox(box, page.width(), page.height()), fitted);
}

void TestEditorArithmetic::spreads_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastSpread");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one page: one spread") << 1 << 0;
    QTest::newRow("two") << 2 << 0;
    QTest::newRow("three: two spreads") << 3 << 1;
    QTest::newRow("four: no blank third spread") << 4 << 1;
    QTest::newRow("five: three spreads") << 5 << 2;
}

void TestEditorArithmetic::spreads()
{
    QFETCH(int, pages);
    QFETCH(int, lastSpread);
    // Spreads are zero-based pairs of pages, and zero pages still give spread 0: four pages end at
    // spread 1 and five at spread 2.
    QCOMPARE(editor::lastSpread(pages), lastSpread);
    // Spread n names pages 2n + 1 and 2n + 2, with two blanks after "Pages".
    QCOMPARE(editor::spreadCaption(0), QStringLiteral("Pages  1 - 2"));
    QCOMPARE(editor::spreadCaption(2), QStringLiteral("Pages  5 - 6"));
}

void TestEditorArithmetic::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12" << true << true << 12.0;
    QTest::newRow("decimal") << "1.5" << true << true << 1.5;
    QTest::newRow("points") << "1.5 pt" << true << false << 1.5;
    QTest::newRow("inch mark") << "-0.5\"" << true << false << -0.5;
    QTest::newRow("blanks round it") << "  +2  " << true << true << 2.0;
    QTest::newRow("leading point") << ".75" << true << true << 0.75;
    QTest::newRow("number then letters") << "12 rows" << true << false << 12.0;
    QTest::newRow("letters") << "abc" << false << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << false << 0.0;
    QTest::newRow("empty") << "" << false << false << 0.0;
    QTest::newRow("second point ends it") << "1.2.3" << true << false << 1.2;
}

void TestEditorArithmetic::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(bool, whole);
    QFETCH(double, value);
    // found tells whether a number starts the text after blanks and a sign; whole tells whether
    // only blanks follow it. A unit or inch mark keeps the value but clears whole, and a second
    // point ends the number at 1.2.
    const editor::TypedNumber n = editor::parseNumber(text);
    QCOMPARE(n.found, found);
    QCOMPARE(n.whole, whole);
    QCOMPARE(n.value, value);
}

void TestEditorArithmetic::nearestEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("huge") << 1e30 << std::numeric_limits<int>::max();
    QTest::newRow("-huge") << -1e30 << std::numeric_limits<int>::min();
}

void TestEditorArithmetic::nearestEven()
{
    QFETCH(double, value);
    QFETCH(int, result);
    // Halves go to the even neighbour (2.5 gives 2, −0.5 gives 0), and values beyond int are
    // clamped to its limits.
    QCOMPARE(editor::nearestEven(value), result);
}

void TestEditorArithmetic::pageSetupUnits_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("8.5 in") << 12240 << int(frmEditPageSetup::Inches) << "8.5";
    QTest::newRow("11.0 in") << 15840 << int(frmEditPageSetup::Inches) << "11.0";
    QTest::newRow("0.75 in") << 1080 << int(frmEditPageSetup::Inches) << "0.75";
    QTest::newRow("215.9 mm") << 12240 << int(frmEditPageSetup::Millimetres) << "215.9";
    QTest::newRow("1.27 cm") << 720 << int(frmEditPageSetup::Centimetres) << "1.27";
    QTest::newRow("12.7 mm") << 720 << int(frmEditPageSetup::Millimetres) << "12.7";
}

// Twips are 1440 to the inch: 12240 / 1440 = 8.5 in and 8.5 × 25.4 = 215.9 mm; 720 is half an
// inch, 12.7 mm or 1.27 cm. Whole inches still show one decimal (11.0), while 0.75 keeps two.
void TestEditorArithmetic::pageSetupUnits()
{
    QFETCH(int, twips);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(frmEditPageSetup::unitText(twips, unit), text);
    // The shown text, read back through toTwips and rounded, must give the same twips.
    QCOMPARE(qRound(frmEditPageSetup::toTwips(text.toDouble(), unit)), twips);
}

void TestEditorArithmetic::indentTexts_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<QString>("text");
    QTest::newRow("1440") << 1440 << "1.0\"";
    QTest::newRow("2160") << 2160 << "1.5\"";
    QTest::newRow("-720") << -720 << "-0.5\"";
    QTest::newRow("288") << 288 << "0.2\"";
    QTest::newRow("0") << 0 << "0.0\"";
    QTest::newRow("paragraphs differ") << -32768 << "";
}

void TestEditorArithmetic::indentTexts()
{
    QFETCH(int, twips);
    QFETCH(QString, text);
    // Indents show inches to one decimal with an inch mark: 2160 / 1440 = 1.5 and 288 / 1440 =
    // 0.2; −32768, the "paragraphs differ" row, shows an empty box.
    QCOMPARE(frmEditIndents::indentText(twips), text);
}

QTEST_MAIN(TestEditorArithmetic)
#include "tst_editorarithmetic.moc"
