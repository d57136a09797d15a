#pragma once
// A sheet window stand-in for the toolbar tests: a main window with a spreadsheet control as its
// central widget and the shared toolbars, a host that records the window commands, a throw-away
// settings folder (the notices read their silencing keys there) and a modal hook that records the
// notices shown and presses OK.
#include "common/seam_guards.h"
#include "common/test_env.h"
#include "core/frmdialog.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "worksheets/sheettoolbars.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>
#include <QtTest>

class RecordingHost : public worksheets::SheetToolbarHost {
public:
    QStringList calls;
    void toolbarNew() override { calls << QStringLiteral("new"); }
    void toolbarOpen() override { calls << QStringLiteral("open"); }
    void toolbarSave() override { calls << QStringLiteral("save"); }
    void toolbarPrint() override { calls << QStringLiteral("print"); }
    void toolbarCut() override { calls << QStringLiteral("cut"); }
    void toolbarCopy() override { calls << QStringLiteral("copy"); }
    void toolbarPaste() override { calls << QStringLiteral("paste"); }
};

struct ToolbarsFixture {
    explicit ToolbarsFixture(worksheets::SheetWindowKind kind = worksheets::SheetWindowKind::Worksheet)
        : modal([this](QDialog *d) {
              auto *notice = qobject_cast<core::frmDialog *>(d);
              if (!notice) { // another dialog: noted by its class and cancelled
                  dialogs << QString::fromLatin1(d->metaObject()->className());
                  if (onDialog)
                      onDialog(d);
                  return int(QDialog::Rejected);
              }
              notices << notice->windowTitle() + QStringLiteral(": ") + notice->Label1->text();
              notice->cmdOK->click();
              return notice->result();
          })
    {
        window.resize(900, 600);
        sht = new sheet::SheetControl(&window);
        window.setCentralWidget(sht);
        bars = new worksheets::SheetToolbars(&window, sht, &host, kind);
        bars->Timer1->stop(); // tests tick it by hand
        book = sht->book();
    }
    ~ToolbarsFixture() { core::frmDialog::unloadInstance(); }

    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QAction *action(QToolBar *bar, const char *key) { return worksheets::SheetToolbars::button(bar, key); }
    // A click on a button: a check button toggles itself, then the handler runs.
    void click(QToolBar *bar, const char *key)
    {
        QAction *a = action(bar, key);
        QVERIFY2(a, key);
        a->trigger();
    }
    int value(QToolBar *bar, const char *key) { return worksheets::SheetToolbars::buttonValue(bar, key); }
    // The keys of the pressed buttons of a toolbar, in toolbar order.
    QStringList pressed(QToolBar *bar)
    {
        QStringList keys;
        for (QAction *a : bar->actions())
            if (a->isCheckable() && a->isChecked())
                keys << a->data().toString();
        return keys;
    }

    TestEnv env;
    guards::ModalHook modal;
    QStringList notices;
    QStringList dialogs;
    std::function<void(QDialog *)> onDialog;
    RecordingHost host;
    QMainWindow window;
    sheet::SheetControl *sht = nullptr;
    sheet::Workbook *book = nullptr;
    worksheets::SheetToolbars *bars = nullptr;
};
