#pragma once
// Start-up wiring. Each subsystem fills in its part of the core's services with its own install();
// installAll() runs them all, in order, and is what app/main.cpp calls before the main window
// starts. It lives here, in the one library that may use every subsystem, so that the tests that
// start the main window run exactly the wiring the program runs.

namespace mainwindow {

// The main window's own part: the wizard's call site, and the checklist window following the
// plan's events (loaded when a plan opens, hidden when it closes).
void install();

// Every subsystem's install().
void installAll();

} // namespace mainwindow
