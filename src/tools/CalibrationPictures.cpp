#include "tools/CalibrationPictures.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "graphs/AxisScale.h"
#include "graphs/ChartColours.h"

namespace Lumedra {
namespace {

constexpr int kWidth = 640, kHeight = 480;
const QRect kPlot(80, 40, 530, 380);

struct Range {
    double low = 0.0, high = 1.0;
};

Range rangeOf(std::initializer_list<const std::vector<double>*> lists) {
    double low = INFINITY, high = -INFINITY;
    for (const auto* list : lists)
        for (double v : *list) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (!(low < high)) return {low - 1.0, low + 1.0};
    const double pad = (high - low) * 0.05;
    return {low - pad, high + pad};
}

class Plot {
public:
    Plot(QImage& image, Range x, Range y, const QString& title, const QString& xTitle, const QString& yTitle)
        : p_(&image), x_(x), y_(y) {
        image.fill(kChartBack);
        QFont font(QStringLiteral("Sans Serif"), 10);
        font.setStyleHint(QFont::SansSerif);
        p_.setFont(font);
        const QFontMetrics fm(font);
        const std::vector<double> xTicks = axisTicks(x.low, x.high, automaticInterval(x.low, x.high));
        const std::vector<double> yTicks = axisTicks(y.low, y.high, automaticInterval(y.low, y.high));
        p_.setPen(QPen(kChartGrid, 0, Qt::DotLine));
        for (double t : xTicks) p_.drawLine(column(t), kPlot.top(), column(t), kPlot.bottom());
        for (double t : yTicks) p_.drawLine(kPlot.left(), row(t), kPlot.right(), row(t));
        p_.setPen(kChartAxisLine);
        for (double t : xTicks) p_.drawLine(column(t), kPlot.bottom() + 1, column(t), kPlot.bottom() + 4);
        for (double t : yTicks) p_.drawLine(kPlot.left() - 4, row(t), kPlot.left() - 1, row(t));
        p_.setPen(kChartLabel);
        for (double t : xTicks) {
            const QString text = QString::fromStdString(formatGeneral(t));
            p_.drawText(QPoint(column(t) - fm.horizontalAdvance(text) / 2, kPlot.bottom() + 6 + fm.ascent()),
                        text);
        }
        for (double t : yTicks) {
            const QString text = QString::fromStdString(formatGeneral(t));
            p_.drawText(QPoint(kPlot.left() - 7 - fm.horizontalAdvance(text),
                               row(t) + (fm.ascent() - fm.descent()) / 2),
                        text);
        }
        p_.drawText(QRect(0, 8, kWidth, fm.height()), Qt::AlignHCenter, title);
        p_.drawText(QRect(kPlot.left(), kHeight - fm.height() - 6, kPlot.width(), fm.height()),
                    Qt::AlignHCenter, xTitle);
        p_.save();
        p_.translate(12, kPlot.center().y());
        p_.rotate(-90);
        p_.drawText(QRect(-kPlot.height() / 2, 0, kPlot.height(), fm.height()), Qt::AlignHCenter, yTitle);
        p_.restore();
        p_.setPen(kChartBorder);
        p_.drawRect(kPlot.adjusted(-1, -1, 0, 0));
        p_.setClipRect(kPlot);
    }

    int column(double x) const {
        return kPlot.left() +
               static_cast<int>(std::lround((x - x_.low) / (x_.high - x_.low) * kPlot.width()));
    }
    int row(double y) const {
        return kPlot.bottom() -
               static_cast<int>(std::lround((y - y_.low) / (y_.high - y_.low) * kPlot.height()));
    }
    QPainter& painter() { return p_; }

private:
    QPainter p_;
    Range x_, y_;
};

}  // namespace

bool drawEstimatePicture(const std::string& path, const PlotPoints& training, const PlotPoints& validation) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const Range both = rangeOf({&training.x, &training.y, &validation.x, &validation.y});
    {
        const QString title =
            validation.x.empty()
                ? QStringLiteral("Estimate against reference")
                : QStringLiteral("Estimate against reference (cyan: calibration, yellow: validation)");
        Plot plot(image, both, both, title, QStringLiteral("reference"), QStringLiteral("estimate"));
        QPainter& p = plot.painter();
        p.setPen(kChartLightYellow);
        p.drawLine(plot.column(both.low), plot.row(both.low), plot.column(both.high), plot.row(both.high));
        p.setRenderHint(QPainter::Antialiasing);
        const auto dots = [&](const PlotPoints& points, const QColor& colour) {
            p.setPen(colour);
            p.setBrush(colour);
            for (std::size_t i = 0; i < points.x.size(); ++i)
                p.drawEllipse(QPoint(plot.column(points.x[i]), plot.row(points.y[i])), 3, 3);
        };
        dots(training, kChartCyan);
        dots(validation, kChartYellow);
    }
    return image.save(QString::fromStdString(path), "PNG");
}

bool drawSpectrumPicture(const std::string& path, const PlotPoints& mean, const std::vector<double>& chosen,
                         const std::string& title) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Range y = rangeOf({&mean.y});
    y.low = std::min(y.low, 0.0);
    y.high = std::max(y.high, 0.0);
    {
        Plot plot(image, rangeOf({&mean.x}), y, QString::fromStdString(title),
                  QStringLiteral("wavelength (nm)"), QStringLiteral("mean difference"));
        QPainter& p = plot.painter();
        p.setPen(kChartLightYellow);
        p.drawLine(kPlot.left(), plot.row(0.0), kPlot.right(), plot.row(0.0));
        for (std::size_t t = 0; t < chosen.size(); ++t) {
            const int at = plot.column(chosen[t]);
            p.setPen(QPen(kChartMagenta, 2));
            p.drawLine(at, kPlot.top(), at, kPlot.bottom());
            p.drawText(QPoint(at + 3, kPlot.top() + 14 + 14 * static_cast<int>(t)),
                       QString::fromStdString(formatGeneral(chosen[t])));
        }
        p.setPen(kChartCyan);
        QPolygon line;
        for (std::size_t i = 0; i < mean.x.size(); ++i)
            line << QPoint(plot.column(mean.x[i]), plot.row(mean.y[i]));
        p.drawPolyline(line);
    }
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace Lumedra
