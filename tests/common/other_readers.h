#pragma once
// The other programs a test asks to read what we write (and to write what we must read): Python
// modules such as xlrd and xlwt, and Gnumeric's ssconvert. A test that needs one it does not find
// skips itself.

#include <QString>
#include <QStringList>

namespace readers {

// Whether the system's Python has the module.
bool hasPythonModule(const QString &module);
// What a Python script given args prints, or "python failed: " and its errors.
QString runPython(const QString &script, const QStringList &args);
// Whether Gnumeric's ssconvert is installed.
bool hasSsconvert();
// Whether LibreOffice is installed with its spreadsheet part (soffice alone may be only Writer).
bool hasLibreOfficeCalc();
// Runs ssconvert with args; empty when it converted, else what went wrong.
QString runSsconvert(const QStringList &args);
// Gnumeric's own file of what it reads from path, as its XML text in *xml; empty when that worked,
// else what went wrong.
QString gnumericXml(const QString &path, QString *xml);

} // namespace readers
