#pragma once
// Screen-relative geometry of the station's full-screen windows, computed from
// the screen's width W and height H alone. Integer arithmetic with truncating
// division, the scaled screens in double precision as their rules demand, so
// the same screen always gives the same pixels.

#include <array>

namespace Lumedra {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

// True when the two rectangles share at least one pixel.
bool overlaps(const Rect& a, const Rect& b);
// True when inner lies wholly inside a box of the given size at the origin.
bool fitsIn(const Rect& inner, int width, int height);

// ---------------------------------------------------------------- message label

Rect layoutMessageLabel(int W, int H);

// ------------------------------------------------------------------ graph view

// Sizes of the graph view that the rules read from the controls themselves.
struct MainDesign {
    int buttonWidth = 124;  // every button of the right-hand column
    int judgeTop = 8, judgeWidth = 347, judgeHeight = 50;
    int ansLeft = 0, ansWidth = 243, ansHeight = 50;
    int mojiLeft = 249, mojiWidth = 96, mojiHeight = 49;
    int judge2Top = 64;
};

// Button column, top to bottom.
enum MainButton {
    kMeasureOne,
    kMeasure,
    kMarker,
    kLatest,
    kGrid,
    kClear,
    kSoftSetting,
    kEasyDisp,
    kMenu,
    kEnd
};
inline constexpr int kMainButtons = 10;

struct MainLayout {
    Rect panel;
    int buttonHeight = 0;  // Bh
    int columnX = 0;       // X
    std::array<Rect, kMainButtons> buttons{};
    Rect chart1, chart2;
    Rect judge1, judge2;     // judge2 keeps its place although it is never shown
    Rect calcAns, calcMoji;  // inside judge1
    // The top band above the charts.
    Rect fileNumCaption, fileNum, fileNameCaption, fileName;
    Rect calLoad, calFileName;
    Rect upperButtons;                  // panel near the middle
    std::array<Rect, 3> upperButton{};  // save switch, read data, monitor; inside upperButtons
};

MainLayout layoutMain(int W, int H, const MainDesign& d = {});

// ------------------------------------------------------------ settings sub-screen

inline constexpr int kSubWidth = 1366, kSubHeight = 782;
inline constexpr int kPageWidth = 1326, kPageHeight = 520;
inline constexpr int kTabWidth = 164, kTabDebugWidth = 91, kTabHeight = 59, kTabGap = 6;
inline constexpr int kTabCount = 6;  // software, channels, conditions, parameters, advanced, DEBUG
inline constexpr int kRctgPanelWidth = 582, kRctgPanelHeight = 287;  // centred in the parameters page
inline constexpr int kCalibrateTop = 32, kCalibrateWidth = 546;      // centred in the advanced page

inline constexpr int kScrollBarWidth = 16;
// The band along the screen's bottom edge that holds the information and back
// buttons while the sub-screen scrolls.
inline constexpr int kPinBandHeight = kTabHeight + 2 * kTabGap;

struct SubLayout {
    // Beyond the larger design screen the whole sub-screen grows by growth(W, H):
    // every rectangle here, and what the pages hold, at its design figure times grow.
    double grow = 1;
    Rect box;  // in the window, unscrolled
    // Inside the box:
    Rect page, logBox, tabStrip, softInfo, back;
    std::array<Rect, kTabCount> tabs{};  // inside the strip
    // On a screen too small for the whole sub-screen: how far it scrolls each
    // way, and the scroll bars along the screen's bottom and right edges
    // (empty where it need not scroll).
    int scrollX = 0, scrollY = 0;
    Rect horizontalBar, verticalBar;
    // The part of the window the sub-screen shows in, beside the bars and the band.
    Rect room;
    // While the sub-screen scrolls, the information and back buttons stay on
    // the screen in the band below it (band in the window, buttons in the
    // band); all empty where it need not scroll.
    Rect pinBand, pinnedSoftInfo, pinnedBack;
};

// Screens of 1366 x 768 and larger show the sub-screen whole where it was
// designed to stand (grown beyond 1920 x 1080); smaller ones pull it in, or
// scroll it from its edge with the buttons that leave it pinned below.
SubLayout layoutSub(int W, int H);

// The top-left corner that centres an inner box in an outer one (truncating).
struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
Point centred(int outerW, int outerH, int innerW, int innerH);

// Width of the tab strip once the optional tabs are known: narrower only when
// both DEBUG and advanced are absent (by both tabs and the gap before each);
// a single absent tab leaves its place empty.
int tabStripWidth(int currentWidth, bool debugVisible, bool advancedVisible, int debugWidth,
                  int advancedWidth, int gap = kTabGap);

// ------------------------------------------------------------------ type

// The graph view's, the menu's and the inspection screen's boxes follow the
// screen. Their type, and the fixed sizes inside the inspection screen's
// rows, follow the screen's height down from the reference height of 768 (a
// 1366 x 768 screen at 125 % or 150 % display scaling is 614 or 512 units
// high, 1920 x 1080 at 150 % is 720), so the type keeps fitting its box.
// Between the two design screens, 1366 x 768 and 1920 x 1080, they stay as
// designed; beyond the larger one the type and every fixed size of the
// graph view grow by growth(W, H). The settings sub-screen keeps its design
// size up to there and scrolls where the screen is smaller; beyond, it grows
// by growth(W, H) as a whole, type included.
double growth(int W, int H);  // max(1, min(W / 1920, H / 1080))
// A design figure v grown by g, to the nearest pixel.
int grownBy(int v, double g);
double typeScale(int W, int H);

// ------------------------------------------------------------------ menu screen

struct MenuLayout {
    Rect title, group, deviceName, deviceCheck, select1, close;  // deviceName, deviceCheck inside group
};

MenuLayout layoutMenu(int W, int H);

// ------------------------------------------------------------ inspection screen

struct EasyDispLayout {
    Rect title, calcAns, calcMoji;
    int gap = 0;                    // G
    std::array<Rect, 4> buttons{};  // measure, graph, menu, end
    Rect info;
    int rowStep = 0;             // R
    std::array<Rect, 4> rows{};  // file name, data count, barcode link, barcode; inside info
    // Inside the rows:
    std::array<Rect, 4> captions{};
    Rect saveFileName, dataNum, autoTrigger, barcode;
};

EasyDispLayout layoutEasyDisp(int W, int H);

}  // namespace Lumedra
