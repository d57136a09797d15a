#pragma once
// Lengths in the text control's dialogs follow the ruler's measurement unit (inches without a ruler).
#include <QString>

class QDoubleSpinBox;
class QDialog;
class QDialogButtonBox;
class QWidget;

namespace wp {

class TextControl;

int dialogUnit(const TextControl *control);
double twipsToUnit(int twips, int unit);
int unitToTwips(double value, int unit);
QString unitSuffix(int unit);
QDoubleSpinBox *lengthBox(QWidget *parent, int unit, double min, double max);
QDialogButtonBox *okCancel(QDialog *dialog);

} // namespace wp
