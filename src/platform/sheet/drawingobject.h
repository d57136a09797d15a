// Drawing objects on a sheet: lines, shapes, form controls and charts, kept as model objects.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sheet {

enum ObjectType {
    ObjLine = 1,
    ObjRectangle = 2,
    ObjOval = 3,
    ObjArc = 4,
    ObjChart = 5,
    ObjOptionButton = 6,
    ObjButton = 7,
    ObjPolygon = 8,
    ObjCheckBox = 9,
    ObjListBox = 10
};

inline bool isObjectType(int type)
{
    return type >= ObjLine && type <= ObjListBox;
}

enum ChartType { ChartColumn = 0, ChartBar = 1, ChartLine = 2, ChartPie = 3, ChartArea = 4, ChartScatter = 5 };

struct DrawingObject {
    int id = 0;
    int type = ObjRectangle;
    // Position in sheet coordinates: column and row numbers with fractions (1.5 = middle of
    // column A), so that objects stay over their cells.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString name;
    QString text;            // caption of a button or check box
    int value = 0;           // option buttons and check boxes: 1 set, 0 clear
    QVector<QPointF> points; // polygon points, relative to x1/y1
    int lineStyle = 1;
    quint32 lineColor = 0;
    int pattern = 0;
    quint32 fillColor = 0xFFFFFF;
    // Charts
    int chartType = ChartColumn;
    QStringList chartSeries; // source ranges as formula text, e.g. "Charts!B2:M2"
    QString chartTitle;
    QString listRange; // list box items as a range text
};

} // namespace sheet
