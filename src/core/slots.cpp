/*
 * Keeps two parallel pairs of tables, windows and slot records, one pair for document windows and
 * one for worksheet windows, indexed by slot number with index 0 as a placeholder. A request finds
 * or appends a slot, gives its window the slot number as Tag, loads the file and records the path.
 * slotOf maps a window back to its record through that Tag, and DocIndex and sheetIndex map a path
 * to its slot. Each append grows a window table and its record table together, so one index names
 * both.
 */
#include "slots.h"

#include "checklist.h"
#include "globals.h"
#include "openedfile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QCoreApplication>

namespace core {

QVector<QPointer<PlanWindow>> docWindows;
QVector<docSlot> docSlots;
QVector<QPointer<PlanWindow>> sheetWindows;
QVector<docSlot> sheetSlots;

namespace {

// Called first by the lookups and slot requests, since the tables start empty and are empty again
// after destroyAllWindows.
void ensureBase()
{
    // Index 0 is a placeholder so that slot numbers index the tables directly.
    if (docWindows.isEmpty())
        docWindows.append(nullptr);
    if (docSlots.isEmpty())
        docSlots.append(docSlot{});
    if (sheetWindows.isEmpty())
        sheetWindows.append(nullptr);
    if (sheetSlots.isEmpty())
        sheetSlots.append(docSlot{});
}

int lookup(const QVector<docSlot> &table, const QString &path)
{
    // One file, however it is spelt, is one window.
    const QString want = rt::canonicalPath(path);
    // Only in-use slots with a file name count, both sides compared through canonicalPath; -1 when
    // no slot holds the file.
    for (int i = 1; i < table.size(); ++i)
        if (table[i].isFree == SlotUse::InUse && !table[i].fileName.isEmpty() &&
            rt::canonicalPath(table[i].fileName) == want)
            return i;
    return -1;
}

bool anyInUse(const QVector<docSlot> &table)
{
    for (int i = 1; i < table.size(); ++i)
        if (table[i].isFree == SlotUse::InUse)
            return true;
    return false;
}

} // namespace

int slotCount(const QVector<docSlot> &table)
{
    // Counts slots without the placeholder; an empty table counts 0.
    return table.isEmpty() ? 0 : table.size() - 1;
}

docSlot *slotOf(PlanWindow *window)
{
    if (!window)
        return nullptr;
    // A Tag that is not a number reads as 0, so such a window has no slot. Editor windows index
    // the document records; every other kind indexes the worksheet records.
    const int n = window->Tag().toInt();
    if (n <= 0)
        return nullptr;
    auto &table = window->kind() == PlanWindow::Editor ? docSlots : sheetSlots;
    if (n >= table.size())
        return nullptr;
    return &table[n];
}

int DocIndex(const QString &path)
{
    ensureBase();
    return lookup(docSlots, path);
}

int sheetIndex(const QString &path)
{
    ensureBase();
    return lookup(sheetSlots, path);
}

int FindFreeDocIndex()
{
    ensureBase();
    // Reuses the first slot not in use, claiming it and clearing its flag; its window may be null,
    // which newDocument fills.
    for (int i = 1; i < docSlots.size(); ++i) {
        if (docSlots[i].isFree != SlotUse::InUse) {
            docSlots[i].isFree = SlotUse::InUse;
            docSlots[i].flag = 0;
            return i;
        }
    }
    // Refuses any slot number above 32767, reporting error 6 and returning -1.
    if (docSlots.size() > 32767) {
        rt::reportError(6, QStringLiteral("Overflow"), QStringLiteral("FindFreeDocIndex"));
        return -1;
    }
    docWindows.append(nullptr);
    // docSlot{} starts as InUse, so the appended slot is already claimed.
    docSlots.append(docSlot{});
    return docSlots.size() - 1;
}

int FindFreeSheetIndex(bool newStyle)
{
    ensureBase();
    const PlanWindow::Kind want = newStyle ? PlanWindow::NewSpreadsheet : PlanWindow::Spreadsheet;
    for (int i = 1; i < sheetSlots.size(); ++i) {
        // A free slot is reused only when it already holds a window of the wanted kind; otherwise
        // a new window of that kind is appended.
        if (sheetSlots[i].isFree != SlotUse::InUse && sheetWindows[i] && sheetWindows[i]->kind() == want) {
            sheetSlots[i].isFree = SlotUse::InUse;
            sheetSlots[i].flag = 0;
            return i;
        }
    }
    if (sheetSlots.size() > 32767) {
        rt::reportError(6, QStringLiteral("Overflow"), QStringLiteral("FindFreeSheetIndex"));
        return -1;
    }
    sheetWindows.append(createWindow(want));
    sheetSlots.append(docSlot{});
    return sheetSlots.size() - 1;
}

int newDocument(const QString &path, ReadOnly readOnly, bool allowSave)
{
    return newDocument(describeFile(path, readOnly), allowSave);
}

int newDocument(const OpenedFile &file, bool allowSave)
{
    const QString &path = file.path;
    const int slot = FindFreeDocIndex();
    if (slot < 0)
        return slot;
    // An empty createWindow result frees the slot again and gives 0.
    if (!docWindows[slot])
        docWindows[slot] = createWindow(PlanWindow::Editor);
    PlanWindow *w = docWindows[slot];
    if (!w) {
        docSlots[slot].isFree = SlotUse::Free; // no document window is installed
        return 0;
    }
    // The Tag is what slotOf reads back.
    w->setTag(QString::number(slot));
    w->setEditMode(file.readOnly ? 1 : 0);
    w->allowSave = allowSave;
    // A window that already names the file (an untitled one asked for an untitled file) has it.
    const bool loads = w->txtName->text() != path;
    if (loads && w->load(file) == PlanWindow::LoadResult::Failed && file.isNamed()) {
        // The window could not load the file and has said why. It gives its slot back unseen, so
        // that nothing holds the file and a later request tries the file afresh.
        w->unload(true);
        preloadWindows();
        return 0;
    }
    // Recorded only after the load step, so a failed load of a named file leaves no path in the
    // slot.
    docSlots[slot].fileName = path;
    updateFileDate(path, FileStatus::Opened);
    return slot;
}

int newWorksheet(const QString &path, ReadOnly readOnly, bool newStyle)
{
    return newWorksheet(describeFile(path, readOnly), newStyle);
}

int newWorksheet(const OpenedFile &file, bool newStyle)
{
    const QString &path = file.path;
    const ReadOnly readOnly = file.readOnly ? ReadOnly::Yes : ReadOnly::No;
    const int slot = FindFreeSheetIndex(newStyle);
    if (slot < 0)
        return slot;
    PlanWindow *w = sheetWindows[slot];
    if (!w) {
        sheetSlots[slot].isFree = SlotUse::Free; // no window of that kind is installed
        return 0;
    }
    w->setTag(QString::number(slot));
    w->setSheetOptions(true, true, QStringLiteral(" ") + QString::number(slot));
    w->setEditMode(readOnly != ReadOnly::No ? 1 : 0);
    // Read-only worksheets hide their edit menus.
    w->setEditMenusVisible(readOnly == ReadOnly::No);
    // Record the path before loading, so the window's own duties see its slot in use with it.
    sheetSlots[slot].fileName = path;
    if (w->txtName->text() != path)
        w->load(file);
    updateFileDate(path, FileStatus::Opened);
    return slot;
}

void preloadWindows()
{
    ensureBase();
    // Makes sure slot 1 exists, appended as Free; when no slot is in use, slot 1 also gets a
    // window tagged 1.
    if (docSlots.size() < 2) {
        docWindows.append(nullptr);
        docSlots.append(docSlot{SlotUse::Free, SlotDirty::Clean, 0, QString()});
    }
    if (!anyInUse(docSlots)) {
        if (!docWindows[1])
            docWindows[1] = createWindow(PlanWindow::Editor);
        if (docWindows[1])
            docWindows[1]->setTag(QStringLiteral("1"));
    }
    if (sheetSlots.size() < 2) {
        sheetWindows.append(nullptr);
        sheetSlots.append(docSlot{SlotUse::Free, SlotDirty::Clean, 0, QString()});
    }
    if (!anyInUse(sheetSlots)) {
        if (!sheetWindows[1])
            sheetWindows[1] = createWindow(PlanWindow::Spreadsheet);
        if (sheetWindows[1])
            sheetWindows[1]->setTag(QStringLiteral("1"));
    }
}

bool isFileOpen(const QString &path)
{
    ensureBase();
    // Only a .rtf extension, in any case, searches the document windows. This reads each window's
    // own name field, not the slot records, and counts only loaded windows.
    const bool rtf = rt::getExtension(path).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
    const auto &windows = rtf ? docWindows : sheetWindows;
    const QString want = rt::canonicalPath(path);
    if (want.isEmpty())
        return false;
    for (int i = 1; i < windows.size(); ++i)
        if (windows[i] && windows[i]->isLoaded() && rt::canonicalPath(windows[i]->txtName->text()) == want)
            return true;
    return false;
}

void initSlots()
{
    // The tables start empty, so the appends below land at index 1, right after the placeholder.
    destroyAllWindows();
    ensureBase();
    docWindows.append(createWindow(PlanWindow::Editor));
    docSlots.append(docSlot{});
    if (docWindows[1])
        docWindows[1]->setTag(QStringLiteral("1"));
    // The new record defaults to InUse; marking it Free lets the first request reuse its window.
    docSlots[1].isFree = SlotUse::Free;
    sheetWindows.append(createWindow(PlanWindow::Spreadsheet));
    sheetSlots.append(docSlot{});
    if (sheetWindows[1])
        sheetWindows[1]->setTag(QStringLiteral("1"));
    sheetSlots[1].isFree = SlotUse::Free;
}

void destroyAllWindows()
{
    for (auto *table : {&docWindows, &sheetWindows})
        for (auto &w : *table)
            if (w) {
                // The tables are emptied after, so ensureBase rebuilds the placeholders on next
                // use.
                w->hide();
                delete w.data();
            }
    docWindows.clear();
    docSlots.clear();
    sheetWindows.clear();
    sheetSlots.clear();
}

} // namespace core
