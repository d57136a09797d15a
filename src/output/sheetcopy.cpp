#include "sheetcopy.h"

#include "platform/sheet/celltext.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/chartpainter.h"

#include <cmath>
#include <vector>

namespace output {

int dropEmptyCharts(sheet::Workbook &book)
{
    std::vector<int> empty;
    for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
        const sheet::DrawingObject o = book.object(id);
        if (o.type != sheet::ObjChart)
            continue;
        bool any = false;
        for (const auto &series : sheet::chartDataOf(book, o).series)
            for (const double v : series.values)
                any = any || (std::isfinite(v) && v != 0);
        if (!any)
            empty.push_back(id);
    }
    std::vector<std::pair<int, int>> freed; // first and last row under each chart taken out
    int ownPages = 0;
    for (const int id : empty) {
        const sheet::DrawingObject o = book.object(id);
        const int top = int(std::floor(o.y1));
        freed.emplace_back(top, std::max(top, int(std::ceil(o.y2)) - 1));
        book.objDelete(id);
        if (book.nextRowPageBreak(top - 1) == top) {
            book.removeRowPageBreak(top);
            ++ownPages;
        }
    }
    // A sheet fitted to so many pages tall counted one for each chart on a page of its own: the
    // rest print at the scale they had, not larger (which would cut blocks made to fill a page).
    sheet::PageSetup page = book.pageSetup();
    if (ownPages > 0 && page.fitToPage && page.fitPagesTall > ownPages) {
        page.fitPagesTall -= ownPages;
        book.setPageSetup(page);
    }
    // Rows kept only to hold a chart (made tall to give it a page of its own) would print as
    // blank pages once it is gone: those that hold no cell and lie under no other object are
    // hidden in this copy.
    const int s = book.sheet();
    const int lastCol = book.lastColOf(s);
    const auto underObject = [&](int r) {
        for (int id = book.objFirstID(); id; id = book.objNextID(id)) {
            const sheet::DrawingObject o = book.object(id);
            if (std::floor(o.y1) <= r && r < std::max(std::floor(o.y1) + 1, std::ceil(o.y2)))
                return true;
        }
        return false;
    };
    for (const auto &[first, last] : freed) {
        for (int r = first; r <= last; ++r) {
            bool filled = false;
            for (int c = 1; c <= lastCol && !filled; ++c)
                filled = !book.textSRC(s, r, c).isEmpty();
            if (!filled && !underObject(r))
                book.setRowHidden(r, r, true);
        }
    }
    return int(empty.size());
}

void formulasToValues(sheet::Workbook &book, int s)
{
    book.setEnableProtection(false);
    const int lastRow = book.lastRowOf(s);
    const int lastCol = book.lastColOf(s);
    for (int r = 1; r <= lastRow; ++r) {
        for (int c = 1; c <= lastCol; ++c) {
            if (!book.isFormulaSRC(s, r, c))
                continue;
            const sheet::Value v = book.valueSRC(s, r, c);
            switch (v.type) {
            case sheet::Value::Number:
                book.setNumberSRC(s, r, c, v.number);
                break;
            case sheet::Value::Text:
            case sheet::Value::Empty:
                book.setTextSRC(s, r, c, v.text);
                break;
            default: // truth values and errors keep their constant form
                book.setFormulaSRC(s, r, c, sheet::constantFormulaText(v));
                break;
            }
        }
    }
}

QString distinctFileName(const QString &base, const QString &extension, QSet<QString> &used)
{
    QString name;
    for (const QChar ch : base) {
        const bool bad = ch.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(ch);
        name += bad ? QLatin1Char('_') : ch;
    }
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    name = name.left(120);
    QString candidate = name + extension;
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = name + QStringLiteral(" (%1)").arg(n) + extension;
    used.insert(candidate.toLower());
    return candidate;
}

} // namespace output
