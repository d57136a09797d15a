#include "standin_window.h"

#include "core/backups.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/margins.h"
#include "core/openedfile.h"
#include "core/planfiles.h"
#include "core/recent.h"
#include "core/services.h"
#include "core/slots.h"
#include "platform/base/savefile.h"
#include "platform/db/database.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <optional>

namespace core {

namespace {
// Checks that the document at `path` can be read, creating a missing plan file from its template
// first. Nothing when it can; otherwise the message that says why, empty when the user has been
// told already.
std::optional<QString> checkDocument(const QString &path)
{
    // createFromTemplate is tried only for a missing file; when it fails, the empty string tells
    // readFile that no box should be shown.
    if (!rt::fileExists(path) && !createFromTemplate(path))
        return QString();
    // The existence check is repeated on the case-resolved name, so a file that is still not found
    // gives the "does not exist" message.
    QFile f(rt::resolveCase(path));
    if (!rt::fileExists(f.fileName()))
        return path + QStringLiteral(" does not exist.");
    const QString notText = path + QStringLiteral(" cannot be loaded.  Not an RTF file?");
    if (!f.open(QIODevice::ReadOnly))
        return notText;
    const QByteArray bytes = f.readAll();
    // Only the decoder's error state matters; the decoded text is thrown away.
    QStringDecoder utf8(QStringConverter::Utf8);
    (void)utf8.decode(bytes);
    // Invalid UTF-8 or any NUL byte makes the file count as not text, with the same message as a
    // file that cannot be opened.
    if (utf8.hasError() || bytes.contains('\0'))
        return notText;
    return std::nullopt;
}
} // namespace

StandInWindow::StandInWindow(Kind kind, QWidget *parent) : PlanWindow(kind, parent)
{
    // Six hidden recent-file entries follow a hidden separator; each lambda passes its 1-based
    // number, so mnuFileRecent[0] reports 1.
    m_edit = new QPlainTextEdit(this);
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileSepRecent = file->addSeparator();
    mnuFileSepRecent->setVisible(false);
    for (int i = 1; i <= 6; ++i) {
        QAction *a = file->addAction(QString());
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuFileRecent_Click(i); });
        mnuFileRecent.append(a);
    }
    setCentralWidget(m_edit);
    resize(640, 480);
    // Text set while loading must not mark the window dirty; only edits made after finishLoad or
    // endLoad do.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setDirty(true);
    });
}

QString StandInWindow::text() const
{
    return m_edit->toPlainText();
}

void StandInWindow::beginLoad(const OpenedFile &)
{
    // Raised before the box is cleared, so the clear itself does not mark the window dirty.
    m_loading = true;
    m_edit->clear();
}

bool StandInWindow::readFile(const OpenedFile &file)
{
    // An unnamed file has nothing to read; the box stays empty from beginLoad.
    if (!file.isNamed())
        return true;
    const QString &path = file.path;
    // Document windows go through checkDocument; other kinds create a missing listed plan file by
    // copying its template.
    if (kind() == Editor) {
        if (const std::optional<QString> problem = checkDocument(path)) {
            if (!problem->isEmpty())
                rt::msgBox(*problem);
            return false;
        }
    } else if (!rt::fileExists(path) && isaPlanFile(path, PlanFileTest::Listed)) {
        const QString tmpl = templateFor(rt::getFileName(path, true));
        if (!rt::fileExists(rt::resolveCase(tmpl)) || !QFile::copy(rt::resolveCase(tmpl), path)) {
            rt::msgBox(QStringLiteral("Spreadsheet was not created because its template (") + tmpl +
                           QStringLiteral(") could not be found."),
                       rt::vbOKOnly, QStringLiteral("Nonfatal Error"));
            return false;
        }
        // The template copy may keep a read-only mode, so the owner's write bit is added and the
        // new sheet can be saved.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    // Any file showFile refuses (RTF, workbook, binary, not a byte-for-byte round trip) gives this
    // one message, naming the window kind.
    if (!showFile(rt::resolveCase(path))) {
        rt::msgBox(windowName() + QStringLiteral(" is not available yet."));
        return false;
    }
    return true;
}

void StandInWindow::showFileState(const OpenedFile &)
{
    // Only document windows load margins for their slot.
    if (kind() == Editor)
        loadMargins(slot());
}

QString StandInWindow::captionFor(const OpenedFile &file) const
{
    return file.isNamed() ? fileTitle(file.path) : QStringLiteral("Untitled");
}

void StandInWindow::finishLoad(const OpenedFile &)
{
    // In edit mode 1 the box is read-only, and Form_QueryUnload asks no save question in that
    // mode.
    m_edit->setReadOnly(editMode() == 1);
    m_loading = false;
    show();
}

// Only lowers the flag; unlike finishLoad, it does not show the window.
void StandInWindow::endLoad()
{
    m_loading = false;
}

void StandInWindow::reportLoadError(const db::Error &e)
{
    rt::reportError(e.number(), e.description(), QStringLiteral("Form_Load"));
}

bool StandInWindow::showFile(const QString &path)
{
    QFile f(path);
    // Returns true with the box left as it is, which beginLoad has already emptied.
    if (!f.exists())
        return true; // a new file starts empty
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // RTF documents and workbooks both open with a brace, and binary files hold NULs: the plain
    // text box would show them as code and a save would turn them into text.
    if (bytes.trimmed().startsWith('{') || bytes.contains('\0'))
        return false;
    m_edit->setPlainText(QString::fromUtf8(bytes));
    // Only a file that comes back byte for byte is safe to save: no encoding or line-end changes.
    if (m_edit->toPlainText().toUtf8() == bytes)
        return true;
    // The box is cleared while m_loading is still up, so clearing it does not make the window
    // dirty.
    m_edit->clear();
    return false;
}

QString StandInWindow::windowName() const
{
    switch (kind()) {
    case Editor:
        return QStringLiteral("The document window");
    case Spreadsheet:
        return QStringLiteral("The worksheet window");
    case NewSpreadsheet:
        return QStringLiteral("The workbook window");
    }
    // Reached only for a kind value outside the three cases.
    return QString();
}

bool StandInWindow::writeTo(const QString &path)
{
    return rt::writeFileAtomically(path, m_edit->toPlainText().toUtf8());
}

void StandInWindow::saveCopy(const QString &path)
{
    if (!writeTo(path))
        rt::msgBox(QStringLiteral("Can't open file: ") + path);
}

void StandInWindow::saveProc(bool &ok)
{
    const QString path = txtName->text();
    // A blank name writes nothing and reports failure through ok.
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
    // The window is marked clean as soon as the write succeeds. A db::Error from the recent list,
    // backup or archive step is reported but leaves ok true.
    setDirty(false);
    try {
        updateRecentList(kind() == Editor ? RecentKind::Documents : RecentKind::Worksheets, path);
        if (isaPlanFile(path, PlanFileTest::InPlan)) {
            createBackup(path);
            archiveSavedFile(path);
        }
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("saveProc"));
    }
}

bool StandInWindow::Form_QueryUnload()
{
    // Returning true lets the window close. The untagged window, closes made by the program, edit
    // mode 1, library reading, and a missing or clean slot all close without asking.
    if (Tag().toInt() == 0 || commands.closingByProgram || editMode() == 1)
        return true;
    if (openedFile().isLibraryReading())
        return true;
    docSlot *s = slotOf(this);
    if (!s || s->isDirty == SlotDirty::Clean)
        return true;
    const QString name = txtName->text().trimmed().isEmpty() ? QStringLiteral("this file") : txtName->text();
    const int answer =
        rt::msgBox(QStringLiteral("Save changes to ") + name + QStringLiteral("?"),
                   rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3, QStringLiteral("Save Changes"));
    // Yes saves and closes only if the save succeeded; No closes without saving; Cancel keeps the
    // window open.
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

void installStandInWindows()
{
    core::Services &s = core::services();
    const core::WindowFactory installed = s.createWindow;
    s.createWindow = [installed](core::PlanWindow::Kind kind) -> core::PlanWindow * {
        if (installed)
            if (core::PlanWindow *w = installed(kind))
                return w;
        return core::createStandInWindow(kind);
    };
}
