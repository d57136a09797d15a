#pragma once
// Keeps the formatting toolbar of a sheet window in step with the grid's selection and carries the
// user's choices in its font, size and zoom boxes back to the selection.
//
// How a window hosts it: SheetToolbars (sheettoolbars.h) creates one over its own Toolbar2 and
// boxes and refreshes it on every selection change; the window reaches it through
// toolbars->state(). After a file is loaded the window calls fillBoxes() and refresh().
// selectedCount() serves the window's column-width and row-height commands.
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QToolBar;

namespace sheet {
class SheetControl;
}

namespace worksheets {

class ToolbarState : public QObject {
    Q_OBJECT
public:
    ToolbarState(sheet::SheetControl *sht, QToolBar *Toolbar2, QComboBox *cboFont, QComboBox *cboFontSize,
                 QComboBox *cboZoom, QObject *parent = nullptr);

    // Fills the zoom box with the zoom table (the core's zoomLevels when empty) and shows the grid's
    // scale in it; fills the font box with the screen fonts unless fonts are given.
    void fillBoxes(const QStringList &zoomLevels = {}, const QStringList &fonts = {});
    // The screen fonts, with the names of the common fonts documents carry where this system draws
    // them with a metric-compatible stand-in.
    static QStringList screenFonts();
    // UpdateCBOFontAndSize then UpdateAlignment, as a selection change does.
    void refresh();

    void UpdateAlignment();
    void UpdateCBOFontAndSize();
    void cboFont_Click();
    void cboFontSize_Click();
    void cboZoom_Click();
    void cboZoom_KeyPress(int keyAscii); // Enter (13) and Tab (9) apply the box
    void cboZoom_LostFocus();
    void setZoomFromCombo();
    // The size of the selection: countType 0 cells, 1 rows, 2 columns; -1 on failure.
    double selectedCount(qint16 countType) const;

    // The leading number of a box's text (blanks before it skipped, anything after it ignored; 0
    // when the text does not begin with one), rounded half to even.
    static int leadingWholeNumber(const QString &text);
    // A size in twentieths of a point as the size box shows it: 210 -> "10.5", 240 -> "12".
    static QString pointsText(int twentieths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    sheet::SheetControl *sht;
    QToolBar *Toolbar2;
    QComboBox *cboFont;
    QComboBox *cboFontSize;
    QComboBox *cboZoom;
    bool m_refreshPending = false;
    void setPressed(const QString &key, bool pressed);
    void focusGrid();
};

} // namespace worksheets
