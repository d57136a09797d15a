#pragma once
// The core started on a fresh installation with the document window installed, and document
// windows opened in their slots as the core opens them.
#include "common/core_fixture.h"
#include "core/slots.h"
#include "editor/frmeditor.h"
#include "editor/install.h"
#include "platform/textview/textcontrol.h"

#include <QCoreApplication>
#include <QEvent>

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
