// A grab covers four server grabs (the modifiers alone, with Caps Lock, with Num Lock, with both), since the
// server matches the lock bits exactly. Presses are handed on through the event loop, so a callback may drop or
// make grabs without disturbing the filter that saw the key.
#include "platform/X11HotKeys.h"

#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/X11KeyPressFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace vantle::platform {

namespace {

struct ModifierBits {
    quint16 alt = 0;
    quint16 super = 0;
    quint16 numLock = 0;
};

xcb_connection_t *qtConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Which of the eight modifier bits Alt, Super and Num Lock sit on in the server's current mapping.
ModifierBits readModifierBits(xcb_connection_t *xcb)
{
    ModifierBits bits;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(xcb);
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(xcb, xcb_get_modifier_mapping(xcb), nullptr);
    if (reply && symbols) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            const auto bit = static_cast<quint16>(1u << modifier);
            for (int index = 0; index < perModifier; ++index) {
                const xcb_keycode_t code = codes[modifier * perModifier + index];
                for (int column = 0; code != 0 && column < 4; ++column) {
                    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, code, column);
                    if (keysym == XK_Num_Lock && !bits.numLock)
                        bits.numLock = bit;
                    // Shift, Lock and Control are fixed; Alt and Super live on one of Mod1 to Mod5.
                    if (modifier < 3)
                        continue;
                    if ((keysym == XK_Alt_L || keysym == XK_Alt_R) && !bits.alt)
                        bits.alt = bit;
                    if ((keysym == XK_Super_L || keysym == XK_Super_R) && !bits.super)
                        bits.super = bit;
                }
            }
        }
    }
    std::free(reply);
    if (symbols)
        xcb_key_symbols_free(symbols);
    return bits;
}

// The server's modifier mask of the stored bits; nothing when a bit is unknown or has no key on this keyboard.
std::optional<quint16> serverMask(quint32 carbonModifiers, const ModifierBits &bits)
{
    if (carbonModifiers & ~CarbonModifier::all)
        return std::nullopt;
    quint16 mask = 0;
    if (carbonModifiers & CarbonModifier::command)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & CarbonModifier::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & CarbonModifier::option) {
        if (!bits.alt)
            return std::nullopt;
        mask |= bits.alt;
    }
    if (carbonModifiers & CarbonModifier::control) {
        if (!bits.super)
            return std::nullopt;
        mask |= bits.super;
    }
    return mask;
}

}

struct X11HotKeys::State {
    struct Entry {
        quint64 id = 0;
        quint32 keyCode = 0;
        quint32 carbonModifiers = 0;
        std::function<void()> onPress;
        xcb_keycode_t keycode = 0;
        quint16 mask = 0;
        bool live = false;
    };

    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    quint8 xkbFirstEvent = 0;
    ModifierBits bits;
    X11KeyPressFilter filter;
    std::vector<Entry> entries;
    quint64 nextId = 1;

    std::vector<quint16> lockVariants() const
    {
        std::vector<quint16> variants{0, XCB_MOD_MASK_LOCK, bits.numLock,
                                      static_cast<quint16>(XCB_MOD_MASK_LOCK | bits.numLock)};
        std::sort(variants.begin(), variants.end());
        variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
        return variants;
    }

    void ungrab(const Entry &entry) const
    {
        for (const quint16 variant : lockVariants())
            xcb_ungrab_key(xcb, entry.keycode, root, static_cast<uint16_t>(entry.mask | variant));
        xcb_flush(xcb);
    }

    // All variants or none: a refusal of any of them (BadAccess: another client holds it) undoes the others.
    bool grab(Entry &entry)
    {
        const auto keycode = VirtualKeyCodes::toX11Keycode(entry.keyCode);
        const auto mask = serverMask(entry.carbonModifiers, bits);
        if (!keycode || !mask)
            return false;
        entry.keycode = static_cast<xcb_keycode_t>(*keycode);
        entry.mask = *mask;
        std::vector<xcb_void_cookie_t> cookies;
        for (const quint16 variant : lockVariants()) {
            cookies.push_back(xcb_grab_key_checked(xcb, 0, root, static_cast<uint16_t>(entry.mask | variant),
                                                   entry.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool refused = false;
        for (const auto cookie : cookies) {
            if (xcb_generic_error_t *error = xcb_request_check(xcb, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        if (refused)
            ungrab(entry);
        return !refused;
    }

    bool holds(quint32 keyCode, quint32 carbonModifiers) const
    {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry &entry) {
            return entry.keyCode == keyCode && entry.carbonModifiers == carbonModifiers;
        });
    }

    void release(quint64 id)
    {
        const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry &entry) { return entry.id == id; });
        if (found == entries.end())
            return;
        if (found->live)
            ungrab(*found);
        entries.erase(found);
    }
};

namespace {

class X11Grab final : public HotKeys::Grab {
public:
    X11Grab(std::weak_ptr<X11HotKeys::State> state, quint64 id)
        : state(std::move(state))
        , id(id)
    {
    }

    ~X11Grab() override
    {
        if (const auto shared = state.lock())
            shared->release(id);
    }

private:
    std::weak_ptr<X11HotKeys::State> state;
    quint64 id;
};

}

X11HotKeys::X11HotKeys(Log &log, QObject *parent)
    : QObject(parent)
    , state(std::make_shared<State>())
{
    state->xcb = qtConnection();
    if (!state->xcb) {
        log.write(QStringLiteral("[hotkey] global shortcuts need an X11 session"));
        return;
    }
    state->root = xcb_setup_roots_iterator(xcb_get_setup(state->xcb)).data->root;
    const char name[] = "XKEYBOARD";
    xcb_query_extension_reply_t *xkb = xcb_query_extension_reply(
        state->xcb, xcb_query_extension(state->xcb, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (xkb && xkb->present)
        state->xkbFirstEvent = xkb->first_event;
    std::free(xkb);
    state->bits = readModifierBits(state->xcb);
    state->filter.setNumLockMask(state->bits.numLock);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys()
{
    if (state->xcb && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto &entry : state->entries) {
        if (entry.live)
            state->ungrab(entry);
    }
    state->entries.clear();
}

std::unique_ptr<HotKeys::Grab> X11HotKeys::grab(quint32 keyCode, quint32 carbonModifiers, std::function<void()> onPress)
{
    // X lets a second grab of ours replace the first, so the duplicate is refused here.
    if (!state->xcb || state->holds(keyCode, carbonModifiers))
        return nullptr;
    State::Entry entry;
    entry.keyCode = keyCode;
    entry.carbonModifiers = carbonModifiers;
    entry.onPress = std::move(onPress);
    if (!state->grab(entry))
        return nullptr;
    entry.live = true;
    entry.id = state->nextId++;
    state->entries.push_back(std::move(entry));
    return std::make_unique<X11Grab>(state, state->entries.back().id);
}

void X11HotKeys::remap()
{
    if (!state->xcb)
        return;
    // Keycodes are fixed positions; only the modifier bits can move under a grab.
    const ModifierBits bits = readModifierBits(state->xcb);
    const ModifierBits old = state->bits;
    if (bits.alt == old.alt && bits.super == old.super && bits.numLock == old.numLock)
        return;
    // Grabs the new bits leave alone stay in place, so their keys work throughout.
    std::vector<State::Entry *> renewed;
    for (auto &entry : state->entries) {
        const auto mask = serverMask(entry.carbonModifiers, bits);
        if (entry.live && mask == entry.mask && bits.numLock == old.numLock)
            continue;
        if (entry.live)
            state->ungrab(entry);
        renewed.push_back(&entry);
    }
    state->bits = bits;
    state->filter.setNumLockMask(bits.numLock);
    for (State::Entry *entry : renewed)
        entry->live = state->grab(*entry);
}

bool X11HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (key->event != state->root)
            return false;
        if (type == XCB_KEY_RELEASE) {
            state->filter.release(key->detail, key->time);
            return true;
        }
        const auto press = state->filter.press(key->detail, key->state, key->time);
        if (!press)
            return true;
        for (const auto &entry : state->entries) {
            if (entry.live && entry.keycode == press->keycode && entry.mask == press->modifiers) {
                const quint64 id = entry.id;
                QTimer::singleShot(0, this, [this, id] { dispatch(id); });
                break;
            }
        }
        return true;
    }
    // A changed keymap may move Alt, Super or Num Lock: read the bits again once Qt has taken the change in.
    // Qt's connection uses XKB, whose map notices stand in for the core MappingNotify.
    const bool coreMapping = type == XCB_MAPPING_NOTIFY
        && reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request != XCB_MAPPING_POINTER;
    const auto xkbType = reinterpret_cast<const quint8 *>(event)[1];
    const bool xkbMapping = state->xkbFirstEvent && type == state->xkbFirstEvent && xkbType <= 1;
    if (coreMapping || xkbMapping)
        QTimer::singleShot(0, this, [this] { remap(); });
    return false;
}

void X11HotKeys::dispatch(quint64 id)
{
    const auto found = std::find_if(state->entries.begin(), state->entries.end(),
                                    [id](const State::Entry &entry) { return entry.id == id; });
    if (found == state->entries.end() || !found->live || !found->onPress)
        return;
    // A copy: the callback may release its own grab.
    const auto onPress = found->onPress;
    onPress();
}

}
