#pragma once
// The plan project file (.par): a zip of the plan folder's plain files with plan.db (the plan's
// rows) and version.txt beside them.
//
// plan.db lines are: "table","column",value — ANSI (Windows-1252), CRLF line ends. A file that is
// UTF-8 throughout (as some installations write it), or starts with UTF-8's byte-order mark, is read
// as UTF-8; text whose ANSI bytes would read so is written that way, with the mark. A text value
// stands between double quotes; a double quote inside it is written doubled ("") and read back as
// one. Numbers are plain decimals with a full stop; dates #yyyy-mm-dd hh:mm:ss# (date or time
// alone when the other part is zero); truth values #TRUE#/#FALSE#; no value #NULL#.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace plans {

struct PlanRecord {
    QString table;
    QString column;
    QVariant value; // invalid for no value; an empty field reads as empty text
    bool operator==(const PlanRecord &) const = default;
};

// One field as plan.db writes it.
QByteArray planDbField(const QVariant &value);
// The whole of plan.db for these records.
QByteArray writePlanDb(const QList<PlanRecord> &records);
// version.txt: the major version, then the minor one.
QByteArray versionTxt();

// Reads plan.db; nothing, with the reason in *error, when the file is not one.
std::optional<QList<PlanRecord>> readPlanDb(const QByteArray &bytes, QString *error = nullptr);

// The user's plan row, then its checklist rows, each column in table order.
QList<PlanRecord> planRecords(db::Database &database, const QString &user, const QString &plan);

// Writes the plan project file for the plan in `planDir` to `parPath`: plan.db, version.txt and the
// archive are made in a scratch folder, and the archive replaces `parPath` only once complete.
// Returns the zip code (0 written), ZE_WRITE when the file could not be put in place; a failure
// before the zip gives -1. Every failure leaves its reason in *error.
int writePlanProject(db::Database &database, const QString &planDir, const QString &user, const QString &plan,
                     const QString &parPath, QString *error = nullptr);

} // namespace plans
