#pragma once
// Checklist records: per user, plan and plan file, when work on the file began and when the user
// marked it complete.

#include <QObject>
#include <QString>
#include <QVector>

namespace core {

// Adds the checklist row (user, plan, file) with the start date now when it is missing.
void ensureChecklistRow(const QString &plan, const QString &fileName);
// What happened to a plan file, for its checklist dates (the program's values).
enum class FileStatus : qint16 {
    Opened = 0,
    Complete = 1,
    NotComplete = 2,
};
void updateFileDate(const QString &path, FileStatus status);
void toggleFileComplete(const QString &path);
bool isFileComplete(const QString &fileName);
void initChecklistDates();
void updateChecklist();
void checkBuiltMenus();

// What the checklist window lists: one item per checklist file, in plan order.
struct ChecklistItem {
    QString mark;      // "*Complete*" or " "
    QString startDate; // "mm/dd/yyyy" or empty
    QString name;      // the section's title
    int index = 0;     // the file's index_nb
};

class ChecklistModel : public QObject {
    Q_OBJECT
public:
    static ChecklistModel &instance();
    QVector<ChecklistItem> items;
signals:
    void changed();
};

} // namespace core
