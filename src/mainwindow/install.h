#pragma once
// The main window's part of the start-up wiring (app::installAll runs every subsystem's install()).

namespace mainwindow {

// The main window's own part: the checklist window following the
// plan's events (loaded when a plan opens, hidden when it closes).
void install();

} // namespace mainwindow
