#pragma once
#include <QWidget>

namespace Lumedra {

// The station's spectrum chart: a plotting area over the wavelength axis with
// a fixed list of series addressed by index.
class SpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent = nullptr);
};

}  // namespace Lumedra
