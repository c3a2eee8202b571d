#pragma once
// The families of the station's interface font, named per platform.

#include <QStringList>

namespace Lumedra {

// Japanese-capable interface fonts, best first; Qt takes the first one
// installed and the later ones for characters it lacks. On Windows these are
// the system's own Japanese UI fonts (Meiryo UI since Vista, Yu Gothic UI
// since 8.1, MS UI Gothic on every Japanese Windows), then the installed CJK
// font that a Wine prefix maps them to; elsewhere the CJK font comes first.
QStringList screenFontFamilies();

}  // namespace Lumedra
