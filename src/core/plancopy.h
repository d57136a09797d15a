#pragma once
// Deleting, copying and importing plans and plan files.

#include "platform/runtime/lockfile.h"

#include <QString>

namespace core {

void deletePlan(const QString &plan, bool quiet);
void deletePlanFile(const QString &path, bool quiet);
// Copies the current plan, with its files' checklist dates, into the new plan's folder and tells
// the user.
void savePlanAs(const QString &newDir);
// What importPlanFile did (the program's values).
enum class ImportResult : qint16 {
    Kept = -1,   // not copied: the user kept the existing file
    Missing = 0, // the target is missing after the copy
    Copied = 1,
};
ImportResult importPlanFile(const QString &source, const QString &target);
// Which of the plan folder's files another process has open, for a refusal: "COVER.RTF is being
// edited by Ann (…)." (and how many more files); "" when no other process has any open.
QString filesInUseBy(const QString &planDir);
// Whether another process has the plan folder itself open: "Bakery is being edited by Ann (…)."
// with that owner in *owner; "" when none has.
QString planInUseBy(const QString &planDir, rt::LockOwner *owner = nullptr);
// Deletes a folder and everything in it; false (after removing what it could) on failure.
bool deleteFolder(const QString &path);

// An import stages the new plan in a hidden folder beside the user's plan folders
// (".import-XXXXXX") and, when it replaces a plan, moves the old folder aside
// (".replaced-<plan>-XXXXXX") until the new one is in place. A kill on the way leaves them behind:
// this removes every staged copy, puts a plan that was moved aside back when its folder is missing
// and removes it otherwise. `userPlanDir` ends in "/"; with `allUsers` it is the plan root and
// every user's folder below it is tidied.
void removeImportLeftovers(const QString &userPlanDir, bool allUsers = false);

// The plan-name rules for names that become folder names: not empty, no separators, not "." or
// "..", no characters a folder name cannot hold.
bool isSafeFolderName(const QString &name);
// The same for user names, which must also differ from the master folder's name MASTER in any
// case: a user's folders would otherwise merge with the master plan's.
bool isSafeUserName(const QString &name);

} // namespace core
