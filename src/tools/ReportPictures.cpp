/*
 * Draws two PNG charts for one station: its estimates against wall-clock time, and a histogram of
 * the same estimates. Each drawing function first finds the value range from estimates and limits,
 * then creates an image and a Canvas, which maps values to pixels and lends its painter to the
 * caller. Grid and tick labels go down first, data next and limits over the data, because later
 * strokes cover earlier ones. The painter is ended before the image is saved, and nothing is kept
 * between calls.
 */
#include "tools/ReportPictures.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>

#include "base/NumberFormat.h"
#include "graphs/AxisScale.h"
#include "journal/JournalTime.h"

namespace Lumedra {
namespace {

constexpr int kWidth = 1100, kHeight = 440;
// The plotting area in pixels. QRect counts right() and bottom() as the last pixel inside, so they
// are 1069 and 379, not 1070 and 380. The margins around it hold titles, labels and the legend.
const QRect kPlot(80, 50, 990, 330);
// Light and printable: dark lines and text on white.
const QColor kBack(255, 255, 255), kGrid(220, 220, 220), kInk(40, 40, 40), kPointColour(30, 60, 150),
    kCLimit(200, 30, 30), kALimit(230, 140, 0), kCentre(20, 130, 60), kControl(90, 90, 200),
    kSignal(220, 0, 0);

// An axis interval in data units. Canvas divides by span(), so high must lie above low.
struct Range {
    double low, high;
    double span() const { return high - low; }
};

// Widens an interval by 5 % at each end so that extreme values keep clear of the frame: 2 to 4
// becomes 1.9 to 4.1. A single value has no width to take a share of, so 5 to 5 becomes 4 to 6,
// which gives Canvas a span to divide by.
Range padded(double low, double high) {
    if (!(low < high)) return {low - 1.0, high + 1.0};
    const double pad = (high - low) * 0.05;
    return {low - pad, high + pad};
}

class Canvas {
public:
    // The image must outlive the Canvas, because the painter draws straight into it. It is filled
    // first since a new QImage holds uninitialised pixels.
    Canvas(QImage& image, Range x, Range y) : p(&image), x_(x), y_(y) {
        image.fill(kBack);
        QFont font(QStringLiteral("Sans Serif"), 9);
        font.setStyleHint(QFont::SansSerif);
        p.setFont(font);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // A linear map without clipping: with x from 0 to 100, the value 50 lands on pixel 575 and 100
    // on 1070, one past kPlot.right().
    double col(double v) const { return kPlot.left() + (v - x_.low) / x_.span() * kPlot.width(); }
    // Pixel rows grow downwards, so the value is taken off the bottom: y_.low gives 379 and
    // y_.high gives 49.
    double row(double v) const { return kPlot.bottom() - (v - y_.low) / y_.span() * kPlot.height(); }

    void yAxis(const QString& title) {
        const QFontMetrics fm(p.font());
        for (double t : axisTicks(y_.low, y_.high, automaticInterval(y_.low, y_.high))) {
            const int r = static_cast<int>(std::lround(row(t)));
            p.setPen(kGrid);
            p.drawLine(kPlot.left(), r, kPlot.right(), r);
            p.setPen(kInk);
            const QString text = QString::fromStdString(formatGeneral(t));
            // The measured text width is subtracted, so labels of different lengths all end six
            // pixels left of the plot.
            p.drawText(kPlot.left() - 6 - fm.horizontalAdvance(text), r + fm.ascent() / 2 - 1, text);
        }
        // The title is written upwards by turning the coordinate system; without restore()
        // whatever is drawn later would be shifted and turned too.
        p.save();
        p.translate(16, kPlot.center().y());
        p.rotate(-90);
        p.drawText(-fm.horizontalAdvance(title) / 2, 0, title);
        p.restore();
    }
    void xTick(double v, const QString& text) {
        const QFontMetrics fm(p.font());
        const int c = static_cast<int>(std::lround(col(v)));
        p.setPen(kGrid);
        p.drawLine(c, kPlot.top(), c, kPlot.bottom());
        p.setPen(kInk);
        p.drawText(c - fm.horizontalAdvance(text) / 2, kPlot.bottom() + 16, text);
    }
    void frame(const QString& title, const QString& xTitle) {
        p.setPen(kInk);
        p.setBrush(Qt::NoBrush);
        p.drawRect(kPlot);
        QFont bold = p.font();
        bold.setBold(true);
        p.save();
        p.setFont(bold);
        p.drawText(kPlot.left(), 22, title);
        p.restore();
        const QFontMetrics fm(p.font());
        p.drawText(kPlot.center().x() - fm.horizontalAdvance(xTitle) / 2, kPlot.bottom() + 34, xTitle);
    }
    // Draws a level over part of the time axis. A NaN or a level outside the y range is dropped,
    // as it would run over the margins. The line is at least two pixels long, so a segment that
    // begins and ends at the same moment still shows.
    void hLine(double fromX, double toX, double y, const QColor& colour, Qt::PenStyle style, int width = 2) {
        if (std::isnan(y) || y < y_.low || y > y_.high) return;
        p.setPen(QPen(colour, width, style));
        p.drawLine(QPointF(col(fromX), row(y)), QPointF(std::max(col(toX), col(fromX) + 2), row(y)));
    }
    void legend(int x, const QColor& colour, Qt::PenStyle style, const QString& text) {
        p.setPen(QPen(colour, 2, style));
        p.drawLine(x, 36, x + 24, 36);
        p.setPen(kInk);
        p.drawText(x + 28, 40, text);
    }

    // Public because the drawing functions paint their data with it. Pen and brush carry over
    // between calls, so a step has to set what it depends on.
    QPainter p;

private:
    Range x_, y_;
};

// Time ticks: the coarsest step from the list that gives at least four.
void timeTicks(Canvas& c, std::int64_t from, std::int64_t to) {
    static const std::int64_t steps[] = {60'000,     300'000,    900'000,     1'800'000,
                                         3'600'000,  7'200'000,  10'800'000,  21'600'000,
                                         43'200'000, 86'400'000, 172'800'000, 604'800'000};
    std::int64_t step = steps[0];
    // The steps rise, so the last one that fits wins. Eight hours are 28,800,000 ms: two hours fit
    // four times, three hours only twice, so the step is 7,200,000. Below four minutes none fits
    // and the step stays at one minute.
    for (std::int64_t s : steps)
        if ((to - from) / s >= 4) step = s;
    const bool days = to - from > 2 * 86'400'000LL;
    // Begins at the first multiple of the step after the start: from 100,000 with a step of 60,000
    // the first tick is at 120,000.
    for (std::int64_t t = (from / step + 1) * step; t < to; t += step) {
        const std::string iso = isoWallText(t);
        c.xTick(
            static_cast<double>(t),
            QString::fromStdString(days ? iso.substr(5, 5) + " " + iso.substr(11, 5) : iso.substr(11, 5)));
    }
}

bool save(const QImage& image, const std::string& path) {
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

// The station must be a valid index and its series must hold a point, since front() and back() are
// read unchecked. They serve as start and end of the time axis, which relies on the points being
// in time order.
bool drawEstimatesOverTime(const ReportData& data, const ReportAnalysis& analysis, std::size_t station,
                           const std::string& path) {
    const StationSeries& series = analysis.stations[station];
    double low = INFINITY, high = -INFINITY;
    for (std::uint32_t i : series.points) {
        const double v = data.points[i].estimate;
        if (!std::isnan(v)) low = std::min(low, v), high = std::max(high, v);
    }
    // Limits and control limits widen the y range as well, otherwise hLine would drop those lying
    // beyond the estimates. Control limits count from two estimates up, the same condition under
    // which they are drawn.
    for (std::size_t s : series.segments) {
        const SegmentStats& seg = analysis.segments[s];
        const ReportContext& c = data.contexts[seg.context];
        for (const auto& v : {c.low, c.high})
            if (v && c.limitsKnown) low = std::min(low, *v), high = std::max(high, *v);
        if (seg.estimates > 1) low = std::min(low, seg.lcl), high = std::max(high, seg.ucl);
    }
    // Without any estimate or limit, low is still infinite; 0 to 1 then gives the empty chart a
    // usable axis.
    if (!std::isfinite(low)) low = 0, high = 1;
    const std::int64_t from = data.points[series.points.front()].wallMs;
    std::int64_t to = data.points[series.points.back()].wallMs;
    if (to <= from) to = from + 60'000;
    const Range x{static_cast<double>(from), static_cast<double>(to) + (to - from) * 0.01};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Canvas c(image, x, padded(low, high));
    c.yAxis(QStringLiteral("estimate"));
    timeTicks(c, from, to);

    // The points, reduced to their lowest and highest per pixel column.
    const int columns = kPlot.width() + 1;
    // The infinities mark an empty column, as low stays above high until an estimate arrives.
    // However many points there are, at most 991 marks are drawn for them, and the extremes of
    // each column survive.
    std::vector<double> colLow(columns, INFINITY), colHigh(columns, -INFINITY);
    std::vector<char> noEstimate(columns, 0);
    std::vector<double> signalAt(columns, NAN);
    for (std::size_t k = 0; k < series.points.size(); ++k) {
        const ReportPoint& pt = data.points[series.points[k]];
        const int col = std::clamp(static_cast<int>(c.col(static_cast<double>(pt.wallMs))) - kPlot.left(), 0,
                                   columns - 1);
        if (!pt.hasEstimate()) {
            noEstimate[col] = 1;
            continue;
        }
        colLow[col] = std::min(colLow[col], pt.estimate);
        colHigh[col] = std::max(colHigh[col], pt.estimate);
        // The rule flags run parallel to series.points, hence the index k. The first flagged
        // estimate of a column is kept, so a column gets at most one circle.
        if (series.rule[k] && std::isnan(signalAt[col])) signalAt[col] = pt.estimate;
    }
    c.p.setPen(QPen(kPointColour, 1));
    c.p.setBrush(kPointColour);
    for (int col = 0; col < columns; ++col) {
        if (!(colLow[col] <= colHigh[col])) continue;
        const double px = kPlot.left() + col;
        // Extremes less than two pixels apart would make a barely visible line, so a small square
        // stands for them.
        if (c.row(colLow[col]) - c.row(colHigh[col]) < 2)
            c.p.drawRect(QRectF(px - 1, c.row(colHigh[col]) - 1, 2, 2));
        else
            c.p.drawLine(QPointF(px, c.row(colLow[col])), QPointF(px, c.row(colHigh[col])));
    }
    // Over the points: limits and control limits per segment; a grey line where a segment begins.
    for (std::size_t k = 0; k < series.segments.size(); ++k) {
        const SegmentStats& seg = analysis.segments[series.segments[k]];
        const ReportContext& ctx = data.contexts[seg.context];
        const double a = static_cast<double>(seg.fromMs), b = static_cast<double>(seg.toMs);
        if (k > 0) {
            c.p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
            c.p.drawLine(QPointF(c.col(a), kPlot.top()), QPointF(c.col(a), kPlot.bottom()));
        }
        if (ctx.limitsKnown) {
            if (ctx.high) c.hLine(a, b, *ctx.high, kCLimit, Qt::SolidLine);
            if (ctx.low) c.hLine(a, b, *ctx.low, kALimit, Qt::SolidLine);
        }
        if (seg.estimates > 0) c.hLine(a, b, seg.mean, kCentre, Qt::SolidLine, 1);
        if (seg.estimates > 1) {
            c.hLine(a, b, seg.ucl, kControl, Qt::DashLine);
            c.hLine(a, b, seg.lcl, kControl, Qt::DashLine);
        }
    }
    // Without a brush the circles stay hollow and the point inside remains visible. Columns
    // holding a measurement without an estimate get a short stroke in the same red at the foot of
    // the plot.
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(kSignal, 1.5));
    for (int col = 0; col < columns; ++col) {
        const double px = kPlot.left() + col;
        if (!std::isnan(signalAt[col])) c.p.drawEllipse(QPointF(px, c.row(signalAt[col])), 4, 4);
        if (noEstimate[col]) c.p.drawLine(QPointF(px, kPlot.bottom() - 8), QPointF(px, kPlot.bottom() - 1));
    }
    c.frame(QString::fromStdString("Estimates over time: " + series.name), QStringLiteral("local time"));
    c.legend(470, kCLimit, Qt::SolidLine, QStringLiteral("C limit"));
    c.legend(560, kALimit, Qt::SolidLine, QStringLiteral("A limit"));
    c.legend(650, kCentre, Qt::SolidLine, QStringLiteral("mean"));
    c.legend(730, kControl, Qt::DashLine, QStringLiteral("control limits"));
    c.p.setPen(QPen(kSignal, 1.5));
    c.p.drawEllipse(QPointF(862, 36), 4, 4);
    c.p.setPen(kInk);
    c.p.drawText(870, 40, QStringLiteral("run-rule signal   | no estimate"));
    c.p.end();
    return save(image, path);
}

bool drawHistogram(const ReportData& data, const ReportAnalysis& analysis, std::size_t station,
                   const std::string& path) {
    const StationSeries& series = analysis.stations[station];
    std::vector<double> values;
    for (std::uint32_t i : series.points)
        if (data.points[i].hasEstimate()) values.push_back(data.points[i].estimate);
    // A set, so that a limit shared by several segments is drawn and labelled once.
    std::set<double> limits;
    for (std::size_t s : series.segments) {
        const ReportContext& ctx = data.contexts[analysis.segments[s].context];
        if (!ctx.limitsKnown) continue;
        if (ctx.low) limits.insert(*ctx.low);
        if (ctx.high) limits.insert(*ctx.high);
    }
    double low = INFINITY, high = -INFINITY;
    for (double v : values) low = std::min(low, v), high = std::max(high, v);
    for (double v : limits) low = std::min(low, v), high = std::max(high, v);
    if (!std::isfinite(low)) low = 0, high = 1;
    const Range x = padded(low, high);
    // Roughly the square root of the count, held between 10 and 60: 400 values give 20 bins, 50
    // give 10 instead of 7, and 10,000 give 60 instead of 100.
    const int bins = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(values.size()))), 10, 60);
    std::vector<std::size_t> counts(static_cast<std::size_t>(bins), 0);
    // Values from 0 to 10 make x run from -0.5 to 10.5; with 10 bins the value 10 gives 10.5 / 11
    // * 10 = 9.54, so bin 9. The clamp keeps the index inside the vector.
    for (double v : values)
        ++counts[static_cast<std::size_t>(
            std::clamp(static_cast<int>((v - x.low) / x.span() * bins), 0, bins - 1))];
    const double most = static_cast<double>(*std::max_element(counts.begin(), counts.end()));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Leaves 8 % of room over the tallest bar, so 50 measurements end the axis at 54. The floor of
    // 1 keeps the span above zero when there are no values.
    Canvas c(image, x, {0, std::max(1.0, most * 1.08)});
    c.yAxis(QStringLiteral("measurements"));
    for (double t : axisTicks(x.low, x.high, automaticInterval(x.low, x.high)))
        c.xTick(t, QString::fromStdString(formatGeneral(t)));
    c.p.setPen(QPen(kInk, 1));
    c.p.setBrush(QColor(150, 175, 220));
    for (int b = 0; b < bins; ++b) {
        const double left = x.low + x.span() * b / bins, right = x.low + x.span() * (b + 1) / bins;
        const QRectF bar(
            QPointF(c.col(left), c.row(static_cast<double>(counts[static_cast<std::size_t>(b)]))),
            QPointF(c.col(right), c.row(0)));
        // An empty bin is skipped because its outline would still leave a line on the axis.
        if (counts[static_cast<std::size_t>(b)]) c.p.drawRect(bar);
    }
    for (double v : limits) {
        c.p.setPen(QPen(kCLimit, 2));
        c.p.drawLine(QPointF(c.col(v), kPlot.top()), QPointF(c.col(v), kPlot.bottom()));
        c.p.drawText(QPointF(c.col(v) + 3, kPlot.top() + 12), QString::fromStdString(formatGeneral(v)));
    }
    c.frame(QString::fromStdString("Histogram of estimates: " + series.name + " (" +
                                   std::to_string(values.size()) + " estimates, limits in red)"),
            QStringLiteral("estimate"));
    c.p.end();
    return save(image, path);
}

}  // namespace Lumedra
