#pragma once
// What the wizard reads from a plan's linked workbook.

class QString;

namespace wizard {

// Whether the linked workbook at `path` is still the unfilled template (it carries the
// `_firsttime` name). False for a file that cannot be read.
bool workbookIsFresh(const QString &path);

} // namespace wizard
