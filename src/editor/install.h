#pragma once
// The editor's part of the core's services: the document window in place of the stand-in.

namespace editor {

void install();

} // namespace editor
