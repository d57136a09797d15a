#include "compiletext.h"

#include "frmeditor.h"

#include "core/globals.h"
#include "core/services.h"
#include "core/slots.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"

namespace editor {

namespace {

const QString compiledName = QStringLiteral("ALLTEXT.RTF");

void compileError(const QString &text)
{
    rt::msgBox(text, rt::vbOKOnly, QStringLiteral("Compile Error"));
}

// The plain text of a section: that of its window when one shows it (unsaved changes and all),
// else the file's as read into a control of our own, so compiling opens no windows. Nothing when
// the file cannot be read.
std::optional<QString> sectionText(const QString &path)
{
    if (frmEditor *w = frmEditor::ofSlot(core::DocIndex(path)))
        return w->text();
    wp::TextControl reader;
    if (reader.load(path, 0, wp::FormatRtf) != 0)
        return std::nullopt;
    return reader.text();
}

} // namespace

void compileTextPortion()
{
    if (core::session.planDir.isEmpty())
        return;
    const QString target = core::session.planDir + compiledName;
    // A window that shows the compiled document of an earlier run goes first, with its question.
    if (frmEditor *old = frmEditor::ofSlot(core::DocIndex(target)))
        if (!old->unload(false))
            return;
    const QString templ = rt::resolveCase(core::dirs.docDir + compiledName);
    if (!rt::fileExists(templ)) {
        compileError(QStringLiteral("The compiled document was not created because its template (") + templ +
                     QStringLiteral(") could not be found."));
        return;
    }
    // The template takes the old document's place in one step: there is no moment without it.
    if (QString why; !rt::copyFileOver(templ, target, &why, rt::CopyTime::Now)) {
        compileError(QStringLiteral("Unable to save file: ") + target + core::crlf + why);
        return;
    }
    const int slot = core::services().openDocument(target, core::ReadOnly::No, true, false);
    frmEditor *w = frmEditor::ofSlot(slot);
    if (!w) {
        compileError(QStringLiteral("Could not locate compiled file in document array while attempting to compile.") +
                     core::crlf + core::crlf + QStringLiteral("Contact Customer Support."));
        return;
    }
    wp::TextControl *c = w->TextControl1;
    int found = 0;
    for (const char *name : kCompiledSections) {
        const QString path = rt::resolveCase(core::session.planDir + QLatin1String(name));
        if (!rt::fileExists(path))
            continue;
        const std::optional<QString> text = sectionText(path);
        if (!text)
            continue;
        c->setSelStart(int(c->text().size()));
        c->setSelLength(0);
        if (++found > 1)
            c->setSelText(QStringLiteral("\f")); // each section on a page of its own
        c->setSelStart(int(c->text().size()));
        c->setSelText(*text);
    }
    c->setFocus();
    c->setSelStart(int(c->text().size()));
    w->saveProc();
}

} // namespace editor
