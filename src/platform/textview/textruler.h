#pragma once
// The ruler of the text control: a scale in the chosen unit over the page width at the view's
// zoom, with the page margins, the caret paragraph's indents and its tab stops.
#include <QPointer>
#include <QWidget>

namespace wp {

class TextControl;

class TextRuler : public QWidget {
    Q_OBJECT
public:
    enum Unit { Millimetres = 0, Centimetres = 1, Inches = 2 };
    explicit TextRuler(QWidget *parent = nullptr);
    void attach(TextControl *control);
    int measurementUnit() const { return m_unit; }
    void setMeasurementUnit(int unit);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TextControl> m_control;
    int m_unit = Inches;
    qreal twipsToX(int twips) const;
    int xToTwips(qreal x) const;
    enum Drag { NoDrag, DragLeft, DragFirst, DragRight };
    Drag m_drag = NoDrag;
    qreal m_dragX = 0;
};

} // namespace wp
