#pragma once
// The structure of the main window: which container holds each control, the
// captions and units beside the fields, the design places of everything the
// screen-size rules do not place, fonts and colours. Runs once, before the
// relocation from the screen size.

namespace Lumedra {

struct Form1Controls;
class SubScreenScroll;

// Returns the scroller it gives the settings sub-screen.
SubScreenScroll* arrangeMainScreen(Form1Controls& f);

// The graph view's type at a scale of its design sizes (typeScale of the
// screen), set by the relocation.
void sizeGraphViewType(Form1Controls& f, double k);

}  // namespace Lumedra
