#pragma once
// The window-slot tables. Each document window and each worksheet window lives in a numbered
// slot (from 1); the number is the window's identity for the rest of the program.

#include "planwindow.h"

#include <QPointer>
#include <QVector>

namespace core {

struct OpenedFile;

// The slot records keep the program's booleans, whose True is -1.
enum class SlotUse : qint16 {
    InUse = 0,
    Free = -1,
};
enum class SlotDirty : qint16 {
    Clean = 0,
    Dirty = -1, // the window holds unsaved changes
};

struct docSlot {
    SlotUse isFree = SlotUse::InUse;
    SlotDirty isDirty = SlotDirty::Clean;
    qint16 flag = 0;
    QString fileName;
};

// Index 0 is unused so that slot numbers index the tables directly.
extern QVector<QPointer<PlanWindow>> docWindows;
extern QVector<docSlot> docSlots;
extern QVector<QPointer<PlanWindow>> sheetWindows;
extern QVector<docSlot> sheetSlots;

int slotCount(const QVector<docSlot> &table);

int DocIndex(const QString &path);
int sheetIndex(const QString &path);
int FindFreeDocIndex();
int FindFreeSheetIndex(bool newStyle);
// A document window in a new slot, loaded with `path`; 0 when the window could not load it.
int newDocument(const QString &path, ReadOnly readOnly, bool allowSave);
int newDocument(const OpenedFile &file, bool allowSave);
int newWorksheet(const QString &path, ReadOnly readOnly, bool newStyle);
int newWorksheet(const OpenedFile &file, bool newStyle);
void preloadWindows();
bool isFileOpen(const QString &path);

// Start-up: slot 1 of each table with a loaded, hidden window.
void initSlots();
// Unloads every window and empties the tables (tests, and the end of the run).
void destroyAllWindows();

// The slot records that belong to a window (nullptr for Tag 0 or a slot out of range).
docSlot *slotOf(PlanWindow *window);

} // namespace core
