#include <gtest/gtest.h>

#include <vector>

#include "screens/Layout.h"

using namespace Lumedra;

namespace {

struct MainCase {
    int W, H;
    int columnX, buttonH;
    std::array<int, kMainButtons> tops;
    Rect chart1, chart2;
    int judgeX;
    Rect message;
    Rect sub;
};

const MainCase kMainCases[] = {
    {1366,
     768,
     1234,
     62,
     {8, 76, 168, 236, 304, 372, 464, 532, 630, 698},
     {8, 80, 1218, 340},
     {8, 420, 1218, 340},
     879,
     {50, 369, 1266, 30},
     {0, -14, 1366, 782}},
    {1920,
     1080,
     1788,
     93,
     {8, 107, 230, 329, 428, 527, 650, 749, 880, 979},
     {8, 80, 1772, 496},
     {8, 576, 1772, 496},
     1433,
     {50, 525, 1820, 30},
     {277, 142, 1366, 782}},
    // Smaller and larger screens than the two the station was laid out on.
    {1024,
     768,
     892,
     62,
     {8, 76, 168, 236, 304, 372, 464, 532, 630, 698},
     {8, 80, 876, 340},
     {8, 420, 876, 340},
     537,
     {50, 369, 924, 30},
     {0, 0, 1366, 782}},
    {1280,
     1024,
     1148,
     88,
     {8, 102, 220, 314, 408, 502, 620, 714, 834, 928},
     {8, 80, 1132, 468},
     {8, 548, 1132, 468},
     793,
     {50, 497, 1180, 30},
     {0, 114, 1366, 782}},
    {1600,
     900,
     1468,
     75,
     {8, 89, 194, 275, 356, 437, 542, 623, 736, 817},
     {8, 80, 1452, 406},
     {8, 486, 1452, 406},
     1113,
     {50, 435, 1500, 30},
     {117, 52, 1366, 782}},
    {1920,
     1200,
     1788,
     105,
     {8, 119, 254, 365, 476, 587, 722, 833, 976, 1087},
     {8, 80, 1772, 556},
     {8, 636, 1772, 556},
     1433,
     {50, 585, 1820, 30},
     {277, 202, 1366, 782}},
};

class MainScreenGeometry : public ::testing::TestWithParam<MainCase> {};

TEST_P(MainScreenGeometry, MatchesTheScreenRules) {
    const MainCase& c = GetParam();
    const MainLayout m = layoutMain(c.W, c.H);
    EXPECT_EQ(m.panel, (Rect{0, 0, c.W, c.H}));
    EXPECT_EQ(m.columnX, c.columnX);
    EXPECT_EQ(m.buttonHeight, c.buttonH);
    for (int i = 0; i < kMainButtons; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.buttons[i], (Rect{c.columnX, c.tops[i], 124, c.buttonH}));
    }
    EXPECT_EQ(m.chart1, c.chart1);
    EXPECT_EQ(m.chart2, c.chart2);
    EXPECT_EQ(m.judge1, (Rect{c.judgeX, 8, 347, 64}));
    EXPECT_EQ(m.calcAns, (Rect{0, 0, 243, 64}));
    EXPECT_EQ(m.calcMoji, (Rect{249, 0, 96, 63}));
    EXPECT_EQ(layoutMessageLabel(c.W, c.H), c.message);
    EXPECT_EQ(layoutSub(c.W, c.H).box, c.sub);
}

// The controls the rules leave to us must neither overlap nor leave the screen.
TEST_P(MainScreenGeometry, TopBandStaysClearOfItsNeighbours) {
    const MainCase& c = GetParam();
    const MainLayout m = layoutMain(c.W, c.H);
    const std::vector<Rect> band{m.fileNumCaption, m.fileNum,     m.fileNameCaption, m.fileName,
                                 m.calLoad,        m.calFileName, m.upperButtons,    m.judge1};
    for (size_t i = 0; i < band.size(); ++i) {
        EXPECT_TRUE(fitsIn(band[i], c.W, 80)) << i;
        EXPECT_GT(band[i].w, 0) << i;
        EXPECT_FALSE(overlaps(band[i], m.chart1)) << i;
        for (size_t j = i + 1; j < band.size(); ++j)
            EXPECT_FALSE(overlaps(band[i], band[j])) << i << "," << j;
    }
    // Room for a file set's name and a readable part of the formula's path.
    EXPECT_GE(m.fileName.w, 180);
    EXPECT_GE(m.calFileName.w, 170);
    // The save and read buttons stand inside their panel (the monitor is never shown).
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(fitsIn(m.upperButton[i], m.upperButtons.w, m.upperButtons.h)) << i;
    for (const Rect& b : m.buttons) {
        EXPECT_FALSE(overlaps(b, m.chart1));
        EXPECT_FALSE(overlaps(b, m.judge1));
        EXPECT_TRUE(fitsIn(b, c.W, c.H));
    }
    for (int i = 0; i + 1 < kMainButtons; ++i) EXPECT_FALSE(overlaps(m.buttons[i], m.buttons[i + 1])) << i;
}

// Beyond the larger design screen the graph view is the 1920 x 1080 one
// enlarged: every control and gap in proportion, to within the truncation of
// a pixel per size added up. Between the design screens nothing grows; below
// 768 the type shrinks with the height.
TEST(MainScreenGrowth, BeyondTheLargerDesignScreenEverythingGrowsInProportion) {
    EXPECT_EQ(growth(1920, 1080), 1.0);
    EXPECT_EQ(growth(1920, 1200), 1.0);
    EXPECT_EQ(growth(3440, 1080), 1.0);  // wider only: nothing to grow into
    EXPECT_DOUBLE_EQ(typeScale(1366, 768), 1.0);
    EXPECT_DOUBLE_EQ(typeScale(1093, 614), 614 / 768.0);
    struct Case {
        int W, H;
        double g;
    };
    for (const Case c : {Case{2560, 1440, 4.0 / 3}, Case{3840, 2160, 2.0}}) {
        SCOPED_TRACE(c.W);
        EXPECT_DOUBLE_EQ(growth(c.W, c.H), c.g);
        EXPECT_DOUBLE_EQ(typeScale(c.W, c.H), c.g);
        const MainLayout big = layoutMain(c.W, c.H), design = layoutMain(1920, 1080);
        auto expectGrown = [&](const Rect& grown, const Rect& r) {
            EXPECT_NEAR(grown.x, r.x * c.g, 10);
            EXPECT_NEAR(grown.y, r.y * c.g, 10);
            EXPECT_NEAR(grown.w, r.w * c.g, 10);
            EXPECT_NEAR(grown.h, r.h * c.g, 10);
        };
        for (int i = 0; i < kMainButtons; ++i) expectGrown(big.buttons[i], design.buttons[i]);
        for (auto [grown, r] : {std::pair{big.judge1, design.judge1},
                                {big.calcAns, design.calcAns},
                                {big.calcMoji, design.calcMoji},
                                {big.chart1, design.chart1},
                                {big.chart2, design.chart2},
                                {big.fileNumCaption, design.fileNumCaption},
                                {big.fileName, design.fileName},
                                {big.calLoad, design.calLoad},
                                {big.upperButtons, design.upperButtons}})
            expectGrown(grown, r);
    }
}

// Where the band is wide enough the upper panel stands near the middle, 64
// high with three slots; on the narrow screens it ends the formula row.
TEST(MainScreenTopBand, PanelNearTheMiddleWhereTheBandIsWideEnough) {
    struct Case {
        int W, H;
        Rect panel, fileName, calFileName;
    };
    const Case cases[] = {
        {1366, 768, {491, 8, 372, 64}, {276, 8, 203, 30}, {104, 42, 375, 30}},
        {1920, 1080, {774, 8, 372, 64}, {276, 8, 486, 30}, {104, 42, 658, 30}},
        {1024, 768, {295, 40, 226, 34}, {276, 8, 245, 30}, {104, 42, 179, 30}},
        {1280, 1024, {551, 40, 226, 34}, {276, 8, 501, 30}, {104, 42, 435, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        const MainLayout m = layoutMain(c.W, c.H);
        EXPECT_EQ(m.upperButtons, c.panel);
        EXPECT_EQ(m.fileName, c.fileName);
        EXPECT_EQ(m.calFileName, c.calFileName);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainScreenGeometry, ::testing::ValuesIn(kMainCases));

struct SubCase {
    int W, H;
    Rect box;
    int scrollX, scrollY;
};

const SubCase kSubCases[] = {
    // Where it was designed to stand, whole.
    {1366, 768, {0, -14, 1366, 782}, 0, 0},
    {1920, 1080, {277, 142, 1366, 782}, 0, 0},
    {1600, 900, {117, 52, 1366, 782}, 0, 0},
    {1920, 1200, {277, 202, 1366, 782}, 0, 0},
    // Beyond the larger design screen: grown by 4/3 about the same centre.
    {2560, 1440, {369, 189, 1821, 1043}, 0, 0},
    // Too narrow: from the screen's left edge, scrolling sideways, with room
    // below for the band of the buttons that leave the sub-screen.
    {1280, 1024, {0, 114, 1366, 782}, 86, 0},
    // Too narrow and, above the band, too low: scrolling both ways, each bar
    // narrowing the other's room.
    {1024, 768, {0, 0, 1366, 782}, 358, 101},
    {1280, 720, {0, 0, 1366, 782}, 102, 149},
    // A 1366 x 768 screen scaled to 125 % and 150 %.
    {1092, 614, {0, 0, 1366, 782}, 290, 255},
    {910, 512, {0, 0, 1366, 782}, 472, 357},
};

class SubScreenAt : public ::testing::TestWithParam<SubCase> {};

TEST_P(SubScreenAt, EveryControlShowsOrScrollsIntoView) {
    const SubCase& c = GetParam();
    const SubLayout s = layoutSub(c.W, c.H);
    EXPECT_EQ(s.box, c.box);
    EXPECT_EQ(s.scrollX, c.scrollX);
    EXPECT_EQ(s.scrollY, c.scrollY);
    EXPECT_EQ(s.horizontalBar.h, c.scrollX > 0 ? kScrollBarWidth : 0);
    EXPECT_EQ(s.verticalBar.w, c.scrollY > 0 ? kScrollBarWidth : 0);
    // The room left beside the bars and the band, and the sub-screen's controls
    // in the window at no scrolling and at the farthest.
    const bool scrolls = c.scrollX > 0 || c.scrollY > 0;
    const int band = scrolls ? kPinBandHeight : 0;
    const int roomW = c.W - s.verticalBar.w, roomH = c.H - s.horizontalBar.h - band;
    EXPECT_EQ(s.room, (Rect{0, 0, roomW, roomH}));
    for (const Rect& bar : {s.horizontalBar, s.verticalBar}) {
        EXPECT_TRUE(fitsIn(bar, c.W, c.H - band));
        EXPECT_FALSE(overlaps(bar, s.room));
    }
    std::vector<Rect> scrolled{s.page, s.logBox, s.tabStrip};
    if (scrolls) {
        // The way back and the information button stand whole in the band,
        // along the screen's bottom edge, side by side.
        EXPECT_EQ(s.pinBand, (Rect{0, c.H - band, c.W, band}));
        for (const Rect& b : {s.pinnedSoftInfo, s.pinnedBack}) {
            EXPECT_TRUE(fitsIn(b, s.pinBand.w, s.pinBand.h));
            EXPECT_EQ(b.w, kTabWidth);
            EXPECT_EQ(b.h, kTabHeight);
        }
        EXPECT_LT(s.pinnedSoftInfo.right(), s.pinnedBack.x);
    } else {
        EXPECT_EQ(s.pinBand, Rect{});
        EXPECT_EQ(s.pinnedBack, Rect{});
        scrolled.insert(scrolled.end(), {s.softInfo, s.back});
    }
    for (const Rect& inside : scrolled) {
        const Rect first{s.box.x + inside.x, s.box.y + inside.y, inside.w, inside.h};
        const Rect last{first.x - s.scrollX, first.y - s.scrollY, inside.w, inside.h};
        EXPECT_GE(first.x, 0);
        EXPECT_GE(first.y, 0);
        EXPECT_LE(last.right(), roomW);
        EXPECT_LE(last.bottom(), roomH);
    }
    // The log's lines start and end on the screen before any scrolling.
    EXPECT_LE(s.box.x + s.logBox.right(), roomW);
}

INSTANTIATE_TEST_SUITE_P(Screens, SubScreenAt, ::testing::ValuesIn(kSubCases));

TEST(SubScreenGeometry, FixedPartsInsideTheSubScreen) {
    const SubLayout s = layoutSub(1366, 768);
    EXPECT_EQ(s.page, (Rect{20, 20, 1326, 520}));
    EXPECT_EQ(s.logBox, (Rect{19, 555, 1327, 131}));
    EXPECT_EQ(s.tabStrip, (Rect{19, 700, 955, 69}));
    EXPECT_EQ(s.softInfo, (Rect{1014, 706, 164, 59}));
    EXPECT_EQ(s.back, (Rect{1184, 706, 164, 59}));
    // Six tabs, equal gaps, all inside the strip, the DEBUG tab narrower.
    for (int i = 0; i < kTabCount; ++i) {
        EXPECT_TRUE(fitsIn(s.tabs[i], s.tabStrip.w, s.tabStrip.h)) << i;
        EXPECT_EQ(s.tabs[i].h, 59);
        if (i > 0) {
            EXPECT_EQ(s.tabs[i].x - s.tabs[i - 1].right(), 6) << i;
        }
    }
    EXPECT_EQ(s.tabs[5].w, 91);
}

// A 2560 x 1440 screen shows the sub-screen of 1920 x 1080 enlarged by 4/3,
// each part rounded to the nearest pixel; up to 1920 x 1080 nothing grows.
TEST(SubScreenGeometry, GrowsAsAWholeBeyondTheLargerDesignScreen) {
    EXPECT_EQ(layoutSub(1920, 1080).grow, 1.0);
    EXPECT_EQ(layoutSub(3440, 1080).grow, 1.0);
    const SubLayout design = layoutSub(1920, 1080), big = layoutSub(2560, 1440);
    EXPECT_DOUBLE_EQ(big.grow, 4.0 / 3);
    EXPECT_EQ(big.page, (Rect{27, 27, 1768, 693}));
    EXPECT_EQ(big.back, (Rect{1579, 941, 219, 79}));
    for (int i = 0; i < kTabCount; ++i) {
        EXPECT_NEAR(big.tabs[i].x, design.tabs[i].x * big.grow, 0.5) << i;
        EXPECT_NEAR(big.tabs[i].w, design.tabs[i].w * big.grow, 0.5) << i;
        EXPECT_TRUE(fitsIn(big.tabs[i], big.tabStrip.w, big.tabStrip.h)) << i;
    }
    for (const Rect& r : {big.page, big.logBox, big.tabStrip, big.softInfo, big.back})
        EXPECT_TRUE(fitsIn(r, big.box.w, big.box.h));
    EXPECT_TRUE(fitsIn(big.box, 2560, 1440));
}

TEST(SubScreenGeometry, CentredPanelsWhateverTheScreen) {
    EXPECT_EQ(centred(1326, 520, 582, 287), (Point{372, 116}));
    EXPECT_EQ(centred(1326, 520, 546, 0).x, 390);
}

TEST(SubScreenGeometry, TabStripNarrowsOnlyWhenBothOptionalTabsAreAbsent) {
    struct Case {
        bool debug, advanced;
        int width;
    };
    for (const Case c :
         {Case{false, false, 688}, Case{true, false, 955}, Case{false, true, 955}, Case{true, true, 955}})
        EXPECT_EQ(tabStripWidth(955, c.debug, c.advanced, 91, 164), c.width) << c.debug << c.advanced;
    // After narrowing, the four remaining tabs still fit.
    EXPECT_LE(layoutSub(1366, 768).tabs[3].right(), 688);
}

struct MenuCase {
    int W, H;
    MenuLayout expected;
};

const MenuCase kMenuCases[] = {
    {1366,
     768,
     {{28, 33, 1314, 63},
      {428, 119, 509, 87},
      {38, 28, 306, 33},
      {350, 26, 124, 38},
      {428, 225, 509, 318},
      {971, 668, 372, 76}}},
    {1920,
     1080,
     {{40, 47, 1848, 89},
      {602, 168, 716, 123},
      {54, 40, 430, 47},
      {493, 37, 174, 53},
      {602, 317, 716, 447},
      {1364, 940, 523, 107}}},
};

class MenuScreenGeometry : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuScreenGeometry, ScalesFromTheReferenceScreen) {
    const MenuCase& c = GetParam();
    const MenuLayout m = layoutMenu(c.W, c.H);
    EXPECT_EQ(m.title, c.expected.title);
    EXPECT_EQ(m.group, c.expected.group);
    EXPECT_EQ(m.deviceName, c.expected.deviceName);
    EXPECT_EQ(m.deviceCheck, c.expected.deviceCheck);
    EXPECT_EQ(m.select1, c.expected.select1);
    EXPECT_EQ(m.close, c.expected.close);
    EXPECT_TRUE(fitsIn(m.close, c.W, c.H));
    EXPECT_TRUE(fitsIn(m.deviceName, m.group.w, m.group.h));
    EXPECT_TRUE(fitsIn(m.deviceCheck, m.group.w, m.group.h));
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenGeometry, ::testing::ValuesIn(kMenuCases));

struct EasyCase {
    int W, H;
    Rect title, calcAns, calcMoji;
    int gap;
    int buttonX, buttonW, buttonH;
    std::array<int, 4> buttonTops;
    Rect info;
    int rowStep, rowW, rowH;
    std::array<int, 4> rowTops;
};

const EasyCase kEasyCases[] = {
    {1366,
     768,
     {31, 22, 1301, 63},
     {31, 106, 857, 261},
     {920, 106, 413, 261},
     10,
     920,
     413,
     76,
     {398, 484, 570, 656},
     {31, 398, 857, 334},
     78,
     757,
     58,
     {20, 98, 176, 254}},
    {1920,
     1080,
     {44, 31, 1829, 89},
     {44, 149, 1205, 368},
     {1293, 149, 580, 368},
     14,
     1293,
     580,
     107,
     {560, 681, 802, 923},
     {44, 560, 1205, 470},
     112,
     1105,
     92,
     {20, 132, 244, 356}},
};

class InspectionScreenGeometry : public ::testing::TestWithParam<EasyCase> {};

TEST_P(InspectionScreenGeometry, ScalesFromTheReferenceScreen) {
    const EasyCase& c = GetParam();
    const EasyDispLayout e = layoutEasyDisp(c.W, c.H);
    EXPECT_EQ(e.title, c.title);
    EXPECT_EQ(e.calcAns, c.calcAns);
    EXPECT_EQ(e.calcMoji, c.calcMoji);
    EXPECT_EQ(e.gap, c.gap);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.buttons[i], (Rect{c.buttonX, c.buttonTops[i], c.buttonW, c.buttonH})) << i;
        EXPECT_EQ(e.rows[i], (Rect{50, c.rowTops[i], c.rowW, c.rowH})) << i;
    }
    EXPECT_EQ(e.info, c.info);
    EXPECT_EQ(e.rowStep, c.rowStep);
    // The information panel ends level with the last button and stays on screen.
    EXPECT_EQ(e.info.bottom(), e.buttons[3].bottom());
    EXPECT_TRUE(fitsIn(e.buttons[3], c.W, c.H));
}

TEST_P(InspectionScreenGeometry, RowContentsStandInsideTheirRows) {
    const EasyCase& c = GetParam();
    const EasyDispLayout e = layoutEasyDisp(c.W, c.H);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.captions[i].x, 25);
        EXPECT_TRUE(fitsIn(e.captions[i], c.rowW, c.rowH)) << i;
    }
    for (const Rect& value : {e.saveFileName, e.dataNum, e.autoTrigger, e.barcode}) {
        EXPECT_EQ(value.x, 265);
        EXPECT_TRUE(fitsIn(value, c.rowW, c.rowH));
        EXPECT_FALSE(overlaps(value, e.captions[0]));
    }
    // The square button sits 9 pixels above the centre of its 33-pixel caption.
    EXPECT_EQ(e.autoTrigger.y, (c.rowH - 33) / 2 - 9);
}

INSTANTIATE_TEST_SUITE_P(Screens, InspectionScreenGeometry, ::testing::ValuesIn(kEasyCases));

}  // namespace
