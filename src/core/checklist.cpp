#include "checklist.h"

#include "globals.h"
#include "init.h"
#include "mainshell.h"
#include "planfiles.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QApplication>
#include <QDir>

namespace core {

namespace {
db::Recordset checklistRow(const QString &plan, const QString &file)
{
    return db::Recordset::select(database(), QStringLiteral("checklist"),
                                 QStringLiteral("username_tx = ? and plan_tx = ? and filename_tx = ?"),
                                 {session.currentUser, plan, file});
}
} // namespace

void ensureChecklistRow(const QString &plan, const QString &fileName)
{
    auto rs = checklistRow(plan, fileName);
    if (!rs.isEmpty())
        return;
    rs.addNew();
    rs.setField(QStringLiteral("username_tx"), session.currentUser);
    rs.setField(QStringLiteral("plan_tx"), plan);
    rs.setField(QStringLiteral("filename_tx"), fileName);
    rs.setField(QStringLiteral("start_dt"), rt::now());
    rs.update();
}

ChecklistModel &ChecklistModel::instance()
{
    static ChecklistModel model;
    return model;
}

void updateFileDate(const QString &path, FileStatus status)
{
    try {
        if (!isaPlanFile(path, PlanFileTest::InPlan) || session.currentPlan.isEmpty())
            return;
        // The row written is the current plan's, the one the gate above looked at being the
        // file's own plan: for a plan file of the current plan the two are the same.
        auto rs = checklistRow(session.currentPlan, rt::getFileName(path, true));
        const QDateTime now = rt::now();
        if (rs.isEmpty()) {
            rs.addNew();
            rs.setField(QStringLiteral("username_tx"), session.currentUser);
            rs.setField(QStringLiteral("plan_tx"), session.currentPlan);
            rs.setField(QStringLiteral("filename_tx"), rt::getFileName(path, true));
            rs.setField(QStringLiteral("start_dt"), now);
            rs.setField(QStringLiteral("comp_dt"), status == FileStatus::Complete ? QVariant(now) : QVariant());
        } else {
            rs.edit();
            if (status == FileStatus::Opened)
                rs.setField(QStringLiteral("start_dt"), now);
            else if (status == FileStatus::Complete)
                rs.setField(QStringLiteral("comp_dt"), now);
            else
                rs.setField(QStringLiteral("comp_dt"), QVariant());
        }
        rs.update();
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("updateFileDate"));
        return;
    }
    updateChecklist();
}

void toggleFileComplete(const QString &path)
{
    auto rs = checklistRow(session.currentPlan, rt::getFileName(path, true));
    const bool complete = !rs.isEmpty() && rs.field(QStringLiteral("comp_dt")).isValid();
    rs.close();
    updateFileDate(path, complete ? FileStatus::NotComplete : FileStatus::Complete);
}

bool isFileComplete(const QString &fileName)
{
    auto rs = checklistRow(session.currentPlan, fileName);
    return !rs.isEmpty() && rs.field(QStringLiteral("comp_dt")).isValid();
}

void initChecklistDates()
{
    if (session.currentPlan.isEmpty())
        return;
    const auto files = QDir(session.planDir).entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : files) {
        if (isaPlanFile(session.planDir + name, PlanFileTest::InPlan))
            ensureChecklistRow(session.currentPlan, name);
    }
}

void updateChecklist()
{
    ChecklistModel &model = ChecklistModel::instance();
    try {
        auto files = db::Recordset::select(database(), QStringLiteral("file"), QStringLiteral("checklist_in = 1"), {},
                                           QStringLiteral("index_nb"));
        if (files.isEmpty()) {
            // Only a damaged or foreign database has no checklist files. Report it and leave
            // the list empty; open work stays open rather than ending the program.
            model.items.clear();
            emit model.changed();
            rt::msgBox(QStringLiteral("No data was found in the FILE table by updateChecklist().") + crlf + crlf +
                           QStringLiteral("Please contact Customer Support."),
                       rt::vbCritical, QStringLiteral("Fatal Error"));
            return;
        }
        model.items.clear();
        for (files.moveFirst(); !files.eof(); files.moveNext()) {
            const QString file = files.text(QStringLiteral("filename_tx"));
            auto row = checklistRow(session.currentPlan, file);
            ChecklistItem item;
            item.mark = QStringLiteral(" ");
            if (!row.isEmpty()) {
                if (row.field(QStringLiteral("comp_dt")).isValid())
                    item.mark = QStringLiteral("*Complete*");
                const QVariant start = row.field(QStringLiteral("start_dt"));
                if (start.isValid())
                    item.startDate = start.toDateTime().toString(QStringLiteral("MM/dd/yyyy"));
            }
            item.name = files.text(QStringLiteral("title_tx"));
            item.index = files.field(QStringLiteral("index_nb")).toInt();
            if (!item.name.isEmpty())
                model.items.append(item);
        }
    } catch (const db::Error &e) {
        emit model.changed();
        rt::reportError(e.number(), e.description(), QStringLiteral("updateChecklist"));
        return;
    }
    emit model.changed();
}

void checkBuiltMenus()
{
    for (int i = 1; i <= 33; ++i)
        if (QAction *a = buildMenus(i))
            a->setChecked(false);
}

} // namespace core
