#pragma once
// The station laid out for a screen of W x H in the window's units, with
// every tab of the settings screen shown (the debug and advanced ones too).

#include "core/Form1.h"
#include "screens/Form1Controls.h"
#include "support/qt_Form1Probe.h"

namespace Lumedra::test {

inline void layOutWithEveryTab(Form1& f, int W, int H) {
    f.RelocationFormMessage(W, H);
    f.RelocationFormMain(W, H);
    f.RelocationFormSub(W, H);
    f.resize(W, H);
    Form1State& state = Form1Probe::state(f);
    state.PbolDebugButtonVisible = state.PbolAdvancedButtonVisible = true;
    Form1Probe::ui(f).btnTabDebug->show();
    Form1Probe::ui(f).btnTabAdvanced->show();
}

}  // namespace Lumedra::test
