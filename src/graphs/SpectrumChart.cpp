#include "graphs/SpectrumChart.h"

namespace Lumedra {

SpectrumChart::SpectrumChart(QWidget* parent) : QWidget(parent) {}

}  // namespace Lumedra
