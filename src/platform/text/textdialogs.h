#pragma once
// The text control's own dialogs: font, paragraph, bullets and numbering, table attributes, and
// find and replace. Each is shown modally through the runtime's modal seam and applies itself to
// its control when accepted; their fields are public so tests can fill them.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wp {

class TextControl;

// Lengths in the dialogs follow the ruler's unit (inches without a ruler).
int dialogUnit(const TextControl *control);
double twipsToUnit(int twips, int unit);
int unitToTwips(double value, int unit);
QString unitSuffix(int unit);

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(TextControl *control);
    bool run();
    void apply();
    QFontComboBox *family;
    QComboBox *size;
    QCheckBox *bold, *italic, *underline, *strikeOut;
    QPushButton *colorButton;
    QColor color;

private:
    TextControl *m_control;
};

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(TextControl *control);
    bool run();
    void apply();
    QComboBox *alignment;
    QDoubleSpinBox *leftIndent, *rightIndent, *firstLine;
    QDoubleSpinBox *spaceBefore, *spaceAfter; // points
    QComboBox *lineSpacing;                   // single, 1.5 lines, double, at least, exactly
    QDoubleSpinBox *lineValue;                // points, for at least and exactly

private:
    TextControl *m_control;
    int m_unit;
};

class BulletsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BulletsDialog(TextControl *control);
    bool run();
    void apply();
    QList<QRadioButton *> choices; // none, bullets, 1., a., A., i., I.
    static const int styles[7];

private:
    TextControl *m_control;
};

class TableAttributesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableAttributesDialog(TextControl *control);
    bool run();
    void apply();
    QCheckBox *borders;
    QDoubleSpinBox *columnWidth;

private:
    TextControl *m_control;
    int m_unit;
};

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(TextControl *control, bool replace);
    void run();
    QLineEdit *findWhat;
    QLineEdit *replaceWith; // replace dialog only
    QCheckBox *matchCase, *wholeWord, *searchUp;
    QPushButton *findNext, *replaceOne, *replaceAll;
    // The actions behind the buttons.
    bool doFindNext();
    bool doReplace();
    int doReplaceAll();

private:
    TextControl *m_control;
};

} // namespace wp
