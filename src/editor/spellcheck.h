#pragma once
// Spell checking of a document window: every word the dictionary does not know is selected in
// the document and put to the correction dialog; a replacement takes the word's place inside the
// formatted text. The check ends with the counts of words checked and replaced.
class frmEditor;

void editorSpellCheck(frmEditor *w);
