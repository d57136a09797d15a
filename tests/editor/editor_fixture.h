#pragma once
// Document windows on a started core: EditorFixture opens files of the test's folder in new slots;
// PlanEditorFixture has one open plan "P1" of the single user, with helpers to put documents into
// the library and the plan and to open them as the main window does.

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "editor/frmeditor.h"
#include "editor/install.h"
#include "plans/install.h"
#include "platform/textview/textcontrol.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>

class EditorFixture : public CoreFixture {
public:
    EditorFixture()
    {
        editor::install();
        started = start();
    }
    bool started = false;

    // A document window on a file of that name in the test's folder, holding `text` when given.
    frmEditor *open(const QString &name, const QString &text = QString())
    {
        const int slot = core::newDocument(root() + QLatin1Char('/') + name, core::ReadOnly::No, true);
        auto *w = slot > 0 ? qobject_cast<frmEditor *>(core::docWindows[slot].data()) : nullptr;
        if (w && !text.isNull())
            w->TextControl1->setText(text);
        return w;
    }
    // Closes the window without its question and lets it go.
    static void close(frmEditor *w)
    {
        w->unload(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

inline const QByteArray sampleRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Cover \\b sheet\\b0\\par Second "
                                  "paragraph\\par}");

struct PlanEditorFixture {
    guards::Services services;
    CoreFixture fx;
    QString planDir;
    bool started = false;

    PlanEditorFixture()
    {
        plans::install();
        editor::install();
        started = fx.start();
        planDir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("P1"));
        core::openPlan(planDir);
    }
    ~PlanEditorFixture() { core::commands.closingByProgram = true; }

    QString library(const QString &name, const QByteArray &bytes = sampleRtf) const
    {
        writeAll(core::dirs.docDir + name, bytes);
        return core::dirs.docDir + name;
    }
    // A plan file with its checklist row; `bytes` empty leaves it to be made from its template.
    QString planFile(const QString &name, const QByteArray &bytes = sampleRtf)
    {
        core::ensureChecklistRow(QStringLiteral("P1"), name);
        if (!bytes.isEmpty())
            writeAll(planDir + name, bytes);
        return planDir + name;
    }
    static frmEditor *open(const QString &path, core::ReadOnly readOnly = core::ReadOnly::No, bool allowSave = true)
    {
        return frmEditor::ofSlot(core::openDocument(path, readOnly, true, allowSave));
    }
};

// The plain text of an RTF file as an independent reader (pandoc) sees it.
inline QString pandocText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                       QStringLiteral("plain"), QStringLiteral("--wrap=none"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pandoc failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>');
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Types into the document as the user does, at the caret.
inline void typeText(frmEditor *w, const QString &text)
{
    w->TextControl1->setFocus();
    QTest::keyClicks(w->TextControl1, text);
}

// Common-dialog handlers that answer only the file dialogs, or only the colour dialog.
inline rt::CommonDialogHandlers fileDialogs(std::function<std::optional<QString>(const rt::FileDialogRequest &)> fn)
{
    rt::CommonDialogHandlers h;
    h.file = std::move(fn);
    return h;
}
inline rt::CommonDialogHandlers colorDialogs(std::function<std::optional<QColor>(const QColor &)> fn)
{
    rt::CommonDialogHandlers h;
    h.color = std::move(fn);
    return h;
}
