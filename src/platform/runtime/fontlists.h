#pragma once
// Font boxes offer the families a user can pick: not the faces the text layout registers for
// itself (platform/base/layoutfaces.h).
class QFontComboBox;

namespace rt {

// Keeps the layout's own faces out of a font box, now and whenever fonts are added later.
void leaveOutLayoutFaces(QFontComboBox *box);

} // namespace rt
