#pragma once
// "Print Preview": the pages of one document window two at a time, side by side, each drawn by
// the document's page renderer at the zoom that fits its box. Frameless and maximized; the Close
// button ends it. It reads the document afresh at every repaint, leaves the document's own print
// zoom alone, and closes when its document window closes.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;
class frmEditor;

class frmPrintPreview : public QWidget {
    Q_OBJECT
public:
    static void showFor(frmEditor *w);
    static frmPrintPreview *instance();

    QWidget *picPage[2];
    QLabel *lblShadow[2];
    QLabel *Label1;
    QPushButton *Cancel;
    QScrollBar *VScroll1;

    // The document window previewed, while it is still the one in its slot.
    frmEditor *target() const;
    QString Tag() const { return m_tag; }
    int zoom() const { return m_zoom; }
    // Lays the boxes out for the window's size and fits the zoom; back to the first spread.
    void Form_Activate();
    void Cancel_Click();
    // The page shown in box `index` of the current spread.
    int pageInBox(int index) const;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // The wheel and Page Up/Page Down turn the spreads as the scroll bar does.
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    frmPrintPreview();
    void serve(frmEditor *w);
    void layoutBoxes();
    // Each box takes its page's shape where the page is not of the document's size.
    void placeBoxes();
    void VScroll1_Change();
    QPointer<frmEditor> m_window;
    QString m_tag;
    int m_zoom = 100;
    QRect m_slot[2]; // the boxes as laid out for the window, in pixels
    int m_shadowOffset = 2;
    friend class PreviewPage;
};
