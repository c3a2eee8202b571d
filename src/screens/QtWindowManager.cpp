#include "screens/QtWindowManager.h"

#include <QGuiApplication>
#include <cstdlib>

#ifdef TAVRILO_X11_WINDOW_MANAGER_CHECK
#include <xcb/xcb.h>
#endif

namespace Lumedra {

namespace {

#ifdef TAVRILO_X11_WINDOW_MANAGER_CHECK
// A window manager is the one client that redirects the root window's
// substructure, so that it places and frames the other clients' windows.
bool x11WindowManagerRunning() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const bool redirected =
        attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    std::free(attributes);
    return redirected;
}
#endif

}  // namespace

bool windowManagerRunning() {
    const QString platform = QGuiApplication::platformName();
#ifdef TAVRILO_X11_WINDOW_MANAGER_CHECK
    if (platform == QLatin1String("xcb")) return x11WindowManagerRunning();
#endif
    // These frame every window themselves; off-screen and bare framebuffer output never does.
    return platform == QLatin1String("windows") || platform == QLatin1String("cocoa") ||
           platform.startsWith(QLatin1String("wayland"));
}

}  // namespace Lumedra
