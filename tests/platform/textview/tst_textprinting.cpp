// Printing through the text control, as the document window, page numbering and printing to a
// PDF printer use it: pages drawn on a device at the print zoom, checked by pixels and by poppler.
#include "platform/text/testdocs.h"
#include "platform/textview/textcontrol.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

class TestTextPrinting : public QObject {
    Q_OBJECT
private slots:
    void printPageDrawsOnDevice();
    void pageNumberBand();
    void printerGetsEveryPage_data();
    void printerGetsEveryPage();
};

void TestTextPrinting::printPageDrawsOnDevice()
{
    wp::TextControl c;
    c.setText(QStringLiteral("Printed words on the first page\fsecond"));
    QImage sheet(850, 1100, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(3937); // 100 dpi
    sheet.setDotsPerMeterY(3937);
    sheet.fill(Qt::white);
    QVERIFY(!c.printPage(1)); // no device yet
    c.setPrintDevice(&sheet);
    QVERIFY(c.printPage(1));
    QVERIFY(!c.printPage(3));
    int dark = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < sheet.width(); ++x)
            dark += qGray(sheet.pixel(x, y)) < 128;
    QVERIFY(dark > 20);
    // At 50 % the text stays in the upper left quarter.
    QImage half(850, 1100, QImage::Format_RGB32);
    half.setDotsPerMeterX(3937);
    half.setDotsPerMeterY(3937);
    half.fill(Qt::white);
    c.setPrintZoom(50);
    c.setPrintDevice(&half);
    QVERIFY(c.printPage(1));
    int right = 0;
    for (int y = 0; y < half.height(); ++y)
        for (int x = half.width() / 2; x < half.width(); ++x)
            right += qGray(half.pixel(x, y)) < 128;
    QCOMPARE(right, 0);
}

void TestTextPrinting::pageNumberBand()
{
    // As page-number printing uses a hidden control: the number centred 10.25 inches down.
    wp::TextControl c;
    c.setPageWidth(12240);
    c.setPageMarginBottom(0);
    c.setPageMarginTop(14760);
    c.setPageMarginLeft(1440);
    c.setPageMarginRight(1440);
    c.setText(QStringLiteral("17"));
    c.setAlignment(2);
    QCOMPARE(c.pageCount(), 1);
    QImage sheet(850, 1100, QImage::Format_RGB32); // a letter sheet at 100 dpi
    sheet.setDotsPerMeterX(3937);
    sheet.setDotsPerMeterY(3937);
    sheet.fill(Qt::white);
    c.setPrintDevice(&sheet);
    QVERIFY(c.printPage(1));
    QRect ink;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (qGray(sheet.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.top() >= 1020 && ink.bottom() < 1060,
             qPrintable(QStringLiteral("%1..%2").arg(ink.top()).arg(ink.bottom())));
    QVERIFY(std::abs(ink.center().x() - 425) < 10);
}

void TestTextPrinting::printerGetsEveryPage_data()
{
    // Through the painter of the open job, or through the printer set as the print device while
    // its job is open, as the print commands set it before each page.
    QTest::addColumn<bool>("throughDevice");
    QTest::newRow("painter") << false;
    QTest::newRow("print device") << true;
}

void TestTextPrinting::printerGetsEveryPage()
{
    // Printing page by page through the control, as the document window does, on a PDF printer.
    QFETCH(bool, throughDevice);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextControl control;
    markedParagraphs(*control.document(), 50);
    control.document()->setHeaderFooterFlags(wp::Footer);
    QTextCursor(control.document()->headerFooter(wp::Footer)).insertText(QStringLiteral("footer"));
    const int pages = control.pageCount();
    QVERIFY(pages >= 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    QPainter painter(&printer);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            printer.newPage();
        if (throughDevice) {
            control.setPrintDevice(&printer);
            QVERIFY(control.printPage(p));
        } else {
            QVERIFY(control.printPage(&painter, p));
        }
    }
    painter.end();
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
    const QStringList printed =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).split(QLatin1Char('\f'));
    const QString text = control.text();
    for (int i = 0; i < 50; i += 7) {
        const int page = control.renderer().pageOfPosition(int(text.indexOf(markerText(i))));
        QVERIFY2(printed.value(page - 1).contains(markerText(i)), qPrintable(markerText(i)));
    }
}

QTEST_MAIN(TestTextPrinting)
#include "tst_textprinting.moc"
