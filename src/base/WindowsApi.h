#pragma once
// The Windows API for the few places that call it, without its min and max
// macros (they would break std::min and std::max). Nothing elsewhere.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
