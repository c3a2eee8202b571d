#pragma once
// The colours of the spectrum charts: the station's charts draw with them and
// the calibration pictures too, so a picture reads like the chart it explains.

#include <QColor>

namespace Lumedra {

// The frame of a chart: black plot, white border and labels, grey axes and grid.
inline const QColor kChartBack{0, 0, 0};
inline const QColor kChartBorder{255, 255, 255};
inline const QColor kChartLabel{255, 255, 255};
inline const QColor kChartAxisLine{128, 128, 128};
inline const QColor kChartGrid{128, 128, 128};

// The curves and marks drawn on it.
inline const QColor kChartCyan{0, 255, 255};
inline const QColor kChartLightGreen{144, 238, 144};
inline const QColor kChartYellow{255, 255, 0};
inline const QColor kChartLightYellow{255, 255, 224};
inline const QColor kChartBlue{0, 0, 255};
inline const QColor kChartLime{0, 255, 0};
inline const QColor kChartMagenta{255, 0, 255};

}  // namespace Lumedra
