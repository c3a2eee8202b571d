/*
 * Paints a chart in layers, each kept as an image so that a repaint redoes only what changed. The
 * base holds grid, marker strips, ticks and value labels; the composition adds the history series,
 * which are remembered as pixel masks; each frame then adds the other series, the marker labels
 * and the border. Setters only store state, mark a layer stale or raise the layout number, and ask
 * for an update; the work is done in paintEvent, from the bottom layer up. Mapping ties the layers
 * together: curves and masks count pixels from the plot's top left corner, in device pixels.
 */
#include "graphs/SpectrumChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/NumberFormat.h"
#include "graphs/AxisScale.h"
#include "graphs/ChartColours.h"
#include "graphs/MarkerLabels.h"

namespace Lumedra {

namespace {
// Where the plotting area sits in the chart, as fractions of the chart's size;
// its left and right margins grow where the labels need more.
constexpr double kPlotX = 0.06, kPlotY = 0.02, kPlotRight = 0.02, kPlotHeight = 0.85;
constexpr int kTickLength = 4;  // logical pixels, outside the plot
constexpr int kLabelGap = 3;    // between a value label and its tick
constexpr int kEdgeRoom = 2;    // between a label and the chart's edge
constexpr int kMarkerGap = 2;   // between a marker label and its strip, and between two labels
// Below this many curves a history is traced on one thread: a second costs more than it saves.
constexpr std::size_t kTwoThreadsFrom = 64;

QFont labelFont() {
    QFont f(QStringLiteral("Sans Serif"), 10);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QString tickLabel(double value) { return QString::fromStdString(formatGeneral(value)); }

// A font as drawn in device pixels.
QFont deviceFont(QFont font, qreal dpr) {
    font.setPointSizeF(font.pointSizeF() * dpr);
    return font;
}
}  // namespace

// Qt need not clear the background before painting, because paintEvent covers the whole widget
// with its frame image.
SpectrumChart::SpectrumChart(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The pointer leads into series_ and lasts only until setSeriesCount resizes it. An index out of
// range gives null, which the callers turn into a no-op or an empty result.
SpectrumChart::Series* SpectrumChart::find(int series) {
    return series >= 0 && series < seriesCount() ? &series_[series] : nullptr;
}

const SpectrumChart::Series* SpectrumChart::find(int series) const {
    return series >= 0 && series < seriesCount() ? &series_[series] : nullptr;
}

void SpectrumChart::setSeriesCount(int count) {
    if (count < 0 || count == seriesCount()) return;
    series_.resize(count);
    update();
}

void SpectrumChart::setSeriesColour(int series, const QColor& colour) {
    Series* s = find(series);
    if (!s || s->colour == colour) return;
    s->colour = colour;
    update();
}

QColor SpectrumChart::seriesColour(int series) const {
    const Series* s = find(series);
    return s ? s->colour : QColor(Qt::transparent);
}

void SpectrumChart::setSeriesHistory(int series, bool history) {
    Series* s = find(series);
    if (!s || s->history == history) return;
    s->history = history;
    s->mask = ColumnMask();
    // No layout number in use matches -1, so compose sizes a new mask and traces the series from
    // its first curve if it becomes a history.
    s->layout = -1;
    update();
}

// Only packs and stores the curve. For a history, compose later finds that drawn lags behind the
// number of curves and traces just the new ones.
void SpectrumChart::addCurve(int series, CurveAxisPtr axis, std::span<const double> values) {
    Series* s = find(series);
    if (!s || !axis) return;
    s->curves.emplace_back(axis, values);
    update();
}

void SpectrumChart::clearSeries(int series) {
    Series* s = find(series);
    if (!s || (s->curves.empty() && s->layout == -1)) return;
    s->curves.clear();
    s->curves.shrink_to_fit();  // a day's history gives its memory back
    // Makes compose reset the mask and set drawn back to 0. Without it drawn would still count the
    // curves that are gone, and the old trace would stay on screen.
    s->layout = -1;
    update();
}

int SpectrumChart::curveCount(int series) const {
    const Series* s = find(series);
    return s ? static_cast<int>(s->curves.size()) : 0;
}

std::vector<ChartPoint> SpectrumChart::curvePoints(int series, int curve) const {
    std::vector<ChartPoint> points;
    const Series* s = find(series);
    if (!s || curve < 0 || curve >= curveCount(series)) return points;
    const PackedCurve& c = s->curves[curve];
    // The gap point is not among the stored codes; it is put back here from the axis, so the list
    // matches what storedPoints counts.
    if (auto gap = c.axis().gapX()) points.push_back({*gap, std::nullopt});
    for (std::size_t i = 0; i < c.size(); ++i) points.push_back({c.axis().x()[i], c.value(i)});
    return points;
}

std::size_t SpectrumChart::storedBytes(int series) const {
    const Series* s = find(series);
    if (!s) return 0;
    std::size_t bytes = 0;
    std::unordered_set<const CurveAxis*> axes;
    for (const PackedCurve& c : s->curves) {
        bytes += c.bytes();
        // An axis counts once however many curves of the series use it. Adding up the totals of
        // several series counts an axis they share once for each.
        if (axes.insert(&c.axis()).second) bytes += c.axis().bytes();
    }
    return bytes;
}

std::size_t SpectrumChart::storedPoints(int series) const {
    const Series* s = find(series);
    if (!s) return 0;
    std::size_t points = 0;
    for (const PackedCurve& c : s->curves) points += c.size() + (c.axis().gapX() ? 1 : 0);
    return points;
}

// Returns an existing axis only when gap and positions match exactly, so its curves also share one
// cached set of pixel columns. The list does not keep axes alive: entries whose last curve or
// holder is gone are swept out first.
CurveAxisPtr SpectrumChart::shareAxis(std::optional<double> gapX, std::vector<double> x) {
    std::erase_if(knownAxes_, [](const auto& known) { return known.expired(); });
    for (const auto& known : knownAxes_)
        if (CurveAxisPtr axis = known.lock(); axis && axis->sameAs(gapX, x)) return axis;
    auto axis = std::make_shared<const CurveAxis>(gapX, std::move(x));
    knownAxes_.push_back(axis);
    return axis;
}

bool SpectrumChart::setAxisRange(ChartAxisId id, double minimum, double maximum) {
    // A finite span above zero is what mapping relies on when it divides by it. The last test
    // rejects ranges such as -1e308 to 1e308, whose ends are finite but whose difference
    // overflows. A refused range leaves the axis as it was.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum) ||
        !std::isfinite(maximum - minimum))
        return false;
    ChartAxis& a = axisRef(id);
    if (a.minimum == minimum && a.maximum == maximum) return true;
    a.minimum = minimum;
    a.maximum = maximum;
    layoutChanged();
    return true;
}

void SpectrumChart::setAxisInterval(ChartAxisId id, double interval) {
    ChartAxis& a = axisRef(id);
    if (a.interval == interval) return;
    a.interval = interval;
    layoutChanged();  // other labels may need other margins
}

void SpectrumChart::setMajorGrid(ChartAxisId id, bool shown) {
    ChartAxis& a = axisRef(id);
    if (a.majorGrid == shown) return;
    a.majorGrid = shown;
    // Grid lines move neither labels nor plot, so only the base is redrawn and the layout number
    // stays. The history masks remain valid and are merely painted again over the new base.
    baseStale_ = true;
    update();
}

const ChartAxis& SpectrumChart::axis(ChartAxisId id) const {
    return id == ChartAxisId::Horizontal ? xAxis_ : yAxis_;
}

std::vector<double> SpectrumChart::axisTicks(ChartAxisId id) const {
    const ChartAxis& a = axis(id);
    return Lumedra::axisTicks(a.minimum, a.maximum, a.interval);
}

void SpectrumChart::addMarker(const ChartMarker& marker) {
    markers_.push_back(marker);
    baseStale_ = true;
    update();
}

void SpectrumChart::removeFirstMarker() {
    if (markers_.empty()) return;
    markers_.erase(markers_.begin());
    baseStale_ = true;
    update();
}

// Measured once per axis change: the plot's place is asked for at every paint.
int SpectrumChart::widestLabel(ChartAxisId id) const {
    std::optional<int>& widest = id == ChartAxisId::Horizontal ? widestXLabel_ : widestYLabel_;
    if (!widest) {
        const QFontMetrics fm(labelFont());
        // Set before the loop, which reads the value back for each comparison; it also stands for
        // an axis without ticks. The result holds until layoutChanged resets it.
        widest = 0;
        for (double t : axisTicks(id)) widest = std::max(*widest, fm.horizontalAdvance(tickLabel(t)));
    }
    return *widest;
}

int SpectrumChart::valueLabelRoom() const {
    return widestLabel(ChartAxisId::Vertical) + kTickLength + kLabelGap + kEdgeRoom;
}

// The link works one way, so two charts that should line up each need the other as partner. This
// does not recurse, since plotRect asks the partner for its label room and not for its plot.
void SpectrumChart::alignPlotWith(SpectrumChart* other) {
    partner_ = other;
    update();
}

QRectF SpectrumChart::plotRect() const {
    // The largest need wins. With value labels 30 wide the room is 30 + 4 + 3 + 2 = 39: a chart
    // 800 wide keeps its 48 from kPlotX, one 500 wide has only 30 there and takes 39.
    const double left = std::max(
        {kPlotX * width(), double(valueLabelRoom()), partner_ ? double(partner_->valueLabelRoom()) : 0.0});
    // The wavelength labels stand centred on their ticks: half the widest may
    // stand past the plot's right end.
    const double right =
        std::max(kPlotRight * width(), widestLabel(ChartAxisId::Horizontal) / 2.0 + kEdgeRoom);
    // The top value label stands centred on the plot's top edge, the
    // wavelength labels below its bottom edge; one pixel more for the
    // rounding of a fractional scale.
    const int labelHeight = QFontMetrics(labelFont()).height();
    const double top = std::max(kPlotY * height(), labelHeight / 2.0 + kEdgeRoom + 1);
    const double below = kTickLength + 2 + labelHeight + kEdgeRoom + 1;
    const double plotHeight = std::min(kPlotHeight * height(), height() - top - below);
    return QRectF(left, top, std::max(0.0, width() - left - right), std::max(0.0, plotHeight));
}

void SpectrumChart::layoutChanged() {
    widestXLabel_.reset();
    widestYLabel_.reset();
    // Every history mask carries the layout number it was traced for, so raising it makes compose
    // trace them all again at the new scale.
    ++layout_;
    baseStale_ = true;
    update();
    if (partner_) partner_->update();  // its plot may move with this one's labels
}

// row = (top - (base + step * code)) * yScale
CodeRows SpectrumChart::codeRows(const PackedCurve& curve, const Mapping& m) {
    // Folds unpacking and scaling into one multiply and add per point. With the top at 100, 2
    // pixels per unit, base 20 and step 0.5, code 0 lies at row 160 and each code is one row
    // higher; code 60, the value 50, lands on row 100.
    return {(m.yTop - curve.base()) * m.yScale, -curve.step() * m.yScale};
}

SpectrumChart::Mapping SpectrumChart::mapping(qreal dpr) const {
    const QRectF plot = plotRect();
    const int left = static_cast<int>(std::lround(plot.left() * dpr));
    const int top = static_cast<int>(std::lround(plot.top() * dpr));
    const double plotWidth = plot.width() * dpr, plotHeight = std::round(plot.height() * dpr);
    const int deviceWidth = static_cast<int>(std::lround(width() * dpr));
    const int deviceHeight = static_cast<int>(std::lround(height() * dpr));
    // The plot's bottom row is where the horizontal axis runs: the axis minimum.
    const int right = std::min<int>(deviceWidth, left + static_cast<int>(plotWidth));
    const int bottom = std::min<int>(deviceHeight - 1, top + static_cast<int>(plotHeight));
    Mapping m;
    // Both corners of a QRect belong to it, hence right - 1, while bottom stays as it is to give
    // the axis minimum a row of its own. A plot height of 400 thus makes 401 rows, 0 to 400,
    // unless the image ends sooner.
    m.visible = QRect(QPoint(left, top), QPoint(right - 1, bottom));
    m.xOrigin = xAxis_.minimum;
    m.xScale = plotWidth / (xAxis_.maximum - xAxis_.minimum);
    m.yTop = yAxis_.maximum;
    m.yScale = plotHeight / (yAxis_.maximum - yAxis_.minimum);
    return m;
}

void SpectrumChart::renderBase(qreal dpr) {
    const QSize deviceSize(static_cast<int>(std::lround(width() * dpr)),
                           static_cast<int>(std::lround(height() * dpr)));
    if (base_.size() != deviceSize) base_ = QImage(deviceSize, QImage::Format_RGB32);
    base_.setDevicePixelRatio(dpr);
    base_.fill(kChartBack);
    baseStale_ = false;
    labels_.clear();
    const Mapping m = mapping(dpr);
    // By now the image is filled and the old labels are dropped, so a chart too small for a plot
    // still shows a plain background.
    if (m.visible.isEmpty()) return;

    QPainter p(&base_);
    // Work in device pixels so lines fall on whole pixels at any scale.
    p.scale(1 / dpr, 1 / dpr);
    const QRect plot = m.visible;
    const int plotBottom = plot.bottom();
    const int tick = static_cast<int>(std::lround(kTickLength * dpr));
    auto column = [&](double x) { return plot.left() + markerColumn(x, m); };
    auto row = [&](double y) { return plot.top() + static_cast<int>(std::floor((m.yTop - y) * m.yScale)); };
    const std::vector<double> xTicks = axisTicks(ChartAxisId::Horizontal);
    const std::vector<double> yTicks = axisTicks(ChartAxisId::Vertical);

    // Grid, then markers, inside the plot; the series come over both.
    p.save();
    // Markers and ticks may map to columns far outside the plot, and the clip cuts them off. It is
    // lifted before the tick marks and value labels, which lie outside the plot.
    p.setClipRect(plot);
    QPen gridPen(kChartGrid, 0, Qt::DotLine);
    p.setPen(gridPen);
    if (xAxis_.majorGrid)
        for (double t : xTicks) p.drawLine(column(t), plot.top(), column(t), plotBottom);
    if (yAxis_.majorGrid)
        for (double t : yTicks) p.drawLine(plot.left(), row(t), plot.right(), row(t));
    for (const ChartMarker& mk : markers_) {
        const auto [from, to] = stripColumns(mk, m);
        p.fillRect(QRect(from, plot.top(), to - from, plot.height()), mk.colour);
    }
    p.restore();
    renderMarkerLabels(dpr, plot);

    // Tick marks and labels outside the plot.
    const QFont font = deviceFont(labelFont(), dpr);
    p.setFont(font);
    const QFontMetrics fm(font);
    p.setPen(kChartAxisLine);
    for (double t : xTicks) p.drawLine(column(t), plotBottom + 1, column(t), plotBottom + tick);
    for (double t : yTicks) p.drawLine(plot.left() - tick, row(t), plot.left() - 1, row(t));
    p.setPen(kChartLabel);
    for (double t : xTicks) {
        const QString text = tickLabel(t);
        const int w = fm.horizontalAdvance(text);
        p.drawText(QPoint(column(t) - w / 2, plotBottom + tick + 2 + fm.ascent()), text);
    }
    for (double t : yTicks) {
        const QString text = tickLabel(t);
        const int w = fm.horizontalAdvance(text);
        p.drawText(QPoint(plot.left() - tick - 3 - w, row(t) + (fm.ascent() - fm.descent()) / 2), text);
    }
}

// The labels in rows at the top of the plot, each on a black ground that
// interrupts the grid, the curves and the other strips beneath it, so every
// label reads whole beside the strip it belongs to. They are kept apart and
// laid over each frame, above the curves.
void SpectrumChart::renderMarkerLabels(qreal dpr, const QRect& plot) {
    labels_.clear();
    const std::vector<QRect> boxes = markerLabelBoxes(dpr);
    const int gap = markerGap(dpr);
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        // The ground reaches half a gap past the text on each side, and the cut at the plot keeps
        // it off the ticks and value labels. Text is placed relative to the cut ground, so it does
        // not shift when the left side is trimmed.
        const QRect ground = boxes[i].adjusted(-gap / 2, 0, gap / 2, 0).intersected(plot);
        if (boxes[i].isEmpty() || ground.isEmpty()) continue;
        QImage label(ground.size(), QImage::Format_RGB32);
        label.setDevicePixelRatio(dpr);
        label.fill(kChartBack);
        QPainter p(&label);
        p.scale(1 / dpr, 1 / dpr);  // device pixels, as the rest of the chart
        const QFont f = deviceFont(markers_[i].font, dpr);
        p.setFont(f);
        p.setPen(markers_[i].colour);
        p.drawText(QPoint(boxes[i].left() - ground.left(), QFontMetrics(f).ascent()), markers_[i].label);
        // The painter has to finish before the image it draws on is moved into labels_.
        p.end();
        label.setDevicePixelRatio(1);
        labels_.push_back({ground.topLeft(), std::move(label)});
    }
}

void SpectrumChart::overlayMarkerLabels(QImage& frame) const {
    for (const auto& [at, label] : labels_) {
        // The copy below works on raw rows of four bytes per pixel, so the area must lie within
        // both images. The offsets into the label skip whatever the frame cuts off at its left or
        // top.
        const QRect area = QRect(at, label.size()).intersected(frame.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(frame.scanLine(y) + area.left() * 4,
                        label.constScanLine(y - at.y()) + (area.left() - at.x()) * 4,
                        static_cast<std::size_t>(area.width()) * 4);
    }
}

int SpectrumChart::markerColumn(double x, const Mapping& m) {
    // Far off positions stay far off, within what a pixel column can hold.
    constexpr double kLimit = 1 << 24;
    return static_cast<int>(std::clamp(std::floor((x - m.xOrigin) * m.xScale), -kLimit, kLimit));
}

std::pair<int, int> SpectrumChart::stripColumns(const ChartMarker& marker, const Mapping& m) {
    const int from = m.visible.left() + markerColumn(marker.position, m);
    // A strip is at least one column wide, however narrow the marker. At 2 pixels per unit, a
    // marker 0.1 wide at column 200 ends in column 200 too and is widened to end at 201.
    return {from, std::max(from + 1, m.visible.left() + markerColumn(marker.position + marker.width, m))};
}

int SpectrumChart::markerGap(qreal dpr) {
    return std::max(1, static_cast<int>(std::lround(kMarkerGap * dpr)));
}

// Gives one box per marker, in the order of markers_, and leaves it empty where no label is shown;
// renderMarkerLabels relies on that pairing. All rows take the height of the tallest font, so
// labels in different fonts cannot run into the row below while rows suffice.
std::vector<QRect> SpectrumChart::markerLabelBoxes(qreal dpr) const {
    std::vector<QRect> boxes(markers_.size());
    const Mapping m = mapping(dpr);
    if (markers_.empty() || m.visible.isEmpty()) return boxes;
    std::vector<MarkerLabelRequest> requests;
    int rowHeight = 1;
    for (const ChartMarker& mk : markers_) {
        const QFontMetrics fm(deviceFont(mk.font, dpr));
        const auto [from, to] = stripColumns(mk, m);
        requests.push_back({from, to, fm.horizontalAdvance(mk.label)});
        rowHeight = std::max(rowHeight, fm.height());
    }
    const QRect& plot = m.visible;
    const auto places =
        placeMarkerLabels(requests, plot.left(), plot.right() + 1, (plot.height() - 1) / rowHeight,
                          markerGap(dpr), 3 * markerGap(dpr));
    for (std::size_t i = 0; i < markers_.size(); ++i)
        if (places[i].shown)
            boxes[i] = QRect(places[i].x, plot.top() + 1 + places[i].row * rowHeight, requests[i].width,
                             QFontMetrics(deviceFont(markers_[i].font, dpr)).height());
    return boxes;
}

// Drawn on the widget after the frame image, so curves running along the bottom row or the edges
// do not hide the axis lines.
void SpectrumChart::renderFrame(QPainter& p) const {
    const qreal dpr = devicePixelRatioF();
    const Mapping m = mapping(dpr);
    if (m.visible.isEmpty()) return;
    p.save();
    p.resetTransform();
    p.scale(1 / dpr, 1 / dpr);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect plot = m.visible;
    // The border runs round the whole plotting area, its right side just past the last column.
    const int right = plot.right() + 1;
    p.setPen(kChartBorder);
    p.drawLine(plot.left() - 1, plot.top() - 1, right, plot.top() - 1);
    p.drawLine(right, plot.top() - 1, right, plot.bottom());
    p.setPen(kChartAxisLine);
    p.drawLine(plot.left() - 1, plot.top() - 1, plot.left() - 1, plot.bottom());
    p.drawLine(plot.left() - 1, plot.bottom(), right, plot.bottom());
    p.restore();
}

void SpectrumChart::drawCurves(QImage& image, const QPoint& origin, const Series& s, std::size_t from,
                               const QColor& colour, const Mapping& m) {
    // Draws the curves from index from onwards, which lets compose add only new ones. It reuses
    // the member buffers reduced_ and polyline_ from curve to curve, so two calls must not
    // overlap.
    if (from >= s.curves.size()) return;
    const QRect area = QRect(origin, m.visible.size()).intersected(image.rect());
    if (area.isEmpty()) return;
    const PixelCanvas canvas{reinterpret_cast<std::uint32_t*>(image.bits()) +
                                 area.top() * (image.bytesPerLine() / 4) + area.left(),
                             area.width(), area.height(), image.bytesPerLine() / 4};
    const std::uint32_t ink = colour.rgb();  // opaque, so the same in every 32-bit format
    for (std::size_t c = from; c < s.curves.size(); ++c) {
        const PackedCurve& curve = s.curves[c];
        reduced_.clear();
        reduceToColumns(curve.axis().columns(m.xOrigin, m.xScale), curve.codes(), reduced_);
        const CodeRows rows = codeRows(curve, m);
        polyline_.clear();
        for (const ColumnVertex& v : reduced_) {
            if (v.code == PackedCurve::kNoValue) {
                // A break ends the current polyline, so no line spans the missing points. A run of
                // a single point leaves no mark, as drawPolyline needs two.
                drawPolyline(canvas, polyline_, ink);
                polyline_.clear();
                continue;
            }
            polyline_.push_back({v.column, rows.row(v.code)});
        }
        drawPolyline(canvas, polyline_, ink);
    }
}

void SpectrumChart::traceHistory(Series& s, const Mapping& m) {
    const std::size_t from = s.drawn, count = s.curves.size() - s.drawn;
    // Each axis works out its columns and stretches for this scale once, before
    // two threads read them; the curves of a history mostly share one axis.
    std::vector<ColumnStretches> stretches;
    std::vector<std::uint32_t> stretchesOf(count);
    std::unordered_map<const CurveAxis*, std::uint32_t> known;
    for (std::size_t c = from; c < s.curves.size(); ++c) {
        const CurveAxis& axis = s.curves[c].axis();
        auto [at, added] = known.try_emplace(&axis, static_cast<std::uint32_t>(stretches.size()));
        // Curves with the same axis share one entry, found by the axis's address. Working the
        // columns out here also fills the axis's cache before the helper thread starts.
        if (added) stretches.emplace_back(axis.columns(m.xOrigin, m.xScale), s.mask.width());
        stretchesOf[c - from] = at->second;
    }
    auto trace = [&](ColumnMask& mask, std::size_t first, std::size_t last) {
        for (std::size_t c = first; c < last; ++c) {
            const PackedCurve& curve = s.curves[c];
            mask.addCurve(stretches[stretchesOf[c - from]], curve.codes(), codeRows(curve, m));
        }
    };
    // With 100 curves already drawn and 80 new ones, this thread takes 100 to 139 and the helper
    // 140 to 179.
    const std::size_t half = from + count / 2;
    if (count >= kTwoThreadsFrom) {
        // Each thread sets pixels in a mask of its own, so neither needs a lock. They are merged
        // only after the join, when the helper has finished writing.
        ColumnMask second;
        second.reset(s.mask.width(), s.mask.height());
        try {
            std::thread helper([&] { trace(second, half, s.curves.size()); });
            trace(s.mask, from, half);
            helper.join();
            s.mask.merge(second);
            return;
        } catch (const std::system_error&) {
            // No second thread to be had: the whole history on this one.
        }
    }
    trace(s.mask, from, s.curves.size());
}

// A mask records only which pixels are set, so a history can be repainted in another colour
// without tracing its curves again.
void SpectrumChart::paintMask(const ColumnMask& mask, const QColor& colour, const Mapping& m) {
    const std::uint32_t ink = colour.rgb();
    auto* origin = reinterpret_cast<std::uint32_t*>(composed_.bits()) +
                   m.visible.top() * (composed_.bytesPerLine() / 4) + m.visible.left();
    const std::ptrdiff_t stride = composed_.bytesPerLine() / 4;
    mask.forEachSet([&](int x, int y) { origin[y * stride + x] = ink; });
}

void SpectrumChart::compose(const Mapping& m) {
    // Bring every shown history's drawing up to date; new curves go into the
    // composition directly when nothing lies above them there.
    std::vector<std::pair<int, QRgb>> shown;
    for (int i = 0; i < seriesCount(); ++i)
        if (series_[i].history && series_[i].colour.alpha() > 0)
            shown.emplace_back(i, series_[i].colour.rgb());
    // The list holds index and colour, so hiding, showing or recolouring a history calls for a new
    // composition even when no curve was added.
    if (shown != composedOf_) composedStale_ = true;
    for (const auto& [i, ink] : shown) {
        Series& s = series_[i];
        // A mask traced for another layout or plot size cannot be mended, so it starts empty and
        // all curves count as new.
        if (s.layout != layout_ || s.mask.width() != m.visible.width() ||
            s.mask.height() != m.visible.height()) {
            s.mask.reset(m.visible.width(), m.visible.height());
            s.drawn = 0;
            s.layout = layout_;
            composedStale_ = true;
        }
        if (s.drawn == s.curves.size()) continue;
        // Only the last shown history lies on top. With histories 0 and 2 shown, a new curve in 2
        // is drawn straight onto the composition, while one in 0 belongs beneath 2 and needs the
        // stack painted again.
        if (i == shown.back().first && !composedStale_)
            drawCurves(composed_, m.visible.topLeft(), s, s.drawn, s.colour, m);
        else
            composedStale_ = true;
        // The mask takes the new curves even when they were just drawn directly; otherwise they
        // would be missing from the next full composition.
        traceHistory(s, m);
        s.drawn = s.curves.size();
    }
    if (!composedStale_) return;
    // Starts from a separate copy, so painting the histories leaves the base clean for the next
    // composition.
    composed_ = base_.copy();
    composed_.setDevicePixelRatio(1);
    if (!m.visible.isEmpty())
        for (const auto& [i, ink] : shown) paintMask(series_[i].mask, series_[i].colour, m);
    composedOf_ = shown;
    composedStale_ = false;
}

void SpectrumChart::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // The plot is compared as well as the size, because the partner's labels can move it without
    // any change to this chart's own axes.
    if (size() != layoutSize_ || dpr != layoutDpr_ || plotRect() != layoutPlot_) {
        layoutSize_ = size();
        layoutDpr_ = dpr;
        layoutPlot_ = plotRect();
        ++layout_;
        baseStale_ = true;
    }
    // The base comes first, since compose copies it and must know that it has changed.
    if (baseStale_) {
        renderBase(dpr);
        composedStale_ = true;
    }
    const Mapping m = mapping(dpr);
    compose(m);

    if (frame_.size() != composed_.size()) frame_ = QImage(composed_.size(), composed_.format());
    // Copies into a frame buffer kept between paints, whose size and format match the composition.
    // The other series are drawn on this copy, so they can change at every paint without leaving
    // traces in the composition.
    std::memcpy(frame_.bits(), composed_.constBits(), static_cast<std::size_t>(composed_.sizeInBytes()));
    if (!m.visible.isEmpty())
        for (const Series& s : series_)
            if (!s.history && s.colour.alpha() > 0)
                drawCurves(frame_, m.visible.topLeft(), s, 0, s.colour, m);
    // Comes after all curves, so the labels' grounds cover them, and before the pixel ratio is set
    // for drawing at the widget's logical size.
    overlayMarkerLabels(frame_);
    frame_.setDevicePixelRatio(dpr);

    QPainter p(this);
    p.drawImage(QPointF(0, 0), frame_);
    renderFrame(p);
}

}  // namespace Lumedra
