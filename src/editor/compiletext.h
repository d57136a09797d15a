#pragma once
// Compile Text Portion: one document (ALLTEXT.RTF in the plan's folder) made of the plain text of
// the plan's text sections, each on a page of its own, opened in a document window and saved.

namespace editor {

void compileTextPortion();

// The sections, in the order they are compiled.
inline constexpr const char *kCompiledSections[] = {"COVER.RTF",   "PURPOSE.RTF", "ORGN.RTF",
                                                    "MARKET.RTF",  "TARGET.RTF",  "CMPEVAL.RTF",
                                                    "LOANAPP.RTF", "FINNEED.RTF", "LOANFUN.RTF"};

} // namespace editor
