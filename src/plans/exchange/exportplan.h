#pragma once

namespace plans {

// File > Export Plan: writes the current plan of the current user to a plan project file.
void exportPlan();

// Routes the zip bindings' questions to the program's message and input boxes.
void installZipPrompter();

} // namespace plans
