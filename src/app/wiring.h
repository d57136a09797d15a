#pragma once
// The composition root's one job besides main(): every subsystem registers what the core asks of it
// (core::Services, core::PlanEvents) through its own install(), here and nowhere else. The program
// runs it before the main window starts; tests that start the main window run the same function,
// so they run exactly the wiring the program runs.

namespace app {

void installAll();

} // namespace app
