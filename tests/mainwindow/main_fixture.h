#pragma once
// A started main window for the main-window tests, wired as the program wires it (app::installAll):
// no splash wait, modal dialogs answered at once while it lives (a test installs its own hook
// where it drives one), the start timer stopped so the test decides what runs.

#include "app/wiring.h"
#include "common/seam_guards.h"
#include "mainwindow/frmmain.h"

#include <QDialog>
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
