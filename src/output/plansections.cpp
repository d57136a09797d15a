#include "plansections.h"

#include "core/globals.h"
#include "platform/base/resolvecase.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

namespace output {

bool isLinkedWorkbook(const QString &fileName)
{
    return fileName.contains(QLatin1String("LINKED"), Qt::CaseInsensitive);
}

bool isDocumentFile(const QString &fileName)
{
    return fileName.right(3).toUpper() == QLatin1String("RTF");
}

bool isWorksheetFile(const QString &fileName)
{
    const QString ext = fileName.right(3).toUpper();
    return ext == QLatin1String("XLS") || ext == QLatin1String("VTS");
}

QString planFilePath(const QString &fileName)
{
    return rt::resolveCase(core::session.planDir + fileName);
}

void loadPlanSections(SectionPicker &picker)
{
    picker.clear();
    QVector<QVariantList> files;
    try {
        files = core::database().rows(QStringLiteral("select filename_tx, title_tx from file order by index_nb"));
    } catch (const db::Error &) {
        return;
    }
    for (const QVariantList &row : files) {
        const QString fileName = row.value(0).toString();
        const QString title = row.value(1).toString();
        try {
            const QVariant listed = core::database().scalar(
                QStringLiteral("select count(*) from checklist where username_tx = ? and plan_tx = ? and "
                               "filename_tx = ?"),
                {core::session.currentUser, core::session.currentPlan, fileName});
            if (listed.toInt() == 0)
                continue;
        } catch (const db::Error &) {
            continue;
        }
        if (fileName.toLower().startsWith(QLatin1String("link"))) {
            sheet::Workbook book;
            try {
                book.read(planFilePath(fileName));
            } catch (const sheet::SheetError &) {
                continue; // an unreadable workbook offers no sheets
            }
            for (int k = 1; k <= book.numSheets(); ++k) {
                const QString name = book.sheetName(k);
                if (!name.toLower().startsWith(QLatin1String("chart of")))
                    picker.addSection(name, fileName);
            }
        } else {
            picker.addSection(title, fileName);
        }
    }
}

} // namespace output
