#pragma once
// Draws a chart object of a sheet with QPainter: its title, its series read from their source
// ranges, value and category axes and a legend; column, bar, line, pie, area and scatter charts.
#include "platform/sheet/chartseries.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <vector>

class QPainter;

namespace sheet {

class Workbook;
struct DrawingObject;

struct ChartData {
    struct Series {
        QString name;
        std::vector<double> values;
    };
    std::vector<Series> series;
    QStringList categories;
};

// The series of a chart object as its source ranges give them: each range one series, named by
// the text just left of a row (above a column); the categories from the texts just above the
// first row range (left of the first column range), else 1, 2, 3...
ChartData chartDataOf(const Workbook &book, const DrawingObject &chart);

// The colour of series (or pie slice) i: the first 42 all differ, then they come round again.
QColor chartColor(int i);

// Paints the chart into rect; scale is device pixels per base pixel, for lines and fonts.
void paintChart(QPainter &painter, const QRectF &rect, int chartType, const QString &title, const ChartData &data,
                qreal scale);

} // namespace sheet
