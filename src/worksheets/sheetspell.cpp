#include "sheetspell.h"

#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/spell/spelldialog.h"
#include "platform/spell/spellengine.h"
#include "platform/spell/spellrun.h"
#include "platform/spell/spellwindow.h"

#include <QPointer>
#include <vector>

namespace worksheets {

SheetSpell::SheetSpell(sheet::SheetControl *control, QObject *parent) : QObject(parent), sht(control) {}

std::optional<QString> SheetSpell::checkWithEngine(const QString &text)
{
    sp::SpellEngine &engine = sp::sharedSpellEngine();
    QString result = text;
    sp::SpellRun run(engine);
    const sp::SpellSummary summary = run.run(
        text, [this](const sp::SpellStop &stop) { return sp::SpellDialog::ask(stop, sht ? sht->window() : nullptr); },
        [&result](int offset, const QString &word, const QString &with) {
            if (result.mid(offset, word.size()) != word)
                return false;
            result.replace(offset, word.size(), with);
            return true;
        },
        sp::reportAddFailed);
    if (summary.outcome == sp::SpellSummary::Cancelled)
        return std::nullopt;
    return result;
}

SheetSpell::Result SheetSpell::spellCheckSheet()
{
    Result result;
    // One check at a time: the correction dialog runs the event loop, which could start another.
    if (m_running || !sht)
        return result;
    if (sht->editing() && !sht->endEdit())
        return result;
    if (!m_checker && !sp::dictionaryReady(sp::sharedSpellEngine()))
        return result;
    m_running = true;
    const sp::KeepWindowOpen keepOpen(sht->window());
    QPointer<sheet::SheetControl> control(sht);
    sheet::Workbook *book = sht->book();

    // The ranges of the current selection, read once: the same ranges are checked on every
    // selected sheet.
    std::vector<sheet::Range> ranges;
    bool wholeSheet = false;
    const int count = book->selectionCount();
    for (int i = 0; i < count; ++i) {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        book->getSelection(i, &r1, &c1, &r2, &c2);
        ranges.push_back(sheet::Range{r1, c1, r2, c2});
    }
    if (ranges.size() == 1 && ranges[0].row1 == ranges[0].row2 && ranges[0].col1 == ranges[0].col2)
        wholeSheet = true;

    // Checks one cell; false ends the whole check.
    auto checkCell = [&](int s, int r, int c) {
        if (book->typeSRC(s, r, c) != sheet::TypeText)
            return true;
        // A cell the user cannot change is not put to the user at all.
        if (book->sheetProtected(s) && book->cellFormatSRC(s, r, c).protectionLocked)
            return true;
        const QString text = book->textSRC(s, r, c);
        ++result.cellsChecked;
        const std::optional<QString> corrected = m_checker ? m_checker(text) : checkWithEngine(text);
        if (!control) // the window went while the dialog was up
            return false;
        if (!corrected) {
            result.cancelled = true;
            return false;
        }
        if (*corrected != text) {
            try {
                book->setTextSRC(s, r, c, *corrected);
                ++result.cellsChanged;
            } catch (const std::exception &) {
                ++result.cellsRefused;
            }
        }
        return true;
    };

    const int sheets = book->numSheets();
    bool goOn = true;
    for (int s = 1; goOn && s <= sheets; ++s) {
        if (!control || s > book->numSheets())
            break;
        if (!book->sheetSelected(s))
            continue;
        if (wholeSheet) {
            // The used area of this sheet, not of the one shown.
            const int lastRow = book->lastRowOf(s);
            for (int r = 1; goOn && r <= lastRow; ++r)
                for (int c = 1; goOn && c <= book->lastColOf(s); ++c)
                    goOn = checkCell(s, r, c);
        } else {
            for (const sheet::Range &a : ranges) {
                // Whole rows or columns reach to the sheet's used area only.
                const int r2 = qMin(a.row2, book->lastRowOf(s));
                const int c2 = qMin(a.col2, book->lastColOf(s));
                for (int r = qMax(1, a.row1); goOn && r <= r2; ++r)
                    for (int c = qMax(1, a.col1); goOn && c <= c2; ++c)
                        goOn = checkCell(s, r, c);
                if (!goOn)
                    break;
            }
        }
    }
    m_running = false;
    return result;
}

} // namespace worksheets
