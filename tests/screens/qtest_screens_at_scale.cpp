// The screens under Windows-style display scaling, as drawn on the screen's
// pixels: every one-pixel frame shows its four sides, the sub-screen's scroll
// bars show their handle against the track, and every tab's caption reads on
// its face. The screens' arrangement at these sizes is held by the
// arrangement check in qtest_main_screen.cpp.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QScrollBar>
#include <cmath>
#include <optional>

#include "screens/FormEasyDisp.h"
#include "screens/FormMenu.h"
#include "screens/QtScreenLook.h"
#include "screens/QtSubScreenScroll.h"
#include "screens/qt_ArrangementCheck.h"
#include "screens/qt_StationAtSize.h"
#include "support/qt_Form1Probe.h"
#include "support/qt_ShownColours.h"
#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

namespace {

// A screen of the given pixels as the window sees it in its units at a scale.
struct Scaled {
    double factor;
    int W, H;
    const char* name;
};

std::string scaledName(const ::testing::TestParamInfo<Scaled>& info) { return info.param.name; }

// The window as the screen shows it: painted onto pixels at the scale.
QImage onScreen(QWidget* window, double factor) {
    QImage image(QSize(int(std::ceil(window->width() * factor)), int(std::ceil(window->height() * factor))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(factor);
    image.fill(Qt::magenta);
    window->render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// The colours of a frame's sides, for the frames drawn one pixel wide: a
// plain box in the control's text colour, a sunken panel in the platform's
// shades, dark above and left, light below and right.
struct Sides {
    QColor topLeft, bottomRight;
};
std::optional<Sides> frameSides(QFrame* f) {
    if (f->lineWidth() != 1 || f->midLineWidth() != 0) return std::nullopt;
    f->ensurePolished();
    if (f->frameShape() == QFrame::Box && f->frameShadow() == QFrame::Plain) {
        const QColor line = f->palette().color(f->foregroundRole());
        return Sides{line, line};
    }
    if (f->frameShape() == QFrame::Panel && f->frameShadow() == QFrame::Sunken)
        return Sides{QApplication::palette().color(QPalette::Dark),
                     QApplication::palette().color(QPalette::Light)};
    return std::nullopt;
}

// Whether one of the two outermost rows (columns) of pixels the rectangle
// covers along the side is drawn in the colour nearly all along.
enum class Side { Top, Bottom, Left, Right };
bool lineAlong(const QImage& image, const QRectF& r, Side side, const QColor& colour) {
    const bool across = side == Side::Top || side == Side::Bottom;
    const int first = int(std::floor(across ? r.top() : r.left()));
    const int last = int(std::ceil(across ? r.bottom() : r.right())) - 1;
    const int from = int(std::ceil(across ? r.left() : r.top())) + 2;
    const int to = int(std::floor(across ? r.right() : r.bottom())) - 3;
    const bool start = side == Side::Top || side == Side::Left;
    for (int line : {start ? first : last, start ? first + 1 : last - 1}) {
        int drawn = 0;
        for (int along = from; along <= to; ++along)
            drawn += image.pixel(across ? along : line, across ? line : along) == colour.rgb();
        if (drawn >= 0.9 * (to - from + 1)) return true;
    }
    return false;
}

// Every framed control of the window that shows whole (brought into view
// where it scrolls) shows all four sides of its frame on the screen's pixels.
void expectFramesWhole(QWidget* window, double factor, const Scrolled& scrolled = {}) {
    for (QFrame* f : window->findChildren<QFrame*>()) {
        if (!isControl(f) || !f->isVisibleTo(window)) continue;
        const std::optional<Sides> sides = frameSides(f);
        if (!sides) continue;
        QRect room = window->rect();
        if (scrolled.view && scrolled.view->isAncestorOf(f)) {
            scrolled.reveal(f);
            room = scrolled.room();
        }
        const QRect r(f->mapTo(window, QPoint(0, 0)), f->size());
        if (!room.contains(r)) continue;  // larger than the screen: shown in parts
        SCOPED_TRACE(nameOf(f));
        const QImage image = onScreen(window, factor);
        const QRectF pixels(QPointF(r.topLeft()) * factor, QSizeF(r.size()) * factor);
        EXPECT_TRUE(lineAlong(image, pixels, Side::Top, sides->topLeft)) << "top side missing";
        EXPECT_TRUE(lineAlong(image, pixels, Side::Left, sides->topLeft)) << "left side missing";
        EXPECT_TRUE(lineAlong(image, pixels, Side::Bottom, sides->bottomRight)) << "bottom side missing";
        EXPECT_TRUE(lineAlong(image, pixels, Side::Right, sides->bottomRight)) << "right side missing";
    }
}

class ScreensAtScale : public ::testing::TestWithParam<Scaled> {
protected:
    ScreensAtScale() {
        st.load();
        layOutWithEveryTab(f, GetParam().W, GetParam().H);
    }

    std::array<QPushButton*, 6> tabs() const {
        return {ui.btnTabSoftSetting, ui.btnTabChCorrect, ui.btnTabCondition,
                ui.btnTabParameter,   ui.btnTabAdvanced,  ui.btnTabDebug};
    }
    SubScreenScroll& scroll() const { return *Form1Probe::subScroll(f); }
    Scrolled scrolled() const {
        return {ui.groupBoxSub,
                [this](const QWidget* w) { scroll().reveal(w); },
                [this] { return scroll().room(); },
                {scroll().hsbSubScreen, scroll().vsbSubScreen}};
    }

    TestStation st;
    Form1& f = *st.form;
    Form1State& state = Form1Probe::state(f);
    Form1Controls& ui = Form1Probe::ui(f);
};

TEST_P(ScreensAtScale, EveryFrameShowsItsFourSides) {
    const Scaled s = GetParam();
    f.Form1_Load();
    FormMenu& menu = *Form1Probe::menu(f);
    menu.layOut(s.W, s.H);
    menu.resize(s.W, s.H);
    {
        SCOPED_TRACE("menu");
        expectFramesWhole(&menu, s.factor);
    }
    FormEasyDisp& e = *Form1Probe::easyDisp(f);
    e.layOut(s.W, s.H);
    e.resize(s.W, s.H);
    e.lblCalcAns->setText(QStringLiteral("-888.88"));
    {
        SCOPED_TRACE("inspection");
        expectFramesWhole(&e, s.factor);
    }
    ui.btnSoftSetting->click();
    for (QPushButton* tab : tabs()) {
        SCOPED_TRACE(tab->objectName().toStdString());
        tab->click();
        expectFramesWhole(&f, s.factor, scrolled());
    }
}

// The WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well text reads on a ground (APCA lightness contrast, 0 to about 106),
// which unlike the contrast ratio tells dark text on a mid-dark ground from
// light text on it.
double textContrast(const QColor& text, const QColor& ground) {
    auto lum = [](const QColor& c) {
        const double y = 0.2126729 * std::pow(c.redF(), 2.4) + 0.7151522 * std::pow(c.greenF(), 2.4) +
                         0.0721750 * std::pow(c.blueF(), 2.4);
        return y < 0.022 ? y + std::pow(0.022 - y, 1.414) : y;
    };
    const double yt = lum(text), yg = lum(ground);
    if (yg > yt) {
        const double c = (std::pow(yg, 0.56) - std::pow(yt, 0.57)) * 1.14;
        return c < 0.1 ? 0 : (c - 0.027) * 100;
    }
    const double c = (std::pow(yg, 0.65) - std::pow(yt, 0.62)) * 1.14;
    return c > -0.1 ? 0 : -(c + 0.027) * 100;
}

QColor mostCommonColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++count[image.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > mostCount) std::tie(most, mostCount) = std::pair(it.key(), it.value());
    return QColor(most);
}

// The handle stands out from the track at both ends of the bar's travel
// (non-text contrast of at least 3:1).
TEST_P(ScreensAtScale, ScrollBarHandlesStandOutFromTheirTracks) {
    ui.btnSoftSetting->click();
    for (QScrollBar* bar : {scroll().hsbSubScreen, scroll().vsbSubScreen}) {
        if (!bar->isVisibleTo(&f)) continue;  // the sub-screen fits that way
        SCOPED_TRACE(nameOf(bar));
        const bool across = bar->orientation() == Qt::Horizontal;
        const int length = across ? bar->width() : bar->height();
        const int thickness = across ? bar->height() : bar->width();
        auto at = [&](const QImage& image, int along) {
            return image.pixelColor(across ? along : thickness / 2, across ? thickness / 2 : along);
        };
        const int nearStart = thickness + 10, nearEnd = length - thickness - 10;
        bar->setValue(bar->minimum());
        QImage image = bar->grab().toImage();
        EXPECT_GE(contrastRatio(at(image, nearStart), at(image, nearEnd)), 3.0) << "at the start";
        bar->setValue(bar->maximum());
        image = bar->grab().toImage();
        EXPECT_GE(contrastRatio(at(image, nearEnd), at(image, nearStart)), 3.0) << "at the end";
    }
}

// Each tab's caption reads on the face it shows, chosen or not, with the
// channel tab's warning of a missing reference on and off (lightness
// contrast of at least 60, the floor for bold captions of this size).
TEST_P(ScreensAtScale, TabCaptionsReadOnTheirFaces) {
    ui.btnSoftSetting->click();
    for (bool missing : {false, true}) {
        state.PbolWhiteFlg1 = !missing;
        f.setButtonTextColor();
        for (QPushButton* chosen : tabs()) {
            chosen->click();
            const QImage strip = ui.panelVirtualTab->grab().toImage();
            for (QPushButton* tab : tabs()) {
                SCOPED_TRACE(tab->objectName().toStdString() + (tab == chosen ? " chosen" : "") +
                             (missing ? ", reference missing" : ""));
                const QColor face = mostCommonColour(strip, tab->geometry());
                EXPECT_GE(textContrast(shownTextColour(tab), face), 60.0)
                    << shownTextColour(tab).name().toStdString() << " on " << face.name().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensAtScale,
                         ::testing::Values(Scaled{1.25, 1093, 614, "s1366x768_at125"},
                                           Scaled{1.5, 910, 512, "s1366x768_at150"},
                                           Scaled{1.25, 1536, 864, "s1920x1080_at125"},
                                           Scaled{1.5, 1280, 720, "s1920x1080_at150"}),
                         scaledName);

}  // namespace
