#pragma once
// The dialogs for the selected drawing objects: fill pattern, line style, name and the options of
// the object's kind (captions, check-box state, list range, chart type, title and series).
#include "sheetdialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace sheet {

class ObjectDialog : public SheetDialog {
    Q_OBJECT
public:
    // Tells "No object selected" and returns false when no object is selected.
    bool run();

protected:
    ObjectDialog(Workbook *book, QWidget *parent);
    QList<int> m_ids; // the selected objects
};

class ObjectPatternDialog : public ObjectDialog {
    Q_OBJECT
public:
    explicit ObjectPatternDialog(Workbook *book, QWidget *parent = nullptr);
    QComboBox *pattern;
    ColorButton *fillColor;

protected:
    void apply() override;
};

// Line styles of drawing objects, in this order from 0.
QStringList lineStyleNames();

class ObjectLineDialog : public ObjectDialog {
    Q_OBJECT
public:
    explicit ObjectLineDialog(Workbook *book, QWidget *parent = nullptr);
    QComboBox *style;
    ColorButton *lineColor;

protected:
    void apply() override;
};

class ObjectNameDialog : public ObjectDialog {
    Q_OBJECT
public:
    explicit ObjectNameDialog(Workbook *book, QWidget *parent = nullptr);
    QLineEdit *name;

protected:
    bool check() override;
    void apply() override;
};

class ObjectOptionsDialog : public ObjectDialog {
    Q_OBJECT
public:
    explicit ObjectOptionsDialog(Workbook *book, QWidget *parent = nullptr);
    bool run();
    // Filled as the first selected object's kind needs; the others stay null.
    QLineEdit *caption = nullptr;
    QComboBox *checkValue = nullptr;
    QLineEdit *listRange = nullptr;
    QComboBox *chartType = nullptr;
    QLineEdit *chartTitle = nullptr;
    QPlainTextEdit *chartSeries = nullptr; // one range a line

protected:
    bool check() override;
    void apply() override;

private:
    QStringList seriesLines() const;
};

} // namespace sheet
