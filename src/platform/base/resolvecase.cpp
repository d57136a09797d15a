#include "resolvecase.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace rt {

QString resolveCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString next = (cur.endsWith(QLatin1Char('/')) ? cur : cur + QLatin1Char('/')) + part;
        QString chosen = part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(cur).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            bool found = false;
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    found = true;
                    break;
                }
            }
            if (!found)
                return path;
            next = (cur.endsWith(QLatin1Char('/')) ? cur : cur + QLatin1Char('/')) + chosen;
        }
        cur = next;
        if (!built.isEmpty() && !built.endsWith(QLatin1Char('/')))
            built += QLatin1Char('/');
        built += chosen;
    }
    if (p.endsWith(QLatin1Char('/')))
        built += QLatin1Char('/');
    return built;
}

} // namespace rt
