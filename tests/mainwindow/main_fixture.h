#pragma once
// A started main window for the main-window tests, wired as the program wires it (app::installAll):
// no splash wait, modal dialogs answered at once while it lives (a test installs its own hook
// where it drives one), the start timer stopped so the test decides what runs.

#include "app/wiring.h"
#include "common/seam_guards.h"
#include "common/standin_window.h"
#include "editor/frmeditor.h"
#include "mainwindow/frmmain.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/textview/textcontrol.h"
#include "worksheets/frmspreadsheet.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

class StartedMainWindow : public mainwindow::frmMain {
private:
    guards::ModalHook m_modal{[](QDialog *) { return 0; }};
};

inline std::unique_ptr<mainwindow::frmMain> startMainWindow()
{
    mainwindow::frmMain::splashMilliseconds = 0;
    app::installAll();
    auto main = std::make_unique<StartedMainWindow>();
    if (!main->Form_Load())
        return nullptr;
    main->tiStart->stop();
    return main;
}

// A small rich-text document, as the document window reads them.
inline QByteArray rtfDocument(const QByteArray &text)
{
    return "{\\rtf1\\ansi " + text + "\\par}";
}

// Puts rich text into the plan's document files, which the plan fixture fills with plain text.
inline void writeRtfFiles(const QString &dir, const QStringList &files)
{
    for (const QString &f : files) {
        QFile file(dir + f);
        if (file.open(QIODevice::WriteOnly))
            file.write(rtfDocument(f.toUtf8()));
    }
}

// A small workbook, as the worksheet window reads them: Excel 97 for a .XLS name, else the native
// format.
inline QByteArray workbookFile(const QString &name)
{
    sheet::Workbook book;
    book.setTextRC(1, 1, name);
    return name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? sheet::XlsFile::save(book)
                                                                     : sheet::VtsFile::save(book);
}

// Puts workbooks into the plan's worksheet files, which the plan fixture fills with plain text.
inline void writeWorkbookFiles(const QString &dir, const QStringList &files)
{
    for (const QString &f : files) {
        QFile file(dir + f);
        if (file.open(QIODevice::WriteOnly))
            file.write(workbookFile(f));
    }
}

// Replaces a window's text (a worksheet's first cell) as typing would, so that it holds unsaved changes.
inline bool changeText(core::PlanWindow *w, const QString &text)
{
    if (auto *e = qobject_cast<frmEditor *>(w)) {
        e->TextControl1->setText(QString());
        e->TextControl1->setSelText(text);
        return true;
    }
    if (auto *s = qobject_cast<core::StandInWindow *>(w)) {
        s->editor()->setPlainText(text);
        return true;
    }
    if (auto *s = qobject_cast<frmSpreadsheet *>(w)) {
        s->sht->book()->setEnableProtection(false);
        s->sht->book()->setTextRC(1, 1, text);
        return true;
    }
    return false;
}
