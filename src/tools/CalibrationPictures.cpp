/*
 * Renders calibration data as scatter plots or a spectrum in memory and saves the result as PNG,
 * handing back the outcome of the save. A draw function works out its axis limits from the data
 * and gives savePicture a lambda, which receives a painter on the blank image. Constructing a Plot
 * paints the grid, ticks and titles and sets the clip, so it has to come before the marks. Its
 * column and row then turn data values into pixels. The painter is shared throughout: pen, brush
 * and clip stay as the last call left them.
 */
#include "tools/CalibrationPictures.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "graphs/AxisScale.h"

namespace Lumedra {
namespace {

constexpr int kWidth = 640, kHeight = 480;
const QColor kGround(Qt::white), kInk(Qt::black), kGrid(0xd0, 0xd0, 0xd0);
const QColor kFirst(0x1f, 0x4e, 0x9a), kSecond(0xc0, 0x39, 0x2b), kBand(0xc6, 0xd9, 0xf0),
    kGuide(0x70, 0x70, 0x70);

// Axis limits in data units. Plot divides by high - low, so the two must differ; rangeOf sees to
// that for ordinary values.
struct Range {
    double low = 0.0, high = 1.0;
};

// Limits over the finite values of all the lists, with 5 % of the spread added at both ends:
// values from 0 to 10 give -0.5 to 10.5. If all values are equal there is no spread to pad, so 5
// alone gives 4 to 6.
Range rangeOf(std::initializer_list<const std::vector<double>*> lists) {
    double low = INFINITY, high = -INFINITY;
    for (const auto* list : lists)
        for (double v : *list)
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    // Without a finite value low is still +infinity and high -infinity, so this catches empty
    // lists as well as lists of NaN.
    if (!(low <= high)) return {0.0, 1.0};
    if (!(low < high)) return {low - 1.0, low + 1.0};
    const double pad = (high - low) * 0.05;
    return {low - pad, high + pad};
}

// Stretches the range just far enough to hold v and adds no padding: 2 to 5 with v = 0 becomes 0
// to 5. A v already inside changes nothing.
Range including(Range r, double v) { return {std::min(r.low, v), std::max(r.high, v)}; }

// One plot within an image: frame, grid, ticks and titles.
class Plot {
public:
    // The margins hold the tick labels and titles. An area of 640 x 480 leaves a plot of 550 x 396
    // pixels with its top left corner at (70, 34).
    Plot(QPainter& p, QRect area, Range x, Range y, const QString& title, const QString& xTitle,
         const QString& yTitle)
        : p_(p), plot_(area.adjusted(70, 34, -20, -50)), x_(x), y_(y) {
        const QFontMetrics fm(p_.font());
        const std::vector<double> xTicks = axisTicks(x.low, x.high, automaticInterval(x.low, x.high));
        const std::vector<double> yTicks = axisTicks(y.low, y.high, automaticInterval(y.low, y.high));
        // A second Plot on the same painter would otherwise have its labels cut off by the clip of
        // the first.
        p_.setClipping(false);
        p_.setPen(QPen(kGrid, 0));
        for (double t : xTicks) p_.drawLine(column(t), plot_.top(), column(t), plot_.bottom());
        for (double t : yTicks) p_.drawLine(plot_.left(), row(t), plot_.right(), row(t));
        p_.setPen(kInk);
        for (double t : xTicks) {
            p_.drawLine(column(t), plot_.bottom() + 1, column(t), plot_.bottom() + 4);
            const QString text = QString::fromStdString(formatGeneral(t));
            // Drawing at a point sets the text's baseline, so the ascent is added to bring the top
            // of the label 6 pixels below the plot.
            p_.drawText(QPoint(column(t) - fm.horizontalAdvance(text) / 2, plot_.bottom() + 6 + fm.ascent()),
                        text);
        }
        for (double t : yTicks) {
            p_.drawLine(plot_.left() - 4, row(t), plot_.left() - 1, row(t));
            const QString text = QString::fromStdString(formatGeneral(t));
            // Right-aligned against the tick. Half of ascent minus descent lowers the baseline so
            // that the figures sit centred on the grid line.
            p_.drawText(QPoint(plot_.left() - 7 - fm.horizontalAdvance(text),
                               row(t) + (fm.ascent() - fm.descent()) / 2),
                        text);
        }
        p_.drawText(QRect(area.left(), area.top() + 8, area.width(), fm.height()), Qt::AlignHCenter, title);
        p_.drawText(QRect(plot_.left(), area.bottom() - fm.height() - 6, plot_.width(), fm.height()),
                    Qt::AlignHCenter, xTitle);
        // After the turn by -90 degrees the text runs upwards, and the rectangle's width lies
        // along the plot's height, centred on the moved origin. Without the restore everything
        // drawn later would be turned too.
        p_.save();
        p_.translate(area.left() + 12, plot_.center().y());
        p_.rotate(-90);
        p_.drawText(QRect(-plot_.height() / 2, 0, plot_.height(), fm.height()), Qt::AlignHCenter, yTitle);
        p_.restore();
        // The frame lies one pixel outside the plot on all four sides, so marks do not cover it.
        // It must be drawn before the clip is set, which would cut it away.
        p_.drawRect(plot_.adjusted(-1, -1, 0, 0));
        p_.setClipRect(plot_);
    }

    // Linear map from data to pixel, with x_.low on the left edge. With x from 0 to 10 and the 550
    // pixel plot starting at 70, x = 5 gives 70 + 275 = 345.
    int column(double x) const {
        return plot_.left() +
               static_cast<int>(std::lround((x - x_.low) / (x_.high - x_.low) * plot_.width()));
    }
    // Image rows count downwards, so the distance is taken off the bottom edge and larger values
    // land higher.
    int row(double y) const {
        return plot_.bottom() -
               static_cast<int>(std::lround((y - y_.low) / (y_.high - y_.low) * plot_.height()));
    }
    void horizontal(double y, const QColor& colour) {
        p_.setPen(QPen(colour, 1, Qt::DashLine));
        p_.drawLine(plot_.left(), row(y), plot_.right(), row(y));
    }
    void vertical(double x, const QColor& colour) {
        p_.setPen(QPen(colour, 1, Qt::DashLine));
        p_.drawLine(column(x), plot_.top(), column(x), plot_.bottom());
    }
    // Points with a non-finite y are left out. The loop runs over x, so y must hold at least as
    // many values, and x itself must be finite. Smoothing of edges is on for the circles alone,
    // and the brush is cleared so that later shapes are not filled by accident.
    void dots(const PlotPoints& points, const QColor& colour) {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setPen(colour);
        p_.setBrush(colour);
        for (std::size_t i = 0; i < points.x.size(); ++i)
            if (std::isfinite(points.y[i]))
                p_.drawEllipse(QPoint(column(points.x[i]), row(points.y[i])), 3, 3);
        p_.setBrush(Qt::NoBrush);
        p_.setRenderHint(QPainter::Antialiasing, false);
    }
    const QRect& rect() const { return plot_; }
    QPainter& painter() { return p_; }

private:
    // Borrowed, not owned: the painter must outlive the Plot.
    QPainter& p_;
    QRect plot_;
    Range x_, y_;
};

// An image drawn by `draw` on a printable ground.
template <class Draw>
bool savePicture(const std::string& path, int width, const Draw& draw) {
    QImage image(width, kHeight, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the ground has to be filled before anything is
    // drawn.
    image.fill(kGround);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        QFont font(QStringLiteral("Sans Serif"), 10);
        font.setStyleHint(QFont::SansSerif);
        p.setFont(font);
        draw(p);
    }
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

bool drawEstimatePicture(const std::string& path, const PlotPoints& training, const PlotPoints& validation,
                         const std::string& title) {
    // One range for both axes and both sample sets, so the line of identity is the plot's diagonal
    // and a mark above it is an estimate that is too high.
    const Range both = rangeOf({&training.x, &training.y, &validation.x, &validation.y});
    return savePicture(path, kWidth, [&](QPainter& p) {
        const QString heading = QString::fromStdString(title) +
                                (validation.x.empty() ? QString() : QStringLiteral(" (red: validation)"));
        Plot plot(p, QRect(0, 0, kWidth, kHeight), both, both, heading, QStringLiteral("reference"),
                  QStringLiteral("estimate"));
        p.setPen(QPen(kGuide, 1, Qt::DashLine));
        p.drawLine(plot.column(both.low), plot.row(both.low), plot.column(both.high), plot.row(both.high));
        plot.dots(training, kFirst);
        plot.dots(validation, kSecond);
    });
}

bool drawResidualPicture(const std::string& path, const PlotPoints& againstReference,
                         const PlotPoints& againstOrder) {
    // Both plots share this y range so that heights compare directly. It comes from the first set
    // alone; marks of the second beyond it are clipped. Zero is included to keep the guide line in
    // view.
    const Range y = including(rangeOf({&againstReference.y}), 0.0);
    return savePicture(path, 2 * kWidth, [&](QPainter& p) {
        Plot left(p, QRect(0, 0, kWidth, kHeight), rangeOf({&againstReference.x}), y,
                  QStringLiteral("Cross-validated residual against reference"), QStringLiteral("reference"),
                  QStringLiteral("estimate - reference"));
        left.horizontal(0.0, kGuide);
        left.dots(againstReference, kFirst);
        // This constructor replaces the clip of the left plot, so everything on the left must be
        // finished by now.
        Plot right(p, QRect(kWidth, 0, kWidth, kHeight), rangeOf({&againstOrder.x}), y,
                   QStringLiteral("Cross-validated residual against sample order"),
                   QStringLiteral("sample (order in the S files)"), QStringLiteral("estimate - reference"));
        right.horizontal(0.0, kGuide);
        right.dots(againstOrder, kFirst);
    });
}

bool drawLeveragePicture(const std::string& path, const PlotPoints& points, double leverageLimit) {
    // The extra 5 % keeps the limit line off the frame when all samples lie below it: a limit of
    // 0.4 takes the axis to at least 0.42. The 3.2 on the other axis does the same for the lines
    // at 3 and -3.
    const Range x = including(rangeOf({&points.x}), leverageLimit * 1.05);
    const Range y = including(including(rangeOf({&points.y}), -3.2), 3.2);
    return savePicture(path, kWidth, [&](QPainter& p) {
        Plot plot(p, QRect(0, 0, kWidth, kHeight), x, y,
                  QStringLiteral("Leverage against studentised residual"), QStringLiteral("leverage"),
                  QStringLiteral("studentised residual"));
        plot.vertical(leverageLimit, kSecond);
        plot.horizontal(3.0, kGuide);
        plot.horizontal(-3.0, kGuide);
        plot.dots(points, kFirst);
    });
}

bool drawSpectrumPicture(const std::string& path, const PlotPoints& mean, const std::vector<double>& sd,
                         const std::vector<double>& chosen, const std::string& title,
                         const std::string& yTitle) {
    std::vector<double> low, high;
    // sd is read at the same index as mean.y and must be at least as long.
    for (std::size_t i = 0; i < mean.y.size(); ++i) {
        low.push_back(mean.y[i] - sd[i]);
        high.push_back(mean.y[i] + sd[i]);
    }
    const Range y = including(rangeOf({&low, &high}), 0.0);
    return savePicture(path, kWidth, [&](QPainter& p) {
        Plot plot(p, QRect(0, 0, kWidth, kHeight), rangeOf({&mean.x}), y, QString::fromStdString(title),
                  QStringLiteral("wavelength (nm)"), QString::fromStdString(yTitle));
        QPolygon band;
        for (std::size_t i = 0; i < mean.x.size(); ++i)
            band << QPoint(plot.column(mean.x[i]), plot.row(high[i]));
        // The upper edge ran left to right, so the lower one runs back and the outline closes
        // without crossing itself. The test comes before the decrement, so index 0 is reached and
        // an empty spectrum ends at once.
        for (std::size_t i = mean.x.size(); i-- > 0;)
            band << QPoint(plot.column(mean.x[i]), plot.row(low[i]));
        // The filled band goes first; the zero line, the wavelength marks and the mean curve would
        // vanish beneath it otherwise.
        p.setPen(Qt::NoPen);
        p.setBrush(kBand);
        p.drawPolygon(band);
        p.setBrush(Qt::NoBrush);
        plot.horizontal(0.0, kGuide);
        for (std::size_t t = 0; t < chosen.size(); ++t) {
            const int at = plot.column(chosen[t]);
            p.setPen(QPen(kSecond, 2));
            p.drawLine(at, plot.rect().top(), at, plot.rect().bottom());
            // Every label starts 14 pixels below the one before, so neighbouring wavelengths do
            // not print over each other.
            p.drawText(QPoint(at + 3, plot.rect().top() + 14 + 14 * static_cast<int>(t)),
                       QString::fromStdString(formatGeneral(chosen[t])));
        }
        p.setPen(QPen(kFirst, 1));
        QPolygon line;
        for (std::size_t i = 0; i < mean.x.size(); ++i)
            line << QPoint(plot.column(mean.x[i]), plot.row(mean.y[i]));
        p.drawPolyline(line);
    });
}

}  // namespace Lumedra
