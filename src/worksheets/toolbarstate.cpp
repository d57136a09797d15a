#include "toolbarstate.h"

#include "platform/base/layoutfaces.h"
#include "sheetcommands.h"
#include "sheettoolbars.h"
#include "sswrappers.h"

#include "core/globals.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/prompts.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace worksheets {

ToolbarState::ToolbarState(sheet::SheetControl *control, QToolBar *toolbar2, QComboBox *font, QComboBox *fontSize,
                           QComboBox *zoom, QObject *parent)
    : QObject(parent), sht(control), Toolbar2(toolbar2), cboFont(font), cboFontSize(fontSize), cboZoom(zoom)
{
    cboFont->setEditable(true);
    cboFont->setInsertPolicy(QComboBox::NoInsert);
    cboFont->setEditText(QStringLiteral("Arial"));
    cboFontSize->setEditable(true);
    cboFontSize->setInsertPolicy(QComboBox::NoInsert);
    cboFontSize->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                           QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24"),
                           QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    cboFontSize->setEditText(QStringLiteral("10"));
    cboZoom->setEditable(true);
    cboZoom->setInsertPolicy(QComboBox::NoInsert);
    cboZoom->setEditText(QStringLiteral("100%"));

    // Choosing an entry applies it; typing alone does not (the zoom box also applies on Enter,
    // Tab and leaving it).
    connect(cboFont, &QComboBox::activated, this, &ToolbarState::cboFont_Click);
    connect(cboFontSize, &QComboBox::activated, this, &ToolbarState::cboFontSize_Click);
    connect(cboZoom, &QComboBox::activated, this, &ToolbarState::cboZoom_Click);
    // Formats changed by a dialog or the painter show on the buttons at once, not only when the
    // selection moves; changes that come in bursts are taken together.
    connect(sht, &sheet::SheetControl::changed, this, [this](const sheet::BookChange &change) {
        if (change.kind != sheet::BookChangeKind::Formats && change.kind != sheet::BookChangeKind::Cells &&
            change.kind != sheet::BookChangeKind::Book)
            return;
        if (m_refreshPending)
            return;
        m_refreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshPending = false;
            refresh();
        });
    });
    cboZoom->installEventFilter(this);
    if (cboZoom->lineEdit())
        cboZoom->lineEdit()->installEventFilter(this);
}

bool ToolbarState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboZoom || watched == cboZoom->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                cboZoom_KeyPress(13);
            else if (key == Qt::Key_Tab)
                cboZoom_KeyPress(9);
        } else if (event->type() == QEvent::FocusOut && watched == cboZoom->lineEdit()) {
            // A focus moving to the box's own list is no leaving.
            if (!cboZoom->view() || !cboZoom->view()->isVisible())
                cboZoom_LostFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

QStringList ToolbarState::screenFonts()
{
    QStringList families = rt::withoutLayoutFaces(QFontDatabase::families());
    // The workbooks name the fonts of the system they were written on. Where this one draws them
    // with a metric-compatible stand-in, the box offers the name the cells carry, so that it shows
    // their font instead of staying empty.
    static const std::pair<const char *, const char *> standIns[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto &[name, standIn] : standIns) {
        const QString n = QLatin1String(name);
        if (!families.contains(n, Qt::CaseInsensitive) &&
            families.contains(QLatin1String(standIn), Qt::CaseInsensitive))
            families << n;
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

void ToolbarState::fillBoxes(const QStringList &zoomLevels, const QStringList &fonts)
{
    const QStringList levels = zoomLevels.isEmpty() ? core::options.zoomLevels : zoomLevels;
    cboZoom->clear();
    cboZoom->addItems(levels);
    qint16 scale = 100;
    ssGetViewScale(sht->book(), scale);
    cboZoom->setEditText(QString::number(scale) + QLatin1Char('%'));

    const QString fontText = cboFont->currentText();
    cboFont->clear();
    cboFont->addItems(fonts.isEmpty() ? screenFonts() : fonts);
    cboFont->setCurrentIndex(-1);
    cboFont->setEditText(fontText);
}

void ToolbarState::refresh()
{
    UpdateCBOFontAndSize();
    UpdateAlignment();
}

void ToolbarState::setPressed(const QString &key, bool pressed)
{
    SheetToolbars::setButtonValue(Toolbar2, key, pressed ? 1 : 0);
}

void ToolbarState::focusGrid()
{
    sht->grid()->setFocus();
}

void ToolbarState::UpdateAlignment()
{
    const sheet::Workbook *book = sht->book();
    for (const char *key : {"ljust", "rjust", "center", "merge"})
        setPressed(QString::fromLatin1(key), false);
    sheet::CellFormat format;
    bool haveFormat = false;
    try {
        format = book->getCellFormat();
        haveFormat = true;
    } catch (const std::exception &) {
    }
    if (haveFormat) {
        switch (format.alignHorizontal) {
        case sheet::AlignLeft:
            setPressed(QStringLiteral("ljust"), true);
            break;
        case sheet::AlignCenter:
            setPressed(QStringLiteral("center"), true);
            break;
        case sheet::AlignRight:
            setPressed(QStringLiteral("rjust"), true);
            break;
        default:
            break;
        }
        setPressed(QStringLiteral("merge"), format.mergeCells);
    }
    for (const char *key : {"bold", "italic", "underline"})
        setPressed(QString::fromLatin1(key), false);
    if (haveFormat) {
        setPressed(QStringLiteral("bold"), format.fontBold);
        setPressed(QStringLiteral("italic"), format.fontItalic);
        setPressed(QStringLiteral("underline"), format.fontUnderline);
    }
}

QString ToolbarState::pointsText(int twentieths)
{
    // Twentieths of a point give at most two decimals; 'g' drops trailing zeros.
    return QString::number(twentieths / 20.0, 'g', 10);
}

void ToolbarState::UpdateCBOFontAndSize()
{
    QString name;
    int size = 0;
    try {
        const sheet::CellFormat f = sht->book()->getCellFormat();
        name = f.fontName;
        size = f.fontSize;
    } catch (const std::exception &) {
    }
    for (int i = 0; i < cboFont->count() && !name.isEmpty(); ++i) {
        if (cboFont->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            cboFont->setCurrentIndex(i);
            cboFontSize->setCurrentIndex(-1);
            cboFontSize->setEditText(pointsText(size));
            return;
        }
    }
    cboFont->setCurrentIndex(-1);
    cboFont->setEditText(QString());
    cboFontSize->setCurrentIndex(-1);
    cboFontSize->setEditText(QString());
}

void ToolbarState::cboFont_Click()
{
    try {
        sht->book()->setFontName(cboFont->currentText().trimmed());
    } catch (const std::exception &) {
        // A font the book refuses (locked cells) is left alone.
    }
    focusGrid();
}

int ToolbarState::leadingWholeNumber(const QString &text)
{
    const double v = rt::leadingNumber(text, rt::Exponent::Ignore);
    // Clamp before converting: a huge number must still read as out of range, not wrap.
    return int(std::nearbyint(std::clamp(v, -1e9, 1e9))); // half to even
}

void ToolbarState::cboFontSize_Click()
{
    const int points = leadingWholeNumber(cboFontSize->currentText().trimmed());
    try {
        sht->book()->setFontSize(points);
    } catch (const std::exception &) {
        // Locked cells, or a size the book does not take: the selection keeps its size.
    }
    focusGrid();
}

void ToolbarState::cboZoom_Click()
{
    setZoomFromCombo();
}

void ToolbarState::cboZoom_KeyPress(int keyAscii)
{
    if (keyAscii == 13 || keyAscii == 9)
        setZoomFromCombo();
}

void ToolbarState::cboZoom_LostFocus()
{
    setZoomFromCombo();
}

void ToolbarState::setZoomFromCombo()
{
    sheet::Workbook *book = sht->book();
    auto showScale = [&] {
        qint16 scale = 100;
        ssGetViewScale(book, scale);
        cboZoom->setEditText(QString::number(scale) + QLatin1Char('%'));
    };
    const QString text = cboZoom->currentText();
    if (text.isEmpty()) {
        showScale();
    } else {
        const int percent = leadingWholeNumber(text);
        if (percent >= 10 && percent <= 400) {
            cboZoom->setEditText(QString::number(percent) + QLatin1Char('%'));
            if (book->viewScale() != percent)
                ssSetViewScale(book, qint16(percent));
        } else {
            showScale();
            // The box shows the scale again before the message, so that leaving the box for the
            // message does not apply the bad text a second time.
            rt::msgBox(QStringLiteral("The number must be between 10% and 400%."), rt::vbOKOnly);
        }
    }
    focusGrid();
}

double ToolbarState::selectedCount(qint16 countType) const
{
    QString badType;
    const double n = worksheets::selectedCount(sht->book(), countType, &badType);
    if (!badType.isEmpty())
        rt::msgBox(badType, rt::vbOKOnly);
    return n;
}

} // namespace worksheets
