/*
 * A plain-text window standing in for either window kind: it shows a file as UTF-8 text, marks
 * itself dirty on edits, saves through QSaveFile and asks before closing with unsaved changes.
 * createStandInWindow returns one of the given kind with no parent.
 */
#include "standin_windows.h"

#include "globals.h"
#include "planfiles.h"
#include "slots.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace core {

StandInWindow::StandInWindow(Kind kind, QWidget *parent) : PlanWindow(kind, parent)
{
    m_edit = new QPlainTextEdit(this);
    setCentralWidget(m_edit);
    resize(640, 480);
    // Edits mark the window dirty, except while loadFile fills the editor.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setDirty(true);
    });
}

QString StandInWindow::text() const
{
    return m_edit->toPlainText();
}

void StandInWindow::loadFile(const QString &path)
{
    m_loading = true;
    m_edit->clear();
    if (!path.trimmed().isEmpty()) {
        // A file that cannot be opened leaves the editor empty without a message.
        QFile f(rt::resolveCase(path));
        if (f.open(QIODevice::ReadOnly))
            m_edit->setPlainText(QString::fromUtf8(f.readAll()));
        setWindowTitle(fileTitle(path));
    } else {
        setWindowTitle(QStringLiteral("Untitled"));
    }
    m_edit->setReadOnly(editMode() == 1);
    m_loading = false;
    // Clearing and setting the text fired textChanged under m_loading, so the window starts clean
    // here.
    setDirty(false);
    show();
}

bool StandInWindow::writeTo(const QString &path)
{
    // QSaveFile replaces the target only on commit; any earlier return leaves the old file as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = m_edit->toPlainText().toUtf8();
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

void StandInWindow::saveCopy(const QString &path)
{
    if (!writeTo(path))
        rt::msgBox(QStringLiteral("Can't open file: ") + path);
}

void StandInWindow::saveProc(bool &ok)
{
    const QString path = txtName->text();
    if (path.trimmed().isEmpty()) {
        rt::msgBox(QStringLiteral("This document has no file name."));
        ok = false;
        return;
    }
    ok = writeTo(path);
    if (!ok) {
        rt::msgBox(QStringLiteral("Can't open file: ") + path);
        return;
    }
    // Dirty is cleared only after a successful write.
    setDirty(false);
}

bool StandInWindow::Form_QueryUnload()
{
    // True lets the window close. No question for a window without a slot, one the program closes
    // itself, a read-only one, captions naming instructions, examples or introductions, or a clean
    // slot.
    if (Tag().toInt() == 0 || closingByProgram || editMode() == 1)
        return true;
    const QString caption = windowTitle().toLower();
    if (caption.contains(QLatin1String("instructions")) || caption.contains(QLatin1String("example")) ||
        caption.contains(QLatin1String("introduction")))
        return true;
    docSlot *s = slotOf(this);
    if (!s || s->isDirty == 0)
        return true;
    const QString name = txtName->text().trimmed().isEmpty() ? QStringLiteral("this file") : txtName->text();
    const int answer = rt::msgBox(QStringLiteral("Save changes to ") + name + QStringLiteral("?"),
                                  rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3,
                                  QStringLiteral("Save Changes"));
    // Cancel keeps the window open, Yes closes only if the save worked, and No closes without
    // saving.
    if (answer == rt::vbCancel)
        return false;
    if (answer == rt::vbYes) {
        bool ok = true;
        saveProc(ok);
        return ok;
    }
    return true;
}

PlanWindow *createStandInWindow(PlanWindow::Kind kind)
{
    return new StandInWindow(kind);
}

} // namespace core
