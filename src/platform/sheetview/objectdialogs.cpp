/*
 * Dialogs that edit the drawing objects selected when they are built: the id list is taken once in
 * the base constructor, the controls are filled from the first selected object, and apply writes
 * back through the workbook, to every selected object for fill and line style, and to the first
 * one only for name and options. Each run refuses to open with an empty selection, and the options
 * dialog also refuses when the first object's kind got no controls.
 */
#include "objectdialogs.h"

#include "formatcellsdialog.h"
#include "objectlayer.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/workbook.h"
#include "sheetranges.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace sheet {

// The selection is copied here, so objects selected after construction are not the ones edited.
ObjectDialog::ObjectDialog(Workbook *book, QWidget *parent) : SheetDialog(book, parent), m_ids(book->selectedObjects())
{
}

bool ObjectDialog::run()
{
    if (m_ids.isEmpty()) {
        rt::msgBox(tr("No object selected"), rt::vbCritical, tr("Warning"));
        return false;
    }
    return SheetDialog::run();
}

ObjectPatternDialog::ObjectPatternDialog(Workbook *book, QWidget *parent) : ObjectDialog(book, parent)
{
    setWindowTitle(tr("Pattern"));
    // With no selection the controls show a default object, though run then refuses to open the
    // dialog.
    const DrawingObject first = m_ids.isEmpty() ? DrawingObject{} : book->object(m_ids.first());
    pattern = new QComboBox(this);
    pattern->addItems(patternNames());
    // A stored code past the list is clamped for display, so a code of 30 shows the last pattern.
    pattern->setCurrentIndex(qBound(0, first.pattern, pattern->count() - 1));
    fillColor = new ColorButton(tr("&Colour..."), this);
    fillColor->setColor(colorOfBgr(first.fillColor));
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Fill:"), pattern);
    form->addRow(fillColor);
    form->addRow(okCancel());
}

void ObjectPatternDialog::apply()
{
    // Every selected object gets the same pattern and colour, including those whose own values
    // differed from the first one's.
    for (int id : m_ids) {
        DrawingObject o = m_book->object(id);
        o.pattern = pattern->currentIndex();
        o.fillColor = bgrOfColor(fillColor->color());
        m_book->setObject(o);
    }
}

// The index is the stored line style; penOf in the object layer maps the same six indexes to pen
// styles, so both orders must agree.
QStringList lineStyleNames()
{
    return {QObject::tr("None"), QObject::tr("Solid"),    QObject::tr("Dash"),
            QObject::tr("Dot"),  QObject::tr("Dash dot"), QObject::tr("Dash dot dot")};
}

ObjectLineDialog::ObjectLineDialog(Workbook *book, QWidget *parent) : ObjectDialog(book, parent)
{
    setWindowTitle(tr("Line Style"));
    const DrawingObject first = m_ids.isEmpty() ? DrawingObject{} : book->object(m_ids.first());
    style = new QComboBox(this);
    style->addItems(lineStyleNames());
    style->setCurrentIndex(qBound(0, first.lineStyle, style->count() - 1));
    lineColor = new ColorButton(tr("&Colour..."), this);
    lineColor->setColor(colorOfBgr(first.lineColor));
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Style:"), style);
    form->addRow(lineColor);
    form->addRow(okCancel());
}

void ObjectLineDialog::apply()
{
    for (int id : m_ids) {
        DrawingObject o = m_book->object(id);
        o.lineStyle = style->currentIndex();
        o.lineColor = bgrOfColor(lineColor->color());
        m_book->setObject(o);
    }
}

ObjectNameDialog::ObjectNameDialog(Workbook *book, QWidget *parent) : ObjectDialog(book, parent)
{
    setWindowTitle(tr("Object Name"));
    name = new QLineEdit(m_ids.isEmpty() ? QString() : book->objName(m_ids.first()), this);
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Name:"), name);
    form->addRow(okCancel());
}

// A name is refused when blank after trimming or when any other object already has it, ignoring
// case, so "Chart 1" and "chart 1" clash; the first selected object may keep its own name.
bool ObjectNameDialog::check()
{
    const QString n = name->text().trimmed();
    if (n.isEmpty())
        return refuse(tr("Enter a name for the object."), name);
    // The walk starts at objFirstID and ends when objNextID gives 0.
    for (int id = m_book->objFirstID(); id; id = m_book->objNextID(id))
        if (id != m_ids.first() && m_book->objName(id).compare(n, Qt::CaseInsensitive) == 0)
            return refuse(tr("Another object is already named \"%1\".").arg(n), name);
    return true;
}

void ObjectNameDialog::apply()
{
    m_book->objSetName(m_ids.first(), name->text().trimmed());
}

ObjectOptionsDialog::ObjectOptionsDialog(Workbook *book, QWidget *parent) : ObjectDialog(book, parent)
{
    setWindowTitle(tr("Object Options"));
    auto *form = new QFormLayout(this);
    const DrawingObject o = m_ids.isEmpty() ? DrawingObject{} : book->object(m_ids.first());
    switch (o.type) {
    case ObjButton:
    case ObjCheckBox:
    case ObjOptionButton:
        caption = new QLineEdit(o.text, this);
        form->addRow(tr("&Caption:"), caption);
        if (o.type == ObjCheckBox || o.type == ObjOptionButton) {
            checkValue = new QComboBox(this);
            if (o.type == ObjCheckBox)
                checkValue->addItems({tr("Unchecked"), tr("Checked"), tr("Mixed")});
            else
                checkValue->addItems({tr("Off"), tr("On")});
            // Check boxes use 0 unchecked, 1 checked, 2 mixed; option buttons use 0 off, 1 on; a
            // larger stored value shows as the last entry.
            checkValue->setCurrentIndex(qBound(0, o.value, int(checkValue->count()) - 1));
            form->addRow(tr("&Value:"), checkValue);
        }
        break;
    case ObjListBox:
        listRange = new QLineEdit(o.listRange, this);
        form->addRow(tr("&Input range:"), listRange);
        break;
    case ObjChart:
        chartType = new QComboBox(this);
        chartType->addItems({tr("Column"), tr("Bar"), tr("Line"), tr("Pie"), tr("Area"), tr("Scatter")});
        chartType->setCurrentIndex(qBound(0, o.chartType, chartType->count() - 1));
        chartTitle = new QLineEdit(o.chartTitle, this);
        chartSeries = new QPlainTextEdit(o.chartSeries.join(QLatin1Char('\n')), this);
        form->addRow(tr("Chart &type:"), chartType);
        form->addRow(tr("&Title:"), chartTitle);
        form->addRow(tr("&Series (one range a line):"), chartSeries);
        break;
    default:
        break;
    }
    form->addRow(okCancel());
}

bool ObjectOptionsDialog::run()
{
    // With an empty selection this falls through, so the base run gives its own warning instead.
    if (!m_ids.isEmpty() && !caption && !listRange && !chartType) {
        rt::msgBox(tr("The selected object has no options."));
        return false;
    }
    return ObjectDialog::run();
}

QStringList ObjectOptionsDialog::seriesLines() const
{
    QStringList lines;
    // Each line is trimmed and blank ones are dropped: " A1:A5 ", an empty line and "B1:B5" give
    // two series.
    for (const QString &line : chartSeries->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

bool ObjectOptionsDialog::check()
{
    // A text counts as a range when rangeOfText parses it against this workbook.
    auto isRange = [this](const QString &text) { return rangeOfText(*m_book, text).has_value(); };
    // An empty list range is accepted without parsing.
    if (listRange && !listRange->text().trimmed().isEmpty() && !isRange(listRange->text().trimmed()))
        return refuse(tr("\"%1\" is not a range of cells.").arg(listRange->text().trimmed()), listRange);
    if (chartSeries) {
        const QStringList lines = seriesLines();
        if (lines.isEmpty())
            return refuse(tr("A chart needs at least one series."), chartSeries);
        for (const QString &line : lines)
            if (!isRange(line))
                return refuse(tr("\"%1\" is not a range of cells.").arg(line), chartSeries);
    }
    return true;
}

void ObjectOptionsDialog::apply()
{
    // Only the first selected object changes; fields whose controls were not built keep their
    // stored values.
    DrawingObject o = m_book->object(m_ids.first());
    if (caption)
        o.text = caption->text();
    if (checkValue)
        o.value = checkValue->currentIndex();
    if (listRange)
        o.listRange = listRange->text().trimmed();
    if (chartType) {
        o.chartType = chartType->currentIndex();
        o.chartTitle = chartTitle->text();
        o.chartSeries = seriesLines();
    }
    // Turning an option button on switches every other option button off before this one is
    // stored.
    if (o.type == ObjOptionButton && o.value == 1)
        ObjectLayer::clearOtherOptionButtons(*m_book, o.id);
    m_book->setObject(o);
}

} // namespace sheet
