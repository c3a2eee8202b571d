#include <gtest/gtest.h>

#include "support/qt_TestStation.h"

using namespace Lumedra;
using namespace Lumedra::test;

TEST(Startup, StationLoadsWithoutSettingsAndDevice) {
    TestStation st;
    st.load();
    EXPECT_FALSE(st.form->quitRequested());
    EXPECT_EQ(st.form->PlngMeasureNum, 0);
}

TEST(Shutdown, NoKeepsEverythingAsItWas) {
    TestStation st;
    st.load();
    st.dialogs.answers = {false};
    st.form->btnEnd_Click();
    EXPECT_FALSE(st.form->closing());
    ASSERT_EQ(st.dialogs.questions.size(), 1u);
    EXPECT_EQ(st.dialogs.questions[0], "確認:本当に終了してもよろしいですか？");
}

TEST(LogBox, DispStatusKeepsFiftyLines) {
    TestStation st;
    for (int i = 1; i <= 60; ++i) st.form->dispStatus(QString("line %1").arg(i));
    auto lines = st.log();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "line 11");
    EXPECT_EQ(lines.back(), "line 60");
}
