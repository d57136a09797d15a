// The print preview window over a document window: spreads and their caption, pages drawn into
// the boxes (blank past the last page), back to the first spread on activation, the document's
// print zoom left as it was, and the preview gone with its document window.
#include "editor/frmprintpreview.h"
#include "editor_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
QString pages(int n)
{
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << QStringLiteral("Page number %1 of the plan").arg(i);
    return p.join(QLatin1Char('\f'));
}

// Dark pixels in a page box as it is drawn now.
int ink(QWidget *box)
{
    const QImage img = box->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 200;
    return dark;
}
} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void spreads_data();
    void spreads();
    void layoutAndDrawing();
    void followsItsDocumentWindow();
};

void TestPrintPreview::cleanup()
{
    delete frmPrintPreview::instance();
}

void TestPrintPreview::spreads_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("lastSpread");
    QTest::addColumn<QString>("lastCaption");
    QTest::addColumn<bool>("rightBlank"); // the right box of the last spread
    QTest::newRow("one page") << 1 << 0 << "Pages  1 - 2" << true;
    QTest::newRow("three") << 3 << 1 << "Pages  3 - 4" << true;
    QTest::newRow("four") << 4 << 1 << "Pages  3 - 4" << false;
    QTest::newRow("five") << 5 << 2 << "Pages  5 - 6" << true;
}

void TestPrintPreview::spreads()
{
    QFETCH(int, pageCount);
    QFETCH(int, lastSpread);
    QFETCH(QString, lastCaption);
    QFETCH(bool, rightBlank);
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("p.rtf"), pages(pageCount));
    QCOMPARE(w->TextControl1->pageCount(), pageCount);
    frmPrintPreview::showFor(w);
    frmPrintPreview *p = frmPrintPreview::instance();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->windowTitle(), QStringLiteral("Print Preview"));
    QCOMPARE(p->VScroll1->minimum(), 0);
    QCOMPARE(p->VScroll1->maximum(), lastSpread);
    QCOMPARE(p->Label1->text(), QStringLiteral("Pages  1 - 2"));
    p->VScroll1->setValue(lastSpread);
    QCOMPARE(p->Label1->text(), lastCaption);
    QVERIFY(ink(p->picPage[0]) > 0);
    QCOMPARE(ink(p->picPage[1]) == 0, rightBlank);
    // Coming back to the preview shows the first spread again.
    p->Form_Activate();
    QCOMPARE(p->VScroll1->value(), 0);
}

void TestPrintPreview::layoutAndDrawing()
{
    EditorFixture f;
    frmEditor *w = f.open(QStringLiteral("p.rtf"), pages(2));
    w->TextControl1->setPrintZoom(37);
    frmPrintPreview::showFor(w);
    frmPrintPreview *p = frmPrintPreview::instance();
    p->resize(1024, 768); // 15360 × 11520 twips at 96 dpi
    p->Form_Activate();
    if (p->logicalDpiX() == 96) {
        QCOMPARE(p->picPage[0]->geometry(), QRect(17, 40, 479, 619));  // 250, 600, 7180 × 9292 twips
        QCOMPARE(p->picPage[1]->geometry(), QRect(504, 40, 479, 619)); // 7555
        QCOMPARE(p->zoom(), 59);
    }
    QCOMPARE(p->lblShadow[0]->geometry(), p->picPage[0]->geometry().translated(2, 2));
    QVERIFY(p->Cancel->geometry().right() <= p->VScroll1->x());
    QVERIFY(ink(p->picPage[0]) > 0 && ink(p->picPage[1]) > 0);
    QCOMPARE(w->TextControl1->printZoom(), 37); // the preview draws at its own zoom
    p->Cancel->click();
    QVERIFY(!p->isVisible());
    QCOMPARE(w->TextControl1->printZoom(), 37);
}

void TestPrintPreview::followsItsDocumentWindow()
{
    EditorFixture f;
    frmEditor *a = f.open(QStringLiteral("a.rtf"), pages(1));
    frmEditor *b = f.open(QStringLiteral("b.rtf"), pages(5));
    frmPrintPreview::showFor(a);
    QPointer<frmPrintPreview> p = frmPrintPreview::instance();
    QCOMPARE(p->Tag(), a->Tag());
    // Print Preview from another window previews that window, in the one preview.
    frmPrintPreview::showFor(b);
    QCOMPARE(frmPrintPreview::instance(), p.data());
    QCOMPARE(p->VScroll1->maximum(), 2);
    // Its window closes: the preview draws nothing of it and goes.
    EditorFixture::close(b);
    QVERIFY(!p || !p->target());
    QVERIFY(!p || !p->isVisible());
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
