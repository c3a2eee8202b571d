#include "screens/QtWindowManager.h"

#include <QGuiApplication>
#include <cstdlib>

#ifdef TAVRILO_X11_WINDOW_MANAGER_CHECK
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace Lumedra {

namespace {

#ifdef TAVRILO_X11_WINDOW_MANAGER_CHECK
// The window that the property names on a window, or none.
xcb_window_t namedWindow(xcb_connection_t* c, xcb_window_t on, xcb_atom_t property) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    std::free(reply);
    return named;
}

// A running window manager names a check window on the root window, and the
// check window names itself; a name left behind by one that has ended does not.
bool x11WindowManagerRunning() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kCheck - 1, kCheck), nullptr);
    if (!atom) return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t child = namedWindow(c, root, check);
    return child != XCB_NONE && namedWindow(c, child, check) == child;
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
