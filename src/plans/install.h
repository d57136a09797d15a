#pragma once
// The plan subsystem's part of the core's services: the archive of saved plan files and the New
// Plan dialog.

namespace plans {

void install();

} // namespace plans
