#include "printtofile.h"

#include "outputsteps.h"
#include "plansections.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/structureeditor.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/textview/textcontrol.h"
#include "sheetcopy.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace output {

namespace {

void caretToEnd(wp::TextControl &text)
{
    text.setSelStart(int(text.text().size()));
}

// The scale, in percent, at which a picture of `pixels` (at 96 dpi) goes into the document: the
// scale asked for, made smaller when the picture would not fit the page's body, since the part of a
// picture that runs over the page's foot is lost.
int fittedScale(const QSize &pixels, int scale, const wp::TextControl &text)
{
    if (pixels.isEmpty())
        return scale;
    constexpr double twipsPerPixel = 15; // 1440 twips an inch, 96 pixels an inch
    const double width = text.pageWidth() - text.pageMarginLeft() - text.pageMarginRight();
    // A little room under the picture for the paragraph that holds it.
    const double height = text.pageHeight() - text.pageMarginTop() - text.pageMarginBottom() - 360;
    const double fits =
        100.0 * std::min(width / (pixels.width() * twipsPerPixel), height / (pixels.height() * twipsPerPixel));
    return std::max(1, std::min(scale, int(std::floor(fits))));
}

// Writes the book to the scratch file and inserts its current sheet at the print scale.
bool insertPart(sheet::Workbook &book, wp::TextControl &text, const QString &scratch)
{
    // The native format keeps the charts a sheet may hold.
    book.write(scratch, sheet::FileVts);
    int scale = 100, wide = 1, tall = 1;
    bool fit = false;
    book.getPrintScale(&scale, &fit, &wide, &tall);
    scale = fittedScale(sheet::sheetPicture(book, book.sheet()).size(), scale, text);
    zeroIndents(text);
    const bool ok = text.objectInsertFile(wp::ObjectEmbedded, scratch, -1, scale, scale, 0, 1);
    caretToEnd(text);
    return ok;
}

// A sheet of a workbook: one picture, or two when the sheet has a manual page break (a column
// break before a row break), the second on a page of its own.
bool insertWorkbookSheet(const Section &s, wp::TextControl &text, const QString &scratchDir)
{
    const QString path = planFilePath(s.file);
    const QString scratch = QDir(scratchDir).filePath(QStringLiteral("printtmp.vts"));
    auto readBook = [&](sheet::Workbook &book) {
        book.read(path);
        for (int k = 1; k <= book.numSheets(); ++k)
            if (book.sheetName(k) == s.label) {
                book.setSheet(k);
                break;
            }
        // What the picture shows: the values as they stand, whatever the parts cut away.
        formulasToValues(book, book.sheet());
        book.setAutoRecalc(false);
    };
    bool ok = true;
    try {
        sheet::Workbook book;
        readBook(book);
        const int c = book.nextColPageBreak(1);
        const int r = c ? 0 : book.nextRowPageBreak(1);
        if (!c && !r) {
            if (book.lastCol() + 1 <= book.maxCol())
                book.deleteRange(1, book.lastCol() + 1, book.maxRow(), book.maxCol(), sheet::ShiftColumns);
        } else {
            if (c) {
                book.removeColPageBreak(c);
                if (c <= book.lastCol())
                    book.deleteRange(1, c, std::max(1, book.lastRow()), book.lastCol(), sheet::ShiftColumns);
            } else {
                book.removeRowPageBreak(r);
                if (r <= book.lastRow())
                    book.deleteRange(r, 1, book.lastRow(), std::max(1, book.lastCol()), sheet::ShiftRows);
            }
            text.setAlignment(0);
            ok = insertPart(book, text, scratch) && ok;
            text.setSelText(QString(QChar(12)));
            caretToEnd(text);

            sheet::Workbook second;
            readBook(second);
            if (c)
                second.deleteRange(1, 1, std::max(1, second.maxRow()), c - 1, sheet::ShiftColumns);
            else
                second.deleteRange(1, 1, r - 1, std::max(1, second.maxCol()), sheet::ShiftRows);
            ok = insertPart(second, text, scratch) && ok;
            QFile::remove(scratch);
            return ok;
        }
        ok = insertPart(book, text, scratch) && ok;
    } catch (const sheet::SheetError &) {
        ok = false;
    }
    QFile::remove(scratch);
    return ok;
}

} // namespace

bool assemblePlanDocument(const QList<Section> &sections, wp::TextControl &text, const QString &scratchDir)
{
    wp::TextControl::setObjectPictureHook(&sheet::sheetPictureOfFile);
    startLetterDocument(text);
    bool ok = true;
    for (int i = 0; i < sections.size(); ++i) {
        const Section &s = sections[i];
        caretToEnd(text);
        if (i != 0) {
            caretToEnd(text);
            text.setSelText(QString(QChar(12)));
        }
        caretToEnd(text);
        const QString ext = s.file.right(3).toUpper();
        if (ext == QLatin1String("RTF")) {
            ok = text.load(planFilePath(s.file), 0, wp::FormatRtf, true) == 0 && ok;
        } else if (ext == QLatin1String("XLS")) {
            const QString path = planFilePath(s.file);
            const int scale = fittedScale(sheet::sheetPictureOfFile(path).size(), 80, text);
            ok = text.objectInsertFile(wp::ObjectEmbedded, path, -1, scale, scale, 0, 0) && ok;
            caretToEnd(text);
        } else if (ext == QLatin1String("VTS")) {
            ok = insertWorkbookSheet(s, text, scratchDir) && ok;
        }
    }
    // The page goes with the document into the file.
    for (int index = wp::LayoutWidth; index <= wp::LayoutBottom; ++index)
        text.setPageLayout(index, text.pageLayout(index));
    return ok;
}

} // namespace output
