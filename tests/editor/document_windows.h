#pragma once
// Document windows for the tests of printing, preview, spell checking and the dialogs: a plan
// file opened as the main window opens it, holding the text the test needs.
#include "editor_fixture.h"

#include <QCoreApplication>
#include <QEvent>

inline frmEditor *openWith(EditorFixture &f, const QString &name, const QString &text)
{
    frmEditor *w = EditorFixture::open(f.planFile(name));
    if (w)
        w->TextControl1->setText(text);
    return w;
}

// Closes the window as the program does, without its question, and lets it go.
inline void closeWindow(frmEditor *w)
{
    w->unload(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
