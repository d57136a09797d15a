#pragma once
// A file on its way into a window, looked at once where its path enters the core: where it is,
// which plan it belongs to, what kind of file it is and whether it opens for reading only. The
// windows and their steps ask this value, never the window's caption.

#include "planwindow.h"

#include <QString>

namespace core {

enum class FileKind {
    PlanFile,        // a file of one of the user's plans (or of a master plan)
    LibraryTemplate, // a section's template in the library folder
    Example,         // a library example ("… (example)")
    Instructions,    // a library instructions document ("… (instructions)")
    Introduction,    // a library document that introduces a part of the plan or a tool
    OutsideFile,     // anything else the user opened
};

struct OpenedFile {
    QString path;      // as the command gave it; the slot and the window's name box hold this
    QString canonical; // one spelling per file, for comparing
    QString plan;      // the plan the file belongs to; empty when none
    QString folder;    // with its trailing separator
    QString fileName;  // the name with its extension
    FileKind kind = FileKind::OutsideFile;
    // The installation lists the file's name as a plan section (it has a template and a
    // checklist row when it belongs to the open plan).
    bool listedSection = false;
    bool readOnly = false;
    // Read-only only because another process had the file open when it was opened here: once
    // that process lets go, the file may be opened for editing.
    bool heldElsewhere = false;

    bool isNamed() const { return !path.trimmed().isEmpty(); }
    bool isPlanFile() const { return kind == FileKind::PlanFile; }
    // Library examples and instructions: they keep their file as it is, and closing them asks
    // nothing.
    bool isLibraryReading() const
    {
        return kind == FileKind::Example || kind == FileKind::Instructions || kind == FileKind::Introduction;
    }
};

// Looks at `path` once: everything an opened file needs to know about itself. A blank path gives
// an unnamed outside file.
OpenedFile describeFile(const QString &path, ReadOnly readOnly = ReadOnly::No);

} // namespace core
