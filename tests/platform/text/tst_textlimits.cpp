// Hostile and oversized input: a read ends in good time with a document or a clear refusal, within
// bounded memory, and what it accepts can be laid out and written back the same.
#include "platform/text/documentfile.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/rtfreader.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

namespace {

// One row of `cells` cells (at most 64 edges, `width` twips apart), each holding `paragraphs`
// copies of `para`.
QByteArray tableRow(int cells, int paragraphs, int width, const QByteArray &para = "x")
{
    QByteArray s = "{\\rtf1\\ansi\\trowd";
    for (int i = 0; i < std::min(cells, 64); ++i)
        s += "\\cellx" + QByteArray::number(width * (i + 1));
    QByteArray cell = "\\intbl ";
    for (int p = 1; p < paragraphs; ++p)
        cell += para + "\\par ";
    cell += para + "\\cell ";
    for (int c = 0; c < cells; ++c)
        s += cell;
    return s + "\\row}";
}

QByteArray picture(const QImage &image)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return "{\\pict\\pngblip " + png.toHex() + "}";
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

class TestTextLimits : public QObject {
    Q_OBJECT
private slots:
    void hostileInputIsRefused_data();
    void hostileInputIsRefused();
    void limitsOfAFile_data();
    void limitsOfAFile();
    void secondTripKeepsParagraphs_data();
    void secondTripKeepsParagraphs();
    void converterRefusesOversizedFile();
    void largePicturesReadBack();
    void largePictureDrawnAtItsSize_data();
    void largePictureDrawnAtItsSize();
    void readLeavesLayoutToPagination();
    void tooLongToLayOutIsRefused();
    void cellsWithoutRowEndKeepTheirText();
};

void TestTextLimits::hostileInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("error");
    const int unsupported = wp::ErrUnsupportedData;
    QTest::newRow("13,000 paragraphs in one cell") << tableRow(1, 13000, 5000) << unsupported;
    QTest::newRow("a row of large type") << tableRow(2, 60, 5000, "\\fs3000 x") << unsupported;
    QTest::newRow("long text in a narrow column") << tableRow(1, 1, 100, QByteArray(20000, 'x')) << unsupported;
    QTest::newRow("10 MB of \\par") << "{\\rtf1 " + QByteArray(10 * 1024 * 1024 / 4, 'x').replace("x", "\\par") + "}"
                                    << unsupported;
    QTest::newRow("nested groups") << "{\\rtf1 " + QByteArray(1000000, '{') + QByteArray(1000000, '}') + "}"
                                   << unsupported;
    QImage huge(4000, 4000, QImage::Format_Mono);
    huge.fill(0);
    const QByteArray pict = picture(huge);
    QTest::newRow("pictures decoding to 576 MB") << "{\\rtf1 " + pict.repeated(9) + "}" << unsupported;
    QTest::newRow("a table of 32,768 rows")
        << "{\\rtf1 " + QByteArray("\\intbl\\cell\\row ").repeated(32768) + "}" << unsupported;
    // Rows within the bounds are laid out in good time.
    QTest::newRow("a cell past the last column ends the file")
        << "{\\rtf1\\intbl " + QByteArray("x\\cell ").repeated(64) + "y}" << 0;
    QTest::newRow("4,000 paragraphs in one cell") << tableRow(1, 3990, 5000) << 0;
    // A row of the file past its 64th cell goes on in rows of its own: 438 rows.
    QTest::newRow("28,000 cells in one row") << tableRow(28000, 1, 100) << 0;
    QTest::newRow("64 cells of tall paragraphs") << tableRow(64, 62, 150, "\\sb22000 x") << 0;
}

void TestTextLimits::hostileInputIsRefused()
{
    QFETCH(QByteArray, input);
    QFETCH(int, error);
    wp::TextDocument d;
    const wp::LoadResult r = d.loadRtf(input);
    QCOMPARE(r.error, error);
    if (r.ok())
        QVERIFY(wp::PageRenderer(d).pageCount() >= 1);
    else
        QVERIFY(!r.message.isEmpty());
    // A loose bound against a blow-up, not a measurement.
    QVERIFY2(peakRssKb() < 1024 * 1024, qPrintable(QString::number(peakRssKb())));
}

void TestTextLimits::limitsOfAFile_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");
    const int unsupported = wp::ErrUnsupportedData;
    const QByteArray row = "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\par b\\cell c\\cell\\row}";
    const QByteArray story = "{\\rtf1{\\header h\\par}a\\par b\\par}";
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QByteArray pictures = "{\\rtf1 " + picture(small) + picture(small) + "}";
    QTest::newRow("row paragraphs at the bound") << row << "maxRowParagraphs" << 3 << 0;
    QTest::newRow("row paragraphs past the bound") << row << "maxRowParagraphs" << 2 << unsupported;
    // Each paragraph of 12 points in a column of 1000 twips: one line of 288 twips.
    QTest::newRow("row height at the bound") << row << "maxRowHeight" << 576 << 0;
    QTest::newRow("row height past the bound") << row << "maxRowHeight" << 575 << unsupported;
    QTest::newRow("paragraphs at the bound") << story << "maxParagraphs" << 3 << 0;
    QTest::newRow("paragraphs past the bound, headers counted") << story << "maxParagraphs" << 2 << unsupported;
    // 150 one-paragraph cells of one row of the file fill rows of 64, 64 and 22 cells, each
    // bounded as a row of its own; as many cells that no row ever closes do the same.
    const QByteArray wide = "{\\rtf1\\intbl " + QByteArray("x\\cell ").repeated(150) + "\\row}";
    const QByteArray unclosed = "{\\rtf1\\intbl " + QByteArray("x\\cell ").repeated(150) + "}";
    QTest::newRow("a row past its last column, paragraphs at the bound") << wide << "maxRowParagraphs" << 64 << 0;
    QTest::newRow("a row past its last column, paragraphs past the bound")
        << wide << "maxRowParagraphs" << 63 << unsupported;
    QTest::newRow("cells no row closes, paragraphs at the bound") << unclosed << "maxRowParagraphs" << 64 << 0;
    QTest::newRow("cells no row closes, paragraphs past the bound")
        << unclosed << "maxRowParagraphs" << 63 << unsupported;
    QTest::newRow("cells at the bound") << row << "maxCells" << 2 << 0;
    QTest::newRow("cells past the bound") << row << "maxCells" << 1 << unsupported;
    QTest::newRow("picture memory at the bound") << pictures << "maxPictureMemory" << 800 << 0;
    QTest::newRow("picture memory past the bound") << pictures << "maxPictureMemory" << 799 << unsupported;
}

void TestTextLimits::limitsOfAFile()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, limit);
    QFETCH(int, value);
    QFETCH(int, error);
    wp::RtfLimits limits;
    if (limit == QLatin1String("maxRowParagraphs"))
        limits.maxRowParagraphs = value;
    else if (limit == QLatin1String("maxRowHeight"))
        limits.maxRowHeight = value;
    else if (limit == QLatin1String("maxParagraphs"))
        limits.maxParagraphs = value;
    else if (limit == QLatin1String("maxCells"))
        limits.maxCells = value;
    else if (limit == QLatin1String("maxPictureMemory"))
        limits.maxPictureMemory = value;
    wp::TextDocument d;
    const wp::LoadResult r = wp::RtfReader::read(d, input, limits);
    QCOMPARE(r.error, error);
}

void TestTextLimits::secondTripKeepsParagraphs_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("blocks");
    QTest::newRow("empty paragraph ending a cell, text after the row")
        << QByteArray("{\\rtf1 x\\par\\trowd\\cellx1000\\intbl a\\par\\par\\cell\\row\\par y}") << 7;
    QTest::newRow("cell ending in two empty paragraphs")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a\\par\\par\\par\\cell\\row\\pard b\\par}") << 6;
}

void TestTextLimits::secondTripKeepsParagraphs()
{
    QFETCH(QByteArray, input);
    QFETCH(int, blocks);
    wp::TextDocument first;
    QVERIFY(first.loadRtf(input).ok());
    QCOMPARE(first.body()->blockCount(), blocks);
    wp::TextDocument second;
    QVERIFY(second.loadRtf(first.toRtf()).ok());
    QCOMPARE(second.body()->blockCount(), blocks);
    QCOMPARE(second.plainText(), first.plainText());
}

void TestTextLimits::converterRefusesOversizedFile()
{
    // A sparse file just past the bound: the converter refuses it before reading it.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("big.rtf"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 ");
    QVERIFY(f.resize(wp::kMaxDocumentFileSize + 1));
    f.close();
    int code = 0;
    const QByteArray out =
        testing::runProgram(testing::textconvPath(), {in, dir.filePath(QStringLiteral("out.rtf"))}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(out.contains("error 20033"), out.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.rtf"))));
}

// Two photographs of about 20 MB each, as cameras make them: the saved document (their bytes as
// hex digits, which every reader takes) opens again with both.
void TestTextLimits::largePicturesReadBack()
{
    QImage noise(2600, 2600, QImage::Format_RGB888);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
        uchar *line = noise.scanLine(y);
        for (int x = 0; x < noise.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = uchar(seed >> 24);
        }
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    noise.save(&buf, "PNG", 0);
    QVERIFY(png.size() > 19 * 1024 * 1024);
    wp::TextDocument d;
    QTextCursor c(d.body());
    QVERIFY(d.insertPicture(c, png));
    QVERIFY(d.insertPicture(c, png));
    const QByteArray saved = d.toRtf();
    QVERIFY2(saved.size() > 4 * png.size() && saved.size() < wp::kMaxDocumentFileSize,
             qPrintable(QString::number(saved.size())));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photos.rtf"));
    QString error;
    QVERIFY2(wp::writeDocumentFile(path, saved, &error), qPrintable(error));
    QByteArray bytes;
    QVERIFY(wp::readDocumentFile(path, 0, &bytes).ok());
    wp::TextDocument again;
    const wp::LoadResult r = again.loadRtf(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message));
    int pictures = 0;
    for (QTextBlock b = again.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                QCOMPARE(again.pictureBytes(it.fragment().charFormat().toImageFormat().name()), png);
                pictures += int(it.fragment().length());
            }
    QCOMPARE(pictures, 2);
}

// A picture too large for Qt to decode whole is decoded at fewer pixels and drawn at the size the
// file sets; saving writes its own bytes and pixel size back.
void TestTextLimits::largePictureDrawnAtItsSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QByteArray>("sizeWords");
    QTest::addColumn<QSize>("twips"); // as drawn
    QTest::newRow("6000 x 6000 at a goal past the page")
        << QSize(6000, 6000) << QByteArray("\\picwgoal86400\\pichgoal86400") << QSize(32767, 32767);
    QTest::newRow("6000 x 6000 at half a goal")
        << QSize(6000, 6000) << QByteArray("\\picwgoal7200\\pichgoal7200\\picscalex50\\picscaley50")
        << QSize(3600, 3600);
    QTest::newRow("8000 x 2500 at 96 dpi, scaled")
        << QSize(8000, 2500) << QByteArray("\\picscalex10\\picscaley20") << QSize(12000, 7500);
    QTest::newRow("300 x 200 decoded whole")
        << QSize(300, 200) << QByteArray("\\picwgoal1440\\pichgoal960") << QSize(1440, 960);
}

void TestTextLimits::largePictureDrawnAtItsSize()
{
    QFETCH(QSize, pixels);
    QFETCH(QByteArray, sizeWords);
    QFETCH(QSize, twips);
    QByteArray png;
    {
        QImage image(pixels, QImage::Format_RGB888);
        image.fill(QColor(40, 90, 160));
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buf, "PNG"));
    }
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
                           QByteArray::number(pixels.height()) + sizeWords + " " + png.toHex() + "}b}";
    wp::TextDocument d;
    const wp::LoadResult r = d.loadRtf(rtf);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QTextImageFormat f;
    for (auto it = d.body()->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            f = it.fragment().charFormat().toImageFormat();
    QVERIFY(f.isValid());
    QCOMPARE(QSize(wp::pxToTwips(f.width()), wp::pxToTwips(f.height())), twips);
    // Decoded, not a placeholder: the same shape at no more than the bound's pixels.
    const QImage image = d.pictureImage(f.name());
    QVERIFY(!image.isNull());
    QVERIFY(qint64(image.width()) * image.height() <= wp::kMaxDecodedPixels);
    QVERIFY(qAbs(double(image.width()) / image.height() - double(pixels.width()) / pixels.height()) < 0.01);
    if (qint64(pixels.width()) * pixels.height() <= wp::kMaxDecodedPixels)
        QCOMPARE(image.size(), pixels);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(40, 90, 160));
    const QByteArray saved = d.toRtf();
    QVERIFY(
        saved.contains("\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height())));
    QVERIFY(saved.contains("\\picwgoal" + QByteArray::number(twips.width()) + "\\pichgoal" +
                           QByteArray::number(twips.height())));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(saved).ok());
    for (auto it = again.body()->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            QCOMPARE(again.pictureBytes(it.fragment().charFormat().toImageFormat().name()), png);
}

void TestTextLimits::readLeavesLayoutToPagination()
{
    // Paragraphs with small tables between them: a read builds the document without laying it out
    // and numbers the tables in order; the first page count lays it all out once.
    QByteArray rtf = "{\\rtf1 ";
    for (int t = 0; t < 40; ++t) {
        rtf += "Paragraph " + QByteArray::number(t) + " of some length to be laid out\\par ";
        for (int r = 0; r < 4; ++r)
            rtf += "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row ";
        rtf += "\\pard ";
    }
    rtf += "end\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QTextBlock last = d.body()->lastBlock();
    QCOMPARE(last.text(), QStringLiteral("end"));
    QVERIFY(!last.layout() || last.layout()->lineCount() == 0);
    QList<int> numbers;
    for (QTextFrame *f : d.body()->rootFrame()->childFrames())
        numbers.append(d.tableNumber(qobject_cast<QTextTable *>(f)));
    QCOMPARE(numbers.size(), 40);
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers[i], i + 1);
    QVERIFY(d.pageCount() >= 2);
    QVERIFY(last.layout()->lineCount() > 0);
}

void TestTextLimits::tooLongToLayOutIsRefused()
{
    // The layout reaches about 2,589 pages of nine inches: a PDF of a longer document is refused
    // before anything is written, never a blank page and success.
    auto pages = [](int n) {
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 1; i <= n; ++i)
            rtf += "Page " + QByteArray::number(i) + "\\par\\page ";
        return rtf + "end\\par}";
    };
    QTemporaryDir dir;
    for (const int n : {2500, 2700}) {
        const QString in = dir.filePath(QStringLiteral("long%1.rtf").arg(n));
        const QString out = dir.filePath(QStringLiteral("long%1.pdf").arg(n));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pages(n));
        f.close();
        wp::TextDocument d;
        QVERIFY(d.loadRtf(pages(n)).ok());
        QCOMPARE(d.layoutFits(), n < 2589);
        int code = 0;
        const QByteArray msg = testing::runProgram(testing::textconvPath(), {in, out}, &code);
        if (n < 2589) {
            QCOMPARE(code, 0);
            QCOMPARE(d.pageCount(), n + 1);
        } else {
            QCOMPARE(code, 1);
            QVERIFY2(msg.contains("error 20033"), msg.constData());
            QVERIFY(!QFile::exists(out));
        }
    }
}

void TestTextLimits::cellsWithoutRowEndKeepTheirText()
{
    // A damaged file the fuzzer made: 4,200 cells and no row end for most of them, in a header and
    // in the body. Laid out, its header took more than the page and left the body two lines a page
    // (950 pages, four minutes to print); its cells now fill rows of their own, the header keeps to
    // its share of the page, and every word Writer shows of it is kept.
    QFile file(QStringLiteral(FUZZ_CORPUS "/hostile-cellsoutsiderows.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    wp::TextDocument d;
    QVERIFY(d.loadRtf(file.readAll()).ok());
    QString text = d.plainText();
    for (int flag : {wp::Header, wp::Footer})
        if (const QTextDocument *story = d.existingHeaderFooter(flag))
            text += QLatin1Char('\n') + wp::TextDocument::plainText(story);
    static const QRegularExpression apart(QStringLiteral("[\\s\\x00-\\x1f]+"));
    const QStringList ours = text.split(apart, Qt::SkipEmptyParts);
    // Writer's PDF of the file, word by word (its list bullet aside); it drops the cells.
    const QString writer = QString::fromUtf8(
        "Running headell x caf\u00e9 \u20ac rjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjcell Framed paragraph with some text that "
        "goes on long enough to wrap around to a second line of the box. Normal bold italic x x A2 Bullet item Left "
        "b l B2 Mid Right x l x Footer text");
    for (const QString &w : writer.split(QLatin1Char(' ')))
        QVERIFY2(text.contains(w), qPrintable(w));
    // The x of every cell, in the header and in the body.
    QCOMPARE(ours.count(QStringLiteral("x")), 4183);
    const int pages = wp::PageRenderer(d).pageCount();
    QVERIFY2(pages < 50, qPrintable(QString::number(pages)));
}

QTEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
