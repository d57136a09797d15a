#pragma once
// A started main window for the main-window tests, wired as the program wires it (installAll):
// no splash wait, modal dialogs answered at once (a test installs its own hook where it drives
// one), the start timer stopped so the test decides what runs.

#include "mainwindow/frmmain.h"
#include "mainwindow/install.h"
#include "platform/runtime/dialogs.h"

#include <QDialog>
#include <QTimer>
#include <memory>

inline std::unique_ptr<mainwindow::frmMain> startMainWindow()
{
    mainwindow::frmMain::splashMilliseconds = 0;
    rt::setModalHook([](QDialog *) { return 0; });
    mainwindow::installAll();
    auto main = std::make_unique<mainwindow::frmMain>();
    if (!main->Form_Load())
        return nullptr;
    main->tiStart->stop();
    return main;
}
