#pragma once
// Spell checking of a sheet window's cells: every text cell of the selected ranges (or of the
// whole used area when a single cell is selected) on every selected sheet goes through the spell
// engine; each unknown word is put to the correction dialog and the corrected text is written
// back into the cell. Cancel in the dialog ends the whole check; corrections made before it stay.
// Cells the user cannot change (locked cells of a protected sheet) are not checked at all, and a
// cell the book refuses is left as it was: the check goes on with the next one.
//
// How a window hosts it: SheetToolbars runs it for the "spell" button (toolbars->spell()); a
// window that wants it elsewhere creates its own SheetSpell over its `sht` and calls
// spellCheckSheet().
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace sheet {
class SheetControl;
}

namespace worksheets {

class SheetSpell : public QObject {
    Q_OBJECT
public:
    explicit SheetSpell(sheet::SheetControl *sht, QObject *parent = nullptr);

    // Checks one text: the corrected text, or nothing when the user cancelled. The default runs
    // the program's spell engine with the correction dialog; tests may put their own here.
    using Checker = std::function<std::optional<QString>(const QString &text)>;
    void setChecker(Checker checker) { m_checker = std::move(checker); }

    struct Result {
        int cellsChecked = 0; // text cells handed to the checker
        int cellsChanged = 0; // cells whose text the check changed
        int cellsRefused = 0; // changed texts the book would not take
        bool cancelled = false;
    };
    // Runs the check; nothing is shown at the end. A second call while one runs does nothing.
    Result spellCheckSheet();

private:
    sheet::SheetControl *sht;
    Checker m_checker;
    bool m_running = false;
    std::optional<QString> checkWithEngine(const QString &text);
};

} // namespace worksheets
