/*
 * Moves cells between books and other programs through the system clipboard. copy first runs the
 * book's own cut or copy. It then writes tab-separated text, an HTML table and a private token to
 * the clipboard, and records the source in one process-wide LastCopy record. paste compares the
 * clipboard's token with that record. A match from the same book goes to the book's own paste
 * special, a match from another book is read cell by cell from that book, and anything else is
 * parsed from HTML or tab text into rows of HtmlCell and written as entries. forget clears the
 * record when the book it names goes away.
 */
#include "sheetclipboard.h"

#include "cellpainter.h"

#include "platform/sheet/celltext.h"
#include "platform/sheet/sheetbounds.h"
#include "platform/sheet/workbook.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace sheet {

namespace {

// Format under which copy stores the token; paste recognises cells copied in this process only
// when this format is present and equals tokenOf(last.serial).
const QString kCellsMime = QStringLiteral("application/x-quorvin-cells");
// The largest table taken from another program: a sheet's bounds, and no more text than a
// clipboard sensibly holds.
constexpr int kMaxPastedText = 32 * 1024 * 1024;

// The cells of the last copy in this process, for a paste into the same or another book.
struct LastCopy {
    // Book the cells came from; null when nothing is recorded, after forget, or after a cut has
    // been pasted into another book.
    const Workbook *book = nullptr;
    // Raised by one on each copy, so clipboard data from an earlier copy in this process no longer
    // matches.
    quint64 serial = 0;
    // One-based sheet number in the source book; pasteFromBook refuses values outside
    // 1..numSheets.
    int sheet = 0;
    // The whole first selected range, not trimmed to the used area as the text and HTML forms are.
    Range source;
    // Set by a cut; a PasteAll into another book then clears this range in the source book.
    bool cut = false;
};
// Function-local static, created on first use and shared by every caller in the process.
LastCopy &lastCopy()
{
    static LastCopy copy;
    return copy;
}

// Pairs the process id with the serial, e.g. pid 4120 and serial 7 give "4120:7", so data written
// by another running process does not match this record even when the serials are equal.
QByteArray tokenOf(quint64 serial)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial);
}

// Turns a colour packed as by bgrOf into a #rrggbb name for HTML styles.
QString htmlColor(quint32 bgr)
{
    return colorOfBgr(bgr).name();
}

// Packs red into the low byte, green into the next and blue into the third: red 255, green 128,
// blue 0 give 0x0080FF.
quint32 bgrOf(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

void checkWritable(const Workbook &book, const Range &area)
{
    // With protection off nothing is checked; with it on, any locked cell in area throws ErrLocked
    // before a single cell is written.
    if (!book.enableProtection())
        return;
    for (int r = area.row1; r <= area.row2; ++r)
        for (int c = area.col1; c <= area.col2; ++c)
            if (book.cellFormatSRC(book.sheet(), r, c).protectionLocked)
                throw SheetError(ErrLocked);
}

// Cells pasted one by one over array formulas: an array wholly inside the target goes first, one
// the target takes only part of refuses the paste before anything changes.
void makeRoomInArrays(Workbook &book, const Range &target, int what)
{
    // Pasting formats alone leaves cell contents alone, so arrays need no room.
    if (what == PasteFormats)
        return;
    const std::vector<Range> arrays = book.arrayRanges(book.sheet());
    // The first pass only checks, so a refused paste leaves every array as it was.
    for (const Range &a : arrays)
        if (a.intersects(target) && !(target.contains(a.row1, a.col1) && target.contains(a.row2, a.col2)))
            throw SheetError(ErrArrayPart);
    // The second pass clears every array that meets the target; all of them lie wholly inside it,
    // since the first pass refused partial overlaps.
    for (const Range &a : arrays)
        if (a.intersects(target))
            book.clearRange(a.row1, a.col1, a.row2, a.col2, ClearValues);
}

// Where a paste of rows × cols lands: over the whole selection when that holds the block a whole
// number of times, else at the active cell, cut to the sheet's bounds.
Range targetOf(const Workbook &book, int rows, int cols)
{
    const Range selected = book.selectionEx(0);
    // A selection larger than the block in either direction may take repeated copies of it; the
    // tiled range is used only when it is still larger than one block.
    if (selected.rows() > rows || selected.cols() > cols) {
        const Range tiled = tiledPasteTarget(selected, rows, cols);
        if (tiled.rows() > rows || tiled.cols() > cols)
            return tiled;
    }
    // Otherwise one block from the active cell: 3 rows pasted at row maxRow-1 would end at
    // maxRow+1, so they stop at maxRow and the block's last row is dropped.
    return Range{book.row(), book.col(), std::min(book.maxRow(), book.row() + rows - 1),
                 std::min(book.maxCol(), book.col() + cols - 1)};
}

void selectTarget(Workbook &book, const Range &target)
{
    book.selectRanges({target}, target.row1, target.col1);
}

// Another book's cells: values and formats, since formulas refer to the book they are in.
void pasteFromBook(Workbook &book, const LastCopy &from, int what)
{
    const Workbook &src = *from.book;
    // The source sheet can have been deleted since the copy; this counts as an empty clipboard.
    if (from.sheet < 1 || from.sheet > src.numSheets())
        throw SheetError(ErrClipboardEmpty);
    const Range target = targetOf(book, from.source.rows(), from.source.cols());
    checkWritable(book, target);
    makeRoomInArrays(book, target, what);
    for (int r = target.row1; r <= target.row2; ++r)
        for (int c = target.col1; c <= target.col2; ++c) {
            // The modulo maps each target cell back into the source block, so a tiled target
            // repeats it: with a 2x2 source over a 4x4 target, target offsets 0 and 2 both read
            // the source's first row.
            const int sr = from.source.row1 + (r - target.row1) % from.source.rows();
            const int sc = from.source.col1 + (c - target.col1) % from.source.cols();
            if (what != PasteValues) {
                CellFormat f = src.cellFormatSRC(from.sheet, sr, sc);
                // Each target cell gets its format on its own, without the merge flag.
                f.mergeCells = false;
                book.setCellFormatRange(book.sheet(), Range{r, c, r, c}, f);
            }
            if (what == PasteFormats)
                continue;
            // Notes are carried only by PasteAll.
            if (what == PasteAll)
                if (const CellNote *note = src.cellNoteSRC(from.sheet, sr, sc))
                    book.setNoteSRC(book.sheet(), r, c, note->text, note->author);
            // An empty source cell writes empty text, so it overwrites the target cell. Any value
            // type other than number, text or empty becomes a constant formula.
            const Value v = src.valueSRC(from.sheet, sr, sc);
            switch (v.type) {
            case Value::Number:
                book.setNumberSRC(book.sheet(), r, c, v.number);
                break;
            case Value::Text:
                book.setTextSRC(book.sheet(), r, c, v.text);
                break;
            case Value::Empty:
                book.setTextSRC(book.sheet(), r, c, QString());
                break;
            default:
                book.setFormulaSRC(book.sheet(), r, c, constantFormulaText(v));
                break;
            }
        }
    selectTarget(book, target);
}

void pasteRows(Workbook &book, const QList<QList<SheetClipboard::HtmlCell>> &rows, int what)
{
    // Rows may be ragged: the widest row sets the block width, and shorter rows are padded with
    // default HtmlCells (empty text, no format).
    int cols = 0;
    for (const auto &row : rows)
        cols = std::max(cols, int(row.size()));
    if (rows.isEmpty() || cols == 0)
        throw SheetError(ErrClipboardEmpty);
    const Range target = targetOf(book, int(rows.size()), cols);
    checkWritable(book, target);
    makeRoomInArrays(book, target, what);
    for (int r = target.row1; r <= target.row2; ++r) {
        // Rows and columns wrap by modulo, as in pasteFromBook, to fill a tiled target.
        const auto &row = rows.at((r - target.row1) % rows.size());
        for (int c = target.col1; c <= target.col2; ++c) {
            const int i = (c - target.col1) % cols;
            const SheetClipboard::HtmlCell cell = i < row.size() ? row.at(i) : SheetClipboard::HtmlCell();
            // Only cells with hasFormat replace the target's format; the others keep it.
            if (what != PasteValues && cell.hasFormat)
                book.setCellFormatRange(book.sheet(), Range{r, c, r, c}, cell.format);
            // Written as entries, the way the header describes typed text, so text such as "12" or
            // "=A1" can become a number or a formula.
            if (what != PasteFormats)
                book.setEntrySRC(book.sheet(), r, c, cell.text);
        }
    }
    selectTarget(book, target);
}

} // namespace

void SheetClipboard::forget(const Workbook *book)
{
    // Only the record of the book being forgotten is cleared; a copy from another book stays
    // pasteable.
    if (lastCopy().book == book)
        lastCopy() = LastCopy();
}

void SheetClipboard::copy(Workbook &book, bool cut)
{
    // Taken before the book's cut or copy runs, and only the first selected range counts, even
    // when several are selected.
    const Range area = book.selectionEx(0);
    // The book's own cut or copy serves a later paste in the same book through editPasteSpecial.
    if (cut)
        book.editCut();
    else
        book.editCopy();
    // What other programs read: the cells as shown. Whole rows and columns go only as far as the
    // sheet is used; a range the user drew keeps its blank rows and columns.
    const bool wholeCols = area.row1 <= 1 && area.row2 >= book.maxRow();
    const bool wholeRows = area.col1 <= 1 && area.col2 >= book.maxCol();
    // With whole columns selected and lastRow() at 40, used ends at row 40; the max with row1
    // keeps at least one row when nothing below row1 is used.
    const Range used{area.row1, area.col1,
                     wholeCols ? std::min(area.row2, std::max(area.row1, book.lastRow())) : area.row2,
                     wholeRows ? std::min(area.col2, std::max(area.col1, book.lastCol())) : area.col2};
    QList<QStringList> rows;
    for (int r = used.row1; r <= used.row2; ++r) {
        QStringList row;
        for (int c = used.col1; c <= used.col2; ++c)
            row << book.formattedTextSRC(book.sheet(), r, c);
        rows << row;
    }
    LastCopy &last = lastCopy();
    // The record keeps the full selected area, while the text and HTML forms hold only the used
    // part.
    last = LastCopy{&book, last.serial + 1, book.sheet(), area, cut};
    // setMimeData hands ownership of this object to the clipboard.
    auto *mime = new QMimeData;
    mime->setText(toTabText(rows));
    mime->setHtml(toHtml(book, book.sheet(), used));
    mime->setData(kCellsMime, tokenOf(last.serial));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void SheetClipboard::paste(Workbook &book, int what)
{
    // Any other value is rejected before the clipboard is read.
    if (what != PasteAll && what != PasteValues && what != PasteFormats)
        throw SheetError(ErrBadArgument);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const LastCopy &last = lastCopy();
    // The match holds only while the clipboard still carries the token of the latest copy in this
    // process; anything copied since replaces the data and the match fails.
    const bool ours = mime && last.book && mime->data(kCellsMime) == tokenOf(last.serial);
    // Same book: the book's own clipboard pastes with formulas intact.
    if (ours && last.book == &book) {
        book.editPasteSpecial(what, 0);
        return;
    }
    if (ours) {
        pasteFromBook(book, last, what);
        if (last.cut && what == PasteAll) {
            // The cells moved: the book they came from loses them.
            auto *src = const_cast<Workbook *>(last.book);
            // clearRange works on the current sheet, so the source book is switched to the copied
            // sheet for it and then switched back.
            const int was = src->sheet();
            src->setSheet(last.sheet);
            src->clearRange(last.source.row1, last.source.col1, last.source.row2, last.source.col2, ClearAll);
            src->setSheet(was);
            // The record is emptied, so a second paste cannot move the same cells again.
            lastCopy() = LastCopy();
        }
        return;
    }
    if (!mime)
        throw SheetError(ErrClipboardEmpty);
    // HTML is tried first because it carries formats. When the HTML is too large or holds no
    // table, the code falls back to plain text.
    if (mime->hasHtml() && mime->html().size() <= kMaxPastedText) {
        const auto rows = fromHtml(mime->html());
        if (!rows.isEmpty()) {
            pasteRows(book, rows, what);
            return;
        }
    }
    // Plain text carries no formats, so PasteFormats with only text available ends in
    // ErrClipboardEmpty.
    if (mime->hasText() && mime->text().size() <= kMaxPastedText && what != PasteFormats) {
        QList<QList<HtmlCell>> rows;
        for (const QStringList &line : fromTabText(mime->text())) {
            QList<HtmlCell> row;
            for (const QString &t : line)
                row << HtmlCell{t, CellFormat(), false};
            rows << row;
        }
        pasteRows(book, rows, what);
        return;
    }
    throw SheetError(ErrClipboardEmpty);
}

QString SheetClipboard::toTabText(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &t : row) {
            // Fields holding a tab, line break or quote are quoted, with inner quotes doubled: a"b
            // becomes "a""b". Every row ends in a newline, the last one included.
            if (t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('"')))
                cells << QLatin1Char('"') + QString(t).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                             QLatin1Char('"');
            else
                cells << t;
        }
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QList<QStringList> SheetClipboard::fromTabText(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, startOfCell = true;
    // A quote opens quoting only at the start of a field, and a doubled quote inside stands for
    // one quote. Tabs and line breaks inside quotes stay as text, while \r\n, \n and a lone \r
    // each end a row outside them.
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
            continue;
        }
        // A quote in the middle of a field is plain text.
        if (ch == QLatin1Char('"') && startOfCell) {
            quoted = true;
            startOfCell = false;
        } else if (ch == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
            startOfCell = true;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // \r\n is one break, not two.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            startOfCell = true;
        } else {
            cell += ch;
            startOfCell = false;
        }
    }
    // After a trailing newline nothing is pending, so "a\tb\n" gives one row and not an extra
    // empty one; text without a final newline still keeps its last row.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

QString SheetClipboard::toHtml(const Workbook &book, int sheet, const Range &area)
{
    QString html = QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
                                  "charset=utf-8\"></head><body><table cellspacing=\"0\" border=\"0\" "
                                  "style=\"border-collapse:collapse\">\n");
    for (int r = area.row1; r <= area.row2; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = area.col1; c <= area.col2; ++c) {
            const CellFormat f = book.cellFormatSRC(sheet, r, c);
            quint32 color = f.fontColor;
            bool hasColor = false;
            // Formatting may supply a colour through color and hasColor; that colour wins over the
            // font colour.
            const QString text = book.formattedTextSRC(sheet, r, c, &color, &hasColor);
            QStringList style;
            style << QStringLiteral("font-family:'%1'").arg(f.fontName.toHtmlEscaped())
                  << QStringLiteral("font-size:%1pt").arg(f.fontSize / 20.0);
            if (f.fontBold)
                style << QStringLiteral("font-weight:bold");
            if (f.fontItalic)
                style << QStringLiteral("font-style:italic");
            if (f.fontUnderline)
                style << QStringLiteral("text-decoration:underline");
            // A font colour of 0 (black, as bgrOf packs it) is left out unless formatting set a
            // colour.
            if (color != 0 || hasColor)
                style << QStringLiteral("color:%1").arg(htmlColor(hasColor ? color : f.fontColor));
            // Only a solid pattern becomes a background; other patterns are dropped.
            if (f.pattern == PatternSolid)
                style << QStringLiteral("background-color:%1").arg(htmlColor(f.patternFG));
            QString align;
            switch (f.alignHorizontal) {
            case AlignLeft:
                align = QStringLiteral("left");
                break;
            case AlignCenter:
            case AlignCenterAcross:
                align = QStringLiteral("center");
                break;
            case AlignRight:
                align = QStringLiteral("right");
                break;
            // General alignment: numbers align right, anything else gets no align attribute.
            default:
                if (book.valueSRC(sheet, r, c).type == Value::Number)
                    align = QStringLiteral("right");
                break;
            }
            html += QStringLiteral("<td%1 style=\"%2\">%3</td>")
                        .arg(align.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(align),
                             style.join(QLatin1Char(';')), text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

QList<QList<SheetClipboard::HtmlCell>> SheetClipboard::fromHtml(const QString &html)
{
    QList<QList<HtmlCell>> rows;
    QTextDocument doc;
    // QTextDocument parses the HTML, and the first table among the root frame's child frames is
    // read. Without a table the result is empty, which paste takes as a reason to try plain text.
    doc.setHtml(html);
    QTextTable *table = nullptr;
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    if (!table)
        return rows;
    // Clamped to the sheet's row and column limits.
    const int nRows = std::min(table->rows(), kMaxRows), nCols = std::min(table->columns(), kMaxCols);
    for (int r = 0; r < nRows; ++r) {
        QList<HtmlCell> row;
        for (int c = 0; c < nCols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            HtmlCell out;
            // A position covered by a span gets an empty, unformatted cell, so the columns keep
            // their places.
            if (cell.row() != r || cell.column() != c) { // inside a spanned cell
                row << out;
                continue;
            }
            QStringList lines;
            QTextCharFormat cf;
            Qt::Alignment align;
            bool first = true;
            // Each block becomes a line of text; the first block's alignment and its first
            // fragment's character format stand for the whole cell.
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid())
                    continue;
                lines << block.text();
                if (first) {
                    align = block.blockFormat().alignment();
                    const QTextBlock::iterator frag = block.begin();
                    cf = frag.atEnd() ? block.charFormat() : frag.fragment().charFormat();
                    first = false;
                }
            }
            out.text = lines.join(QLatin1Char('\n')).trimmed();
            CellFormat &f = out.format;
            // DemiBold or heavier counts as bold.
            f.fontBold = cf.fontWeight() >= QFont::DemiBold;
            f.fontItalic = cf.fontItalic();
            f.fontUnderline = cf.fontUnderline();
            if (cf.hasProperty(QTextFormat::ForegroundBrush))
                f.fontColor = bgrOf(cf.foreground().color());
            if (align & Qt::AlignRight)
                f.alignHorizontal = AlignRight;
            else if (align & Qt::AlignHCenter)
                f.alignHorizontal = AlignCenter;
            const QTextTableCellFormat tf = cell.format().toTableCellFormat();
            if (tf.hasProperty(QTextFormat::BackgroundBrush) && tf.background().style() != Qt::NoBrush) {
                f.pattern = PatternSolid;
                f.patternFG = bgrOf(tf.background().color());
            }
            // Set only when something differs from the defaults, so an unformatted table cell
            // leaves the target's format alone; black text alone (colour 0) does not count.
            out.hasFormat = f.fontBold || f.fontItalic || f.fontUnderline || f.fontColor != 0 ||
                            f.alignHorizontal != AlignGeneral || f.pattern != PatternNone;
            row << out;
        }
        rows << row;
    }
    return rows;
}

} // namespace sheet
