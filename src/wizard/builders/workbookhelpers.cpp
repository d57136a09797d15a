#include "workbookhelpers.h"

#include "platform/base/resolvecase.h"
#include "platform/sheet/workbook.h"

namespace wizard {

bool workbookIsFresh(const QString &path)
{
    // An unfilled workbook, as copied from the library, carries the `_firsttime` name. A workbook
    // that cannot be read counts as filled, as a failed lookup does.
    try {
        sheet::Workbook book;
        book.read(rt::resolveCase(path));
        return book.hasDefinedName(QStringLiteral("_firsttime"));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace wizard
