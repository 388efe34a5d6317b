// Read on Qt's own xcb connection each time: such shortcuts are rare, and the mapping may change between them.
#include "platform/X11KeySymbols.h"

#include <QGuiApplication>
#include <xcb/xcb_keysyms.h>

namespace vantle::platform {

std::optional<char32_t> X11KeySymbols::unshiftedCharacter(quint32 keycode)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || keycode < 8 || keycode > 255)
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return std::nullopt;
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(keycode), 0);
    xcb_key_symbols_free(symbols);
    // Latin-1 keysyms are their own code points.
    if (keysym >= 0x20 && keysym <= 0xFF)
        return char32_t(keysym);
    return std::nullopt;
}

}
