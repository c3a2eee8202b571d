#pragma once
// The station's spectrum chart: one plotting area over the wavelength axis
// with a fixed list of series addressed by index, drawn in index order as
// plain polylines, and vertical markers on the wavelength axis. Black
// background, white plot border and labels, grey axis lines, grey dotted
// major grid on request, no legend.
//
// Drawing cost stays flat however long a history grows: the axes, labels,
// grid and markers are kept in one image, each history series in a mask of
// the pixels its curves cover, to which a new curve is added alone, and the
// two are kept composed; a paint copies the composition and draws only the
// other series on top. Curves longer than the plot is wide are reduced to
// what each pixel column shows, and drawn one pixel wide straight into the
// image. When the axes change, a history is traced anew into its mask one
// column run at a time, on two threads, giving the pixels the curves would
// give drawn one by one.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <span>
#include <vector>

#include "graphs/ColumnMask.h"
#include "graphs/PackedCurve.h"
#include "graphs/PixelLine.h"

namespace Lumedra {

enum class ChartAxisId { Horizontal, Vertical };

struct ChartAxis {
    double minimum = 0.0, maximum = 1.0;
    double interval = 0.0;  // 0: automatic
    bool majorGrid = false;
};

// A vertical strip on the horizontal axis with a label at its top.
struct ChartMarker {
    double position = 0.0;
    double width = 0.0;  // axis units; drawn at least one pixel wide
    QString label;
    QColor colour;
    QFont font;
};

// A point as a series holds it; a point without value parts the line.
struct ChartPoint {
    double x;
    std::optional<double> y;
};

class SpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent = nullptr);

    // Series. Indexes outside the list are ignored.
    void setSeriesCount(int count);
    int seriesCount() const { return static_cast<int>(series_.size()); }
    // A transparent colour hides the series; its curves stay.
    void setSeriesColour(int series, const QColor& colour);
    QColor seriesColour(int series) const;
    bool seriesVisible(int series) const { return seriesColour(series).alpha() > 0; }
    // A history series keeps its drawing between paints: adding a curve draws
    // only that curve. Histories lie beneath the other series.
    void setSeriesHistory(int series, bool history);

    void addCurve(int series, CurveAxisPtr axis, std::span<const double> values);
    void clearSeries(int series);
    int curveCount(int series) const;
    std::vector<ChartPoint> curvePoints(int series, int curve) const;
    // Memory held by the curves of a series (each axis they share counted
    // once), and the points they hold.
    std::size_t storedBytes(int series) const;
    std::size_t storedPoints(int series) const;
    // An axis with these positions already held by a curve of this chart, else
    // a new one, so that a history of curves over one wavelength axis shares it.
    CurveAxisPtr shareAxis(std::optional<double> gapX, std::vector<double> x);

    // Axes. A range is taken only when both limits are finite and minimum < maximum.
    bool setAxisRange(ChartAxisId axis, double minimum, double maximum);
    void setAxisInterval(ChartAxisId axis, double interval);
    void setMajorGrid(ChartAxisId axis, bool shown);
    const ChartAxis& axis(ChartAxisId axis) const;
    std::vector<double> axisTicks(ChartAxisId axis) const;

    // Markers, in the order added.
    void addMarker(const ChartMarker& marker);
    void removeFirstMarker();
    const std::vector<ChartMarker>& markers() const { return markers_; }

    // The plotting area: 6 % from the left and 2 % from the top of the chart,
    // ending 2 % before its right edge, 85 % of its height. The margins grow
    // where the labels need more: the left one for the value labels, the right
    // one for half the widest wavelength label, the top one for half the top
    // value label, the bottom one for the wavelength labels, so the whole
    // range, its labels and its markers show at any size and scale.
    QRectF plotRect() const;
    // Where each marker's label stands at this device pixel ratio, in device
    // pixels of the chart; empty for a marker outside the plot.
    std::vector<QRect> markerLabelBoxes(qreal dpr) const;

    // Lines this chart's plot up with another's: the left margin leaves room
    // for the value labels of both, so their wavelength axes stand one above the other.
    void alignPlotWith(SpectrumChart* other);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Series {
        QColor colour = Qt::transparent;
        bool history = false;
        std::vector<PackedCurve> curves;
        // The history's kept drawing: valid for one layout, up to `drawn` curves.
        ColumnMask mask;
        std::size_t drawn = 0;
        int layout = -1;
    };
    // Pixel mapping of the visible plot, in device pixels from its top-left corner.
    struct Mapping {
        QRect visible;  // device pixels of the widget
        double xOrigin, xScale, yTop, yScale;
    };

    Series* find(int series);
    const Series* find(int series) const;
    ChartAxis& axisRef(ChartAxisId id) { return id == ChartAxisId::Horizontal ? xAxis_ : yAxis_; }
    void layoutChanged();
    int widestLabel(ChartAxisId axis) const;
    // Width the value labels need left of the plot, ticks and edge included.
    int valueLabelRoom() const;
    Mapping mapping(qreal dpr) const;
    static CodeRows codeRows(const PackedCurve& curve, const Mapping& m);
    static int markerColumn(double x, const Mapping& m);
    // A marker's strip: its first column and one past its last.
    static std::pair<int, int> stripColumns(const ChartMarker& marker, const Mapping& m);
    static int markerGap(qreal dpr);
    void renderBase(qreal dpr);
    void renderFrame(QPainter& p) const;
    void renderMarkerLabels(qreal dpr, const QRect& plot);
    void overlayMarkerLabels(QImage& frame) const;
    // Traces the curves of a history not yet in its mask, on two threads when they are many.
    void traceHistory(Series& s, const Mapping& m);
    void paintMask(const ColumnMask& mask, const QColor& colour, const Mapping& m);
    void compose(const Mapping& m);
    void drawCurves(QImage& image, const QPoint& origin, const Series& s, std::size_t from,
                    const QColor& colour, const Mapping& m);

    std::vector<Series> series_;
    ChartAxis xAxis_, yAxis_;
    std::vector<ChartMarker> markers_;
    std::vector<std::weak_ptr<const CurveAxis>> knownAxes_;  // axes of curves still held

    QImage base_;      // background, grid, markers and axis labels
    QImage composed_;  // the base with the visible histories over it
    QImage frame_;     // what a paint shows: the composition, the other series and the marker labels
    struct MarkerLabel {
        QPoint at;  // device pixels of the chart
        QImage image;
    };
    std::vector<MarkerLabel> labels_;
    bool baseStale_ = true;
    bool composedStale_ = true;
    std::vector<std::pair<int, QRgb>> composedOf_;  // the history series in the composition, and their ink
    int layout_ = 0;  // advances whenever the mapping of values to pixels changes
    SpectrumChart* partner_ = nullptr;
    mutable std::optional<int> widestXLabel_, widestYLabel_;  // label widths, until the axes change
    QSize layoutSize_;
    QRectF layoutPlot_;
    qreal layoutDpr_ = 0;
    std::vector<ColumnVertex> reduced_;  // work buffers, kept to spare allocations
    std::vector<PixelPoint> polyline_;
};

}  // namespace Lumedra
