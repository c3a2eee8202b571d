#include "screens/Layout.h"

#include <algorithm>
#include <cmath>

namespace Lumedra {

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool fitsIn(const Rect& inner, int width, int height) {
    return inner.x >= 0 && inner.y >= 0 && inner.right() <= width && inner.bottom() <= height;
}

Rect layoutMessageLabel(int W, int H) {
    const int w = W - 100;
    return {(W - w) / 2, (H - 30) / 2, w, 30};
}

namespace {
constexpr int kUpperButton = 120, kUpperGap = 6, kUpperHeight = 64;
constexpr int kNarrowButton = 110;  // the upper buttons where the band is narrow
constexpr int kFileNameX = 276;
constexpr int kFileNameRoom = 180;  // a file set's name, "yyyyMMddHHmmss.csv", in the band's type
}  // namespace

MainLayout layoutMain(int W, int H, const MainDesign& d) {
    // Every fixed size grows beyond the larger design screen; from there down
    // z changes nothing.
    const double g = growth(W, H);
    auto z = [g](int v) { return static_cast<int>(v * g); };
    MainLayout m;
    const int Bw = z(d.buttonWidth);
    const int Bh = (H - z(82)) / 10 - z(6);
    const int X = W - Bw - z(8);
    const int Cw = W - Bw - z(24);
    const int Ch = (H - z(88)) / 2;
    m.panel = {0, 0, W, H};
    m.buttonHeight = Bh;
    m.columnX = X;

    const int Jx = W - Bw - z(d.judgeWidth) - z(16);
    m.judge1 = {Jx, z(d.judgeTop), z(d.judgeWidth), z(d.judgeHeight + 14)};
    m.judge2 = {Jx, z(d.judge2Top), z(d.judgeWidth), z(d.judgeHeight)};
    m.calcAns = {z(d.ansLeft), 0, z(d.ansWidth), z(d.ansHeight + 14)};
    m.calcMoji = {z(d.mojiLeft), 0, z(d.mojiWidth), z(d.mojiHeight + 14)};

    m.chart1 = {z(8), z(80), Cw, Ch};
    m.chart2 = {z(8), z(80) + Ch, Cw, Ch};

    // Groups of buttons: 6 pixels between neighbours, 30 between groups;
    // menu and end are anchored at the bottom.
    std::array<int, kMainButtons> top{};
    top[kMeasureOne] = z(8);
    top[kMeasure] = Bh + z(14);
    top[kMarker] = top[kMeasure] + Bh + z(30);
    top[kLatest] = top[kMarker] + Bh + z(6);
    top[kGrid] = top[kLatest] + Bh + z(6);
    top[kClear] = top[kGrid] + Bh + z(6);
    top[kSoftSetting] = top[kClear] + Bh + z(30);
    top[kEasyDisp] = top[kSoftSetting] + Bh + z(6);
    top[kEnd] = H - Bh - z(8);
    top[kMenu] = top[kEnd] - Bh - z(6);
    for (int i = 0; i < kMainButtons; ++i) m.buttons[i] = {X, top[i], Bw, Bh};

    // Top band: the upper button panel near the middle but clear of the
    // judgement panel; the file and formula captions to its left.
    const int upperButton = z(kUpperButton), upperGap = z(kUpperGap), fileNameX = z(kFileNameX);
    const int upperWidth = 3 * upperButton + 2 * upperGap;
    const int upperX = std::min((W - upperWidth) / 2, Jx - z(16) - upperWidth);
    int leftEnd = upperX - z(12);
    if (leftEnd - fileNameX >= z(kFileNameRoom)) {
        m.upperButtons = {upperX, z(8), upperWidth, z(kUpperHeight)};
        for (int i = 0; i < 3; ++i)
            m.upperButton[i] = {i * (upperButton + upperGap), 0, upperButton, z(kUpperHeight)};
        m.fileName = {fileNameX, z(8), leftEnd - fileNameX, z(30)};
    } else {
        // Too narrow for that: the file name takes the whole first row and the
        // panel, one row high, ends the formula row against the judgement
        // panel. Its hidden monitor button keeps a slot past the panel's edge.
        const int bandEnd = Jx - z(16);
        const int narrowButton = z(kNarrowButton);
        const int narrowWidth = 2 * narrowButton + upperGap;
        m.upperButtons = {bandEnd - narrowWidth, z(40), narrowWidth, z(34)};
        for (int i = 0; i < 3; ++i)
            m.upperButton[i] = {i * (narrowButton + upperGap), 0, narrowButton, z(34)};
        m.fileName = {fileNameX, z(8), bandEnd - fileNameX, z(30)};
        leftEnd = m.upperButtons.x - z(12);
    }
    m.fileNumCaption = {z(8), z(8), z(90), z(30)};
    m.fileNum = {z(98), z(8), z(70), z(30)};
    m.fileNameCaption = {z(176), z(8), z(100), z(30)};
    m.calLoad = {z(8), z(42), z(90), z(30)};
    m.calFileName = {z(104), z(42), leftEnd - z(104), z(30)};
    return m;
}

namespace {
// Where the sub-screen stands along one direction of the screen, and how far
// it scrolls: as designed while all its controls show, else pulled in as far
// as they need, else from its own edge with the rest to scroll to.
struct Placement {
    int offset = 0, scroll = 0;
};
Placement placeAlong(int designed, int room, int contentFrom, int contentTo, int size) {
    if (designed + contentFrom >= 0 && designed + contentTo <= room) return {designed, 0};
    if (contentTo - contentFrom <= room) return {std::clamp(designed, -contentFrom, room - contentTo), 0};
    return {0, size - room};
}

// The sub-screen enlarged by g about the same centre, its parts with it. A
// screen that large has room for all of it: nothing scrolls.
void grow(SubLayout& s, double g, int W, int H) {
    auto z = [g](int v) { return grownBy(v, g); };
    auto zr = [&](const Rect& r) { return Rect{z(r.x), z(r.y), z(r.w), z(r.h)}; };
    s.grow = g;
    s.box = {(W - z(kSubWidth)) / 2, (H - z(kSubHeight)) / 2 - z(7), z(kSubWidth), z(kSubHeight)};
    for (Rect* r : {&s.page, &s.logBox, &s.tabStrip, &s.softInfo, &s.back}) *r = zr(*r);
    for (Rect& tab : s.tabs) tab = zr(tab);
}
}  // namespace

SubLayout layoutSub(int W, int H) {
    SubLayout s;
    s.page = {20, 20, kPageWidth, kPageHeight};
    s.logBox = {19, 555, 1327, 131};
    s.tabStrip = {19, 700, 955, 69};
    s.softInfo = {1014, 706, kTabWidth, kTabHeight};
    s.back = {1184, 706, kTabWidth, kTabHeight};
    for (int i = 0; i < kTabCount; ++i) {
        const int width = i == kTabCount - 1 ? kTabDebugWidth : kTabWidth;
        s.tabs[i] = {kTabGap + i * (kTabWidth + kTabGap), 5, width, kTabHeight};
    }

    // What must show: from the log box's left edge to the back button's right
    // edge, from the page's top to the tab strip's bottom. A scroll bar along
    // one edge of the screen takes room from the other direction, so the
    // second round settles what the first one's bar changed.
    const int designedX = (W - kSubWidth) / 2, designedY = (H - kSubHeight) / 2 - 7;
    struct Fit {
        Placement x, y;
        int roomW = 0, roomH = 0;
    };
    auto fit = [&](const Rect& content, int band) {
        Fit f{{}, {}, W, H - band};
        for (int round = 0; round < 2; ++round) {
            f.x = placeAlong(designedX, f.roomW, content.x, content.right(), kSubWidth);
            f.roomH = H - band - (f.x.scroll > 0 ? kScrollBarWidth : 0);
            f.y = placeAlong(designedY, f.roomH, content.y, content.bottom(), kSubHeight);
            f.roomW = W - (f.y.scroll > 0 ? kScrollBarWidth : 0);
        }
        return f;
    };
    Fit f = fit({s.logBox.x, s.page.y, s.back.right() - s.logBox.x, s.tabStrip.bottom() - s.page.y}, 0);
    if (f.x.scroll > 0 || f.y.scroll > 0) {
        // Scrolling would take the way back off the screen: the two buttons
        // stand in a band of their own below the part that scrolls.
        f = fit({s.logBox.x, s.page.y, s.page.right() - s.logBox.x, s.tabStrip.bottom() - s.page.y},
                kPinBandHeight);
        s.pinBand = {0, H - kPinBandHeight, W, kPinBandHeight};
        s.pinnedBack = {W - kTabGap - kTabWidth, kTabGap, kTabWidth, kTabHeight};
        s.pinnedSoftInfo = {s.pinnedBack.x - kTabGap - kTabWidth, kTabGap, kTabWidth, kTabHeight};
    }
    s.box = {f.x.offset, f.y.offset, kSubWidth, kSubHeight};
    if (const double g = growth(W, H); g > 1) grow(s, g, W, H);
    s.scrollX = f.x.scroll;
    s.scrollY = f.y.scroll;
    s.room = {0, 0, f.roomW, f.roomH};
    if (f.x.scroll > 0) {
        s.horizontalBar = {0, f.roomH, f.roomW, kScrollBarWidth};
        // The log wraps within the screen, so each line reads from its start.
        s.logBox.w = std::min(s.logBox.w, f.roomW - 2 * s.logBox.x);
    }
    if (f.y.scroll > 0) s.verticalBar = {W - kScrollBarWidth, 0, kScrollBarWidth, f.roomH};
    return s;
}

Point centred(int outerW, int outerH, int innerW, int innerH) {
    return {(outerW - innerW) / 2, (outerH - innerH) / 2};
}

int tabStripWidth(int currentWidth, bool debugVisible, bool advancedVisible, int debugWidth,
                  int advancedWidth, int gap) {
    if (!debugVisible && !advancedVisible) return currentWidth - debugWidth - advancedWidth - 2 * gap;
    return currentWidth;
}

namespace {
// Scaling from the 1366 x 768 reference screen. The expressions keep the
// order of operations of the rule: the division by (1366.0 / v) decides the
// last pixel (500 becomes 509, not 510, on the reference screen).
int scaleX(int W, int v, double factor) { return static_cast<int>((W / (1366.0 / v)) * factor); }
int scaleY(int H, int v, double factor) { return static_cast<int>((H / (768.0 / v)) * factor); }
}  // namespace

double growth(int W, int H) { return std::max(1.0, std::min(W / 1920.0, H / 1080.0)); }

int grownBy(int v, double g) { return static_cast<int>(std::lround(v * g)); }

double typeScale(int W, int H) { return H < 768 ? H / 768.0 : growth(W, H); }

MenuLayout layoutMenu(int W, int H) {
    auto sx = [W](int v) { return scaleX(W, v, 1.02); };
    auto sy = [H](int v) { return scaleY(H, v, 1.06); };
    MenuLayout m;
    m.title = {sx(28), sy(32), sx(1289), sy(60)};
    m.deviceName = {sx(38), sy(27), sx(300), sy(32)};
    m.deviceCheck = {sx(344), sy(25), sx(122), sy(36)};
    m.close = {sx(952), sy(631), sx(365), sy(72)};
    const int groupW = sx(500);
    m.group = {(W - groupW) / 2, sy(113), groupW, scaleY(H, 73, 1.2)};
    const int selW = sx(500);
    m.select1 = {(W - selW) / 2, sy(213), selW, sy(300)};
    return m;
}

EasyDispLayout layoutEasyDisp(int W, int H) {
    auto sx = [W](int v) { return scaleX(W, v, 1.01); };
    auto sy = [H](int v) { return scaleY(H, v, 1.06); };
    EasyDispLayout e;
    e.title = {sx(31), sy(21), sx(1289), sy(60)};
    e.calcAns = {sx(31), sy(100), sx(849), sy(247)};
    e.calcMoji = {sx(911), sy(100), sx(409), sy(247)};
    e.gap = static_cast<int>((H / 76.8) * 1.06);

    const int BL = sx(911), BT = sy(376), BW = sx(409), BH = sy(72);
    for (int i = 0; i < 4; ++i) e.buttons[i] = {BL, BT + i * (BH + e.gap), BW, BH};

    // The fixed sizes of the rows and of what they hold, at the design height
    // and below it in proportion to the screen's height.
    const double k = typeScale(W, H);
    auto fixed = [k](int v) { return static_cast<int>(v * k); };
    const int PH = e.buttons[3].bottom() - BT;
    e.info = {sx(31), BT, sx(849), PH};
    const int rowGap = fixed(20);
    const int R = (PH - rowGap) / 4;
    const int RW = sx(849) - 100;
    const int rowH = R - rowGap;
    e.rowStep = R;
    for (int i = 0; i < 4; ++i) e.rows[i] = {50, i * R + rowGap, RW, rowH};

    // Inside each row: caption at 25, value 10 past the caption's design
    // width, both centred vertically on their own design heights.
    const int captionW = fixed(230), valueX = 25 + captionW + fixed(10);
    auto middle = [rowH](int h) { return (rowH - h) / 2; };
    const int valueW = RW - valueX - 25;
    const std::array<int, 4> captionH{fixed(33), fixed(33), fixed(33), fixed(39)};
    for (int i = 0; i < 4; ++i) e.captions[i] = {25, middle(captionH[i]), captionW, captionH[i]};
    e.saveFileName = {valueX, middle(fixed(37)), valueW, fixed(37)};
    e.dataNum = {valueX, middle(fixed(33)), valueW, fixed(33)};
    e.autoTrigger = {valueX, middle(fixed(33)) - fixed(9), fixed(50), fixed(48)};
    e.barcode = {valueX, middle(fixed(39)), valueW, fixed(39)};
    return e;
}

}  // namespace Lumedra
