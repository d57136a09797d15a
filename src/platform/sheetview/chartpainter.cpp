/*
 * Draws a chart of workbook data onto a QPainter inside a rectangle. chartDataOf turns the range
 * texts of a drawing object's series into numbers, takes series names and category labels from the
 * text cells beside them, and pads the categories to the longest series. paintChart then lays out
 * a title, a legend on the right and a plot area, and draws either a pie of the first series or
 * bars, lines, stacked areas or markers against a value axis. valueRange must set a Plot's lo, hi
 * and step before any of its coordinates are used. chartColor numbers the colours the same way in
 * the legend and in the plot, by series or, for a pie, by slice.
 */
#include "chartpainter.h"

#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "sheetranges.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sheet {

namespace {

bool isText(const Workbook &book, int s, int r, int c)
{
    // Rows or columns below 1 are rejected before the book is read, and the sign of the cell type
    // is ignored.
    return r >= 1 && c >= 1 && std::abs(book.typeSRC(s, r, c)) == TypeText;
}

// A step of 1, 2 or 5 times a power of ten that divides span into about five parts.
double niceStep(double span)
{
    // This also catches NaN and zero, so the log below never sees a value that is not positive.
    if (!(span > 0))
        return 1;
    const double raw = span / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    // Span 37 gives raw 7.4 and mag 1, so the step is 10; span 0.3 gives raw 0.06, mag 0.01 and f
    // 6, so the step is 0.1.
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * mag;
}

QString axisLabel(double v, double step)
{
    // Shows just enough decimals to tell steps apart, capped at 6: step 0.5 gives ceil(0.30) = 1
    // decimal, and step 0.05 gives ceil(1.30) = 2.
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step))));
    // Thousands grouped, as the sheets show their figures.
    QLocale locale = QLocale::c();
    // The C locale omits the group separator by default, so clearing the options turns grouping
    // back on.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(v, 'f', decimals);
}

} // namespace

QColor chartColor(int i)
{
    // Fourteen hues, each then darker and lighter: 42 colours a legend tells apart, none so light
    // that its swatch is lost on the white page.
    static const QRgb hues[] = {0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000, 0x00B0F0, 0x70AD47, 0x7030A0,
                                0x00A3A3, 0xD6457F, 0x8C8C14, 0xC00000, 0x3CB371, 0xB36BD6, 0xF032E6};
    constexpr int n = int(std::size(hues));
    // Indices wrap every 42, and negative indices use their magnitude. For example, i = 15 gives k
    // = 15, which is hue 1 in the darker band.
    const int k = std::abs(i) % (3 * n);
    const QColor hue(hues[k % n]);
    // Moves each channel the given share of the way toward 0 or 255. A channel of 200 mixed 0.45
    // toward black becomes 110.
    const auto mix = [&hue](int toward, double share) {
        const auto one = [&](int c) { return int(std::lround(c * (1 - share) + toward * share)); };
        return QColor(one(hue.red()), one(hue.green()), one(hue.blue()));
    };
    switch (k / n) {
    case 1:
        return mix(0, 0.45);
    case 2:
        return mix(255, 0.5);
    default:
        return hue;
    }
}

ChartData chartDataOf(const Workbook &book, const DrawingObject &chart)
{
    ChartData data;
    bool first = true;
    for (const QString &text : chart.chartSeries) {
        const auto r = rangeOfText(book, text);
        if (!r)
            continue;
        const Range &a = r->range;
        // A series runs along a row when it is a single row or wider than it is tall; otherwise it
        // runs down a column.
        const bool byRow = a.row1 == a.row2 || a.col2 - a.col1 > a.row2 - a.row1;
        ChartData::Series s;
        s.values = numbersOf(book, *r);
        // Its name is read from the cell just left of a row series, or just above a column series.
        const int nr = byRow ? a.row1 : a.row1 - 1, nc = byRow ? a.col1 - 1 : a.col1;
        s.name = isText(book, r->sheet, nr, nc) ? book.formattedTextSRC(r->sheet, nr, nc)
                                                : QObject::tr("Series %1").arg(data.series.size() + 1);
        // Only the first series that resolves supplies the category labels, and only when the
        // first label cell holds text.
        if (first) {
            // Category labels from the row above (column left of) the first series.
            const Range labels =
                byRow ? Range{a.row1 - 1, a.col1, a.row1 - 1, a.col2} : Range{a.row1, a.col1 - 1, a.row2, a.col1 - 1};
            // A series in row 1 or column A has no label row or column, so it gets no categories
            // from the sheet.
            if (labels.row1 >= 1 && labels.col1 >= 1 && isText(book, r->sheet, labels.row1, labels.col1))
                data.categories = textsOf(book, SheetRange{r->sheet, labels});
            first = false;
        }
        data.series.push_back(std::move(s));
    }
    size_t n = 0;
    for (const auto &s : data.series)
        n = std::max(n, s.values.size());
    // Unnamed categories are numbered from the count already present, so the axis has a slot for
    // every value of the longest series.
    while (size_t(data.categories.size()) < n)
        data.categories << QString::number(data.categories.size() + 1);
    return data;
}

namespace {

// Holds the painter, the scale and the value range that maps data onto the plot area. It is used
// only after valueRange has made hi greater than lo.
struct Plot {
    QPainter &p;
    QRectF area; // the plot area inside the axes
    qreal scale;
    double lo = 0, hi = 1, step = 1;

    // Maps lo to the bottom edge and hi to the top edge. xOf does the same from left to right for
    // horizontal bars.
    double yOf(double v) const { return area.bottom() - (v - lo) / (hi - lo) * area.height(); }
    double xOf(double v) const { return area.left() + (v - lo) / (hi - lo) * area.width(); }
};

void valueRange(const ChartData &data, Plot &plot, bool stacked)
{
    // Starting both ends at 0 keeps zero on the axis, so bars always have a baseline inside the
    // range.
    double lo = 0, hi = 0;
    const size_t n = size_t(data.categories.size());
    for (size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (const auto &s : data.series) {
            // Missing values count as 0. For a stacked chart the running total per category is
            // what must fit on the axis.
            const double v = i < s.values.size() ? s.values[i] : 0;
            if (stacked)
                sum += v;
            lo = std::min(lo, stacked ? sum : v);
            hi = std::max(hi, stacked ? sum : v);
        }
    }
    // This happens only when every value is zero.
    if (hi == lo)
        hi = lo + 1;
    plot.step = niceStep(hi - lo);
    // Values 3 and -7 give span 10 and step 2, so the axis runs from floor(-3.5)·2 = -8 to
    // ceil(1.5)·2 = 4.
    plot.lo = std::floor(lo / plot.step) * plot.step;
    plot.hi = std::ceil(hi / plot.step) * plot.step;
}

void drawValueAxis(Plot &plot, bool horizontal)
{
    QPainter &p = plot.p;
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(QColor(0xBF, 0xBF, 0xBF), plot.scale * 0.5));
    // The half-step slack lets the top gridline survive rounding drift in the repeated additions.
    for (double v = plot.lo; v <= plot.hi + plot.step / 2; v += plot.step) {
        // A value within a millionth of a step of zero is shown as 0, so drift never prints a tiny
        // residue in place of zero.
        const QString label = axisLabel(std::abs(v) < plot.step / 1e6 ? 0 : v, plot.step);
        if (horizontal) {
            const double x = plot.xOf(v);
            p.setPen(QPen(QColor(0xD9, 0xD9, 0xD9), plot.scale * 0.5));
            p.drawLine(QPointF(x, plot.area.top()), QPointF(x, plot.area.bottom()));
            p.setPen(Qt::black);
            p.drawText(QRectF(x - 40 * plot.scale, plot.area.bottom() + 2 * plot.scale, 80 * plot.scale, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, label);
        } else {
            const double y = plot.yOf(v);
            p.setPen(QPen(QColor(0xD9, 0xD9, 0xD9), plot.scale * 0.5));
            p.drawLine(QPointF(plot.area.left(), y), QPointF(plot.area.right(), y));
            p.setPen(Qt::black);
            // The label box starts at x = 0, which paintChart has translated to the left edge of
            // the inner area.
            p.drawText(QRectF(0, y - fm.height() / 2, plot.area.left() - 4 * plot.scale, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
    p.setPen(QPen(Qt::black, plot.scale));
    p.drawLine(plot.area.bottomLeft(), plot.area.bottomRight());
    p.drawLine(plot.area.bottomLeft(), plot.area.topLeft());
}

void drawCategoryLabels(Plot &plot, const QStringList &categories, bool vertical)
{
    QPainter &p = plot.p;
    const QFontMetricsF fm(p.font());
    // With no categories the loop body never runs, so there is no division by zero.
    const int n = int(categories.size());
    p.setPen(Qt::black);
    for (int i = 0; i < n; ++i) {
        if (vertical) {
            const double h = plot.area.height() / n;
            const QRectF cell(0, plot.area.top() + i * h, plot.area.left() - 4 * plot.scale, h);
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter,
                       fm.elidedText(categories[i], Qt::ElideRight, cell.width()));
        } else {
            const double w = plot.area.width() / n;
            const QRectF cell(plot.area.left() + i * w, plot.area.bottom() + 2 * plot.scale, w, fm.height());
            p.drawText(cell, Qt::AlignHCenter | Qt::AlignTop,
                       fm.elidedText(categories[i], Qt::ElideRight, cell.width()));
        }
    }
}

void drawBars(Plot &plot, const ChartData &data, bool horizontal)
{
    const int n = int(data.categories.size()), k = int(data.series.size());
    // Each category gets an equal band, and its bars fill the middle 70% of it. With band 100 and
    // two series each bar is 35 wide, so series 1 of category 0 starts at 15 + 35 = 50.
    const double band = (horizontal ? plot.area.height() : plot.area.width()) / std::max(1, n);
    const double bar = band * 0.7 / std::max(1, k);
    for (int si = 0; si < k; ++si) {
        plot.p.setBrush(chartColor(si));
        plot.p.setPen(QPen(chartColor(si).darker(130), 0.5 * plot.scale));
        const auto &vals = data.series[size_t(si)].values;
        // Values beyond the category count are not drawn.
        for (int i = 0; i < n && i < int(vals.size()); ++i) {
            const double start = band * i + band * 0.15 + bar * si;
            if (horizontal) {
                // Bars grow from zero, or from the axis start if that lies above zero, in either
                // direction depending on the value's sign.
                const double x0 = plot.xOf(std::max(plot.lo, 0.0)), x1 = plot.xOf(vals[size_t(i)]);
                // The first category at the top, as a list is read.
                plot.p.drawRect(
                    QRectF(QPointF(std::min(x0, x1), plot.area.top() + start), QSizeF(std::abs(x1 - x0), bar)));
            } else {
                const double y0 = plot.yOf(std::max(plot.lo, 0.0)), y1 = plot.yOf(vals[size_t(i)]);
                plot.p.drawRect(
                    QRectF(QPointF(plot.area.left() + start, std::min(y0, y1)), QSizeF(bar, std::abs(y1 - y0))));
            }
        }
    }
}

void drawLines(Plot &plot, const ChartData &data, bool area, bool markersOnly)
{
    const int n = int(data.categories.size());
    const double band = plot.area.width() / std::max(1, n);
    // Holds the running total of the series already drawn, so each area sits on top of the ones
    // before it.
    std::vector<double> base(size_t(n), 0.0);
    for (int si = 0; si < int(data.series.size()); ++si) {
        const auto &vals = data.series[size_t(si)].values;
        QPolygonF line;
        for (int i = 0; i < n; ++i) {
            const double v = i < int(vals.size()) ? vals[size_t(i)] : 0;
            // Points sit at band centres, and missing values are plotted as 0.
            line << QPointF(plot.area.left() + band * (i + 0.5), plot.yOf(area ? base[size_t(i)] + v : v));
        }
        const QColor c = chartColor(si);
        if (area) {
            // Stacked: each series fills down to the one below it.
            QPolygonF fill = line;
            // The fill polygon returns along the previous total in reverse order, which closes the
            // band between this series and the one below.
            for (int i = n - 1; i >= 0; --i)
                fill << QPointF(plot.area.left() + band * (i + 0.5), plot.yOf(base[size_t(i)]));
            plot.p.setPen(QPen(c.darker(130), 0.5 * plot.scale));
            plot.p.setBrush(c);
            plot.p.drawPolygon(fill);
            for (int i = 0; i < n; ++i)
                base[size_t(i)] += i < int(vals.size()) ? vals[size_t(i)] : 0;
            continue;
        }
        if (!markersOnly) {
            plot.p.setPen(QPen(c, 2 * plot.scale));
            plot.p.setBrush(Qt::NoBrush);
            plot.p.drawPolyline(line);
        }
        plot.p.setPen(QPen(c.darker(120), plot.scale));
        plot.p.setBrush(c);
        for (const QPointF &pt : line)
            plot.p.drawEllipse(pt, 2.5 * plot.scale, 2.5 * plot.scale);
    }
}

void drawPie(QPainter &p, const QRectF &area, const ChartData &data, qreal scale)
{
    if (data.series.empty())
        return;
    // Only the first series is drawn, one slice per value. Negative values are treated as empty
    // slices.
    const auto &vals = data.series.front().values;
    double total = 0;
    for (double v : vals)
        total += std::max(0.0, v);
    const double d = std::min(area.width(), area.height());
    const QRectF circle(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
    p.setPen(QPen(Qt::white, scale));
    // With nothing positive to share out, only a grey outline of the circle is drawn.
    if (total <= 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::gray, scale));
        p.drawEllipse(circle);
        return;
    }
    int start = 90 * 16; // from twelve o'clock, clockwise
    for (size_t i = 0; i < vals.size(); ++i) {
        // Qt angles are in sixteenths of a degree, and a negative span turns clockwise. Values 1
        // and 3 give spans of -1440 and -4320, that is 90° and 270°.
        const int span = -int(std::lround(std::max(0.0, vals[i]) / total * 360 * 16));
        // Slice i takes the colour of legend entry i, which for a pie lists the categories.
        p.setBrush(chartColor(int(i)));
        p.drawPie(circle, start, span);
        start += span;
    }
}

// How the legend's entries are set out: in columns filled top to bottom, in a font no larger
// than the chart's own and no smaller than a readable size, so that every entry shows.
struct LegendLayout {
    QFont font;
    int rows = 1, columns = 1;
    double line = 0, columnWidth = 0, swatch = 0;
    double width() const { return columns * columnWidth; }
};

LegendLayout legendLayout(const QFont &chartFont, const QStringList &names, const QSizeF &room, qreal scale)
{
    LegendLayout l;
    const int largest = chartFont.pixelSize();
    // At scale 1 the font is tried from 11 px down to 8 px. The lower bound never exceeds the
    // chart's own size and is at least 1.
    const int smallest = std::max(1, std::min(largest, int(std::lround(8 * scale))));
    for (int px = largest; px >= smallest; --px) {
        l.font = chartFont;
        l.font.setPixelSize(px);
        const QFontMetricsF fm(l.font);
        l.line = fm.height() * 1.2;
        l.swatch = fm.height() * 0.7;
        // As many rows as fit in the available height, then just enough columns to hold every
        // name.
        l.rows = std::max(1, int(room.height() / l.line));
        l.columns = std::max(1, int((names.size() + l.rows - 1) / l.rows));
        // Columns as even as the count allows: 40 entries in 3 columns take 14 rows, not 16.
        l.rows = std::max(1, int((names.size() + l.columns - 1) / l.columns));
        double widest = 0;
        for (const QString &n : names)
            widest = std::max(widest, fm.horizontalAdvance(n));
        l.columnWidth = l.swatch + 4 * scale + widest + 8 * scale;
        // One column may take a third of the chart, several together half of it.
        const double most = room.width() * (l.columns == 1 ? 1.0 / 3 : 0.5);
        // The smallest size is accepted even if it is too wide, and the column width is then
        // clamped, so the names are elided rather than lost.
        if (l.width() <= most || px == smallest) {
            l.columnWidth = std::min(l.columnWidth, most / l.columns);
            break;
        }
    }
    return l;
}

void drawLegend(QPainter &p, const QRectF &box, const QStringList &names, const LegendLayout &l, qreal scale)
{
    p.save();
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    // The block of rows is centred vertically within the legend box.
    const double top = box.center().y() - l.line * l.rows / 2;
    for (int i = 0; i < names.size(); ++i) {
        // Entries fill columns top to bottom: entry i goes to column i / rows and row i % rows,
        // matching how the rows were counted.
        const double x = box.left() + (i / l.rows) * l.columnWidth;
        const double y = top + (i % l.rows) * l.line;
        p.setPen(Qt::NoPen);
        p.setBrush(chartColor(i));
        p.drawRect(QRectF(x, y + (l.line - l.swatch) / 2, l.swatch, l.swatch));
        p.setPen(Qt::black);
        const QRectF text(x + l.swatch + 4 * scale, y, l.columnWidth - l.swatch - 8 * scale, l.line);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(names[i], Qt::ElideRight, text.width()));
    }
    p.restore();
}

} // namespace

void paintChart(QPainter &painter, const QRectF &rect, int chartType, const QString &title, const ChartData &data,
                qreal scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipping to the rectangle keeps labels and slices from spilling onto neighbouring cells. The
    // save and restore undo this on every return path.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(11 * scale))));
    painter.setFont(font);
    const QFontMetricsF fm(font);
    const double pad = 6 * scale;
    QRectF inner = rect.adjusted(pad, pad, -pad, -pad);
    if (!title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(std::max(1, int(std::lround(14 * scale))));
        painter.setFont(bold);
        const double h = QFontMetricsF(bold).height();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), h), Qt::AlignCenter, title);
        painter.setFont(font);
        // The title takes its own line height plus half the padding from the top of the space left
        // for the chart.
        inner.setTop(inner.top() + h + pad / 2);
    }
    // The legend names the slices of a pie, else the series.
    QStringList names;
    if (chartType == ChartPie)
        names = data.categories;
    else
        for (const auto &s : data.series)
            names << s.name;
    const LegendLayout layout = legendLayout(font, names, inner.size(), scale);
    // The legend runs down the right side at full height, and whatever remains to its left becomes
    // the chart.
    const QRectF legend(inner.right() - layout.width(), inner.top(), layout.width(), inner.height());
    inner.setRight(legend.left() - pad);
    drawLegend(painter, legend, names, layout, scale);
    if (chartType == ChartPie) {
        drawPie(painter, inner, data, scale);
        painter.restore();
        return;
    }
    const bool horizontal = chartType == ChartBar;
    Plot plot{painter, QRectF(), scale};
    // Only area charts stack, so only they size the axis by running totals.
    valueRange(data, plot, chartType == ChartArea);
    // The labels left of the plot area: the categories of a bar chart, else the values, whose
    // widest are the ends of the axis.
    double labelWidth = fm.horizontalAdvance(QStringLiteral("-00000"));
    if (horizontal) {
        for (const QString &c : data.categories)
            labelWidth = std::max(labelWidth, std::min(fm.horizontalAdvance(c), inner.width() / 4));
    } else {
        for (const double v : {plot.lo, plot.hi})
            labelWidth =
                std::max(labelWidth, std::min(fm.horizontalAdvance(axisLabel(v, plot.step)), inner.width() / 4));
    }
    // Half a line at the top keeps the top axis label from being clipped, and the bottom leaves
    // one line plus a gap for the labels below the axis.
    plot.area = QRectF(inner.left() + labelWidth + 6 * scale, inner.top() + fm.height() / 2, 0, 0);
    plot.area.setRight(inner.right());
    plot.area.setBottom(inner.bottom() - fm.height() - 4 * scale);
    // When the space is too small for a plot, only the title and legend are drawn.
    if (plot.area.width() < 4 || plot.area.height() < 4) {
        painter.restore();
        return;
    }
    // Labels to the left of the plot area are laid out from the rectangle's left edge.
    painter.translate(inner.left(), 0);
    // Moving the plot area back by the same amount keeps it where it was on the page, while label
    // boxes that start at 0 begin at the inner left edge.
    plot.area.translate(-inner.left(), 0);
    drawValueAxis(plot, horizontal);
    drawCategoryLabels(plot, data.categories, horizontal);
    switch (chartType) {
    case ChartBar:
        drawBars(plot, data, true);
        break;
    case ChartLine:
        drawLines(plot, data, false, false);
        break;
    case ChartArea:
        drawLines(plot, data, true, false);
        break;
    case ChartScatter:
        drawLines(plot, data, false, true);
        break;
    // Any other type is drawn as vertical column bars.
    default:
        drawBars(plot, data, false);
        break;
    }
    painter.restore();
}

} // namespace sheet
