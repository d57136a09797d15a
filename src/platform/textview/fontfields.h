#pragma once
// The font fields the font dialog and the button bar share: the sizes offered, a size as typed,
// and the family and size the selection shows.
class QComboBox;
class QFontComboBox;
class QString;
class QWidget;

namespace wp {

class TextControl;

// An editable box of the usual point sizes.
QComboBox *fontSizeBox(QWidget *parent);
// The size in a box's text, in points; false when the text is not a size (1 to 1638 points).
bool fontSizeOfText(const QString &text, double *points);
// Shows the family and size of the control's selection, the document's where it sets none.
void showSelectionFont(const TextControl *control, QFontComboBox *family, QComboBox *size);

} // namespace wp
