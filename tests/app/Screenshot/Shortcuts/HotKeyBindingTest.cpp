// Bindings: the stored JSON and switch, key caps and names, the slots' defaults, and which key presses may
// become a global shortcut.
#include "HotKeyBinding.h"
#include "HotKeySlot.h"

#include "platform/HotKeys.h"
#include "platform/MemorySettingsStore.h"

#include "TestApplication.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace CarbonModifier = vantle::platform::CarbonModifier;
using vantle::platform::MemorySettingsStore;

namespace {

// Bindings store Carbon modifier bits, but under the desktop's names: Ctrl is the command bit and
// Super is the control bit. Ctrl+Shift is therefore 0x100 + 0x200 = 768, and Super+Shift is 0x1000
// + 0x200 = 4608, the two numbers that recur in the stored JSON below.
constexpr quint32 ctrl = CarbonModifier::command;
constexpr quint32 shift = CarbonModifier::shift;
constexpr quint32 alt = CarbonModifier::option;
constexpr quint32 super = CarbonModifier::control;

}

// Decoding is all or nothing. Both members must be present as whole numbers from 0 to 4294967295,
// otherwise the result is nullopt and not a half-filled binding. A modifier bit outside the four
// known ones, such as 1024, does not make the value invalid.
TEST(HotKeyBinding, readsTheStoredJson)
{
    struct Case {
        const char *name;
        const char *json;
        std::optional<HotKeyBinding> expected;
    } cases[] = {
        {"both members", R"({"keyCode":19,"carbonModifiers":768})", HotKeyBinding{19, 768}},
        {"any order", R"({"carbonModifiers":4608,"keyCode":0})", HotKeyBinding{0, 4608}},
        {"an unknown bit is carried", R"({"keyCode":19,"carbonModifiers":1024})", HotKeyBinding{19, 1024}},
        {"largest values", R"({"keyCode":4294967295,"carbonModifiers":0})", HotKeyBinding{0xFFFFFFFF, 0}},
        {"missing modifiers", R"({"keyCode":19})", std::nullopt},
        {"missing key code", R"({"carbonModifiers":768})", std::nullopt},
        {"negative", R"({"keyCode":-1,"carbonModifiers":768})", std::nullopt},
        {"fractional", R"({"keyCode":19.5,"carbonModifiers":768})", std::nullopt},
        {"string", R"({"keyCode":"19","carbonModifiers":768})", std::nullopt},
        {"beyond 32 bits", R"({"keyCode":4294967296,"carbonModifiers":0})", std::nullopt},
        {"an array", R"([19,768])", std::nullopt},
        {"not JSON", "keyCode=19", std::nullopt},
    };
    // The trace adds the row's name to a failure, and EXPECT lets the remaining rows run after one
    // has failed.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HotKeyBinding::fromJson(row.json), row.expected);
    }
}

// The round trip uses key code 0, which is the A key. Zero is a real value here, so neither saving
// nor loading may take it to mean that no key is set.
TEST(HotKeyBinding, savesDataThatLoadsBack)
{
    MemorySettingsStore store;
    const HotKeyBinding binding{0, super | shift};
    binding.save("hotkey.captureArea", store);
    // The comparison is byte for byte, so it also fixes the compact form and the member order,
    // with keyCode first.
    EXPECT_EQ(store.data("hotkey.captureArea"), QByteArray(R"({"keyCode":0,"carbonModifiers":4608})"));
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureArea", store), binding);
    // Text is not data.
    store.setString("hotkey.captureWindow", R"({"keyCode":0,"carbonModifiers":4608})");
    // This text would decode if it had been stored as data. The nullopt shows that load goes by
    // the kind of value stored and not just by its characters.
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureWindow", store), std::nullopt);
    // A key that was never written gives the same nullopt, so a caller of load cannot tell a
    // missing binding from an unreadable one.
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureTimed", store), std::nullopt);
}

// A stored boolean false and the number 0 switch a shortcut off. A missing value, another number
// or a string leaves it on, even the string "false".
TEST(HotKeyBinding, theSwitchReadsAsOnUnlessItSaysOff)
{
    struct Case {
        const char *name;
        // QJsonValue serves here as a variant whose type picks the setter used below; nullopt
        // leaves the store empty.
        std::optional<QJsonValue> stored;
        bool enabled;
    } cases[] = {
        {"absent", std::nullopt, true},
        {"true", QJsonValue(true), true},
        {"false", QJsonValue(false), false},
        {"0", QJsonValue(0), false},
        {"1", QJsonValue(1), true},
        {"2", QJsonValue(2), true},
        {"a string", QJsonValue("false"), true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh store per row keeps one row's value from reaching the next.
        MemorySettingsStore store;
        if (row.stored && row.stored->isBool())
            store.setBoolean("hotkey.captureTimed.enabled", row.stored->toBool());
        else if (row.stored && row.stored->isDouble())
            store.setInteger("hotkey.captureTimed.enabled", row.stored->toInteger());
        else if (row.stored)
            store.setString("hotkey.captureTimed.enabled", row.stored->toString());
        // The caller passes the slot's key without a suffix, and isEnabled itself looks under that
        // key plus ".enabled", where the setters above wrote.
        EXPECT_EQ(HotKeyBinding::isEnabled("hotkey.captureTimed", store), row.enabled);
    }
}

// Caps come out as Super, Ctrl, Alt, Shift and then the key, whichever way the bits were combined,
// and text() is the same list joined with "+". A key code without a name still gets a cap built
// from its number: 76 becomes "key76".
TEST(HotKeyBinding, keycapsInTheDesktopsOrder)
{
    struct Case {
        HotKeyBinding binding;
        QStringList caps;
        QString text;
    } cases[] = {
        {{19, ctrl | shift}, {"Ctrl", "Shift", "2"}, "Ctrl+Shift+2"},
        {{19, super | shift}, {"Super", "Shift", "2"}, "Super+Shift+2"},
        {{19, ctrl | alt | shift}, {"Ctrl", "Alt", "Shift", "2"}, "Ctrl+Alt+Shift+2"},
        {{0, shift | alt | ctrl | super}, {"Super", "Ctrl", "Alt", "Shift", "A"}, "Super+Ctrl+Alt+Shift+A"},
        {{76, ctrl}, {"Ctrl", "key76"}, "Ctrl+key76"},
        {{36, ctrl}, {"Ctrl", "Return"}, "Ctrl+Return"},
        {{48, alt}, {"Alt", "Tab"}, "Alt+Tab"},
        {{53, ctrl}, {"Ctrl", "Esc"}, "Ctrl+Esc"},
        {{49, super}, {"Super", "Space"}, "Super+Space"},
        {{105, 0}, {"Print"}, "Print"},
        {{107, shift}, {"Shift", "Scroll Lock"}, "Shift+Scroll Lock"},
        {{113, 0}, {"Pause"}, "Pause"},
        {{106, 0}, {"F16"}, "F16"},
        {{42, ctrl}, {"Ctrl", "\\"}, "Ctrl+\\"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(row.binding.keycaps(), row.caps);
        EXPECT_EQ(row.binding.text(), row.text);
    }
    // The two sizes pin the key tables, so adding or removing a key means changing the numbers
    // here as well.
    EXPECT_EQ(HotKeyBinding::keyNames().size(), 71u);
    EXPECT_EQ(HotKeyBinding::functionKeyCodes().size(), 20u);
}

// A letter, digit or Space needs Ctrl, Alt or Super, and Shift alone does not count because
// Shift+A is ordinary typing. Function keys and Print may stand alone. Arrow keys and keypad
// digits are refused even with Ctrl.
TEST(HotKeyBinding, keyPressesThatMayBecomeShortcuts)
{
    ensureApplication();
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The physical key decides the key code. With Shift held Qt reports the 2 key as Key_At,
        // yet scan code 11 still gives key code 19. With scan code 0 even Ctrl+A is refused,
        // although Qt names the key.
        quint32 scanCode;
        std::optional<HotKeyBinding> expected;
    } cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 38, HotKeyBinding{0, ctrl}},
        {"Super+Shift+Space", Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier, 65, HotKeyBinding{49, super | shift}},
        {"Alt+F5", Qt::Key_F5, Qt::AltModifier, 71, HotKeyBinding{96, alt}},
        {"F5", Qt::Key_F5, Qt::NoModifier, 71, HotKeyBinding{96, 0}},
        {"Shift+F12", Qt::Key_F12, Qt::ShiftModifier, 96, HotKeyBinding{111, shift}},
        {"Ctrl+Shift+2 (Qt names the key @)", Qt::Key_At, Qt::ControlModifier | Qt::ShiftModifier, 11,
         HotKeyBinding{19, ctrl | shift}},
        {"Print alone", Qt::Key_Print, Qt::NoModifier, 107, HotKeyBinding{105, 0}},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, 38, std::nullopt},
        {"A", Qt::Key_A, Qt::NoModifier, 38, std::nullopt},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, 113, std::nullopt},
        {"Ctrl+keypad 1", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 87, std::nullopt},
        {"no scan code", Qt::Key_A, Qt::ControlModifier, 0, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The last two arguments, native virtual key and native modifiers, stay 0, so the outcome
        // can rest on nothing but the Qt key, the Qt modifiers and the scan code.
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.scanCode, 0, 0);
        EXPECT_EQ(HotKeyBinding::fromKeyEvent(event), row.expected);
    }
}

TEST(HotKeySlot, defaultsTitlesAndStoredBindings)
{
    EXPECT_EQ(HotKeySlots::defaultBinding(HotKeySlot::Area).text(), "Ctrl+Shift+2");
    EXPECT_EQ(HotKeySlots::defaultBinding(HotKeySlot::Window).text(), "Super+Shift+2");
    EXPECT_EQ(HotKeySlots::defaultBinding(HotKeySlot::Timed).text(), "Ctrl+Alt+Shift+2");
    // 0xB00 is 0x100 (Ctrl) + 0x200 (Shift) + 0x800 (Alt), the number behind the text checked just
    // above.
    EXPECT_EQ(HotKeySlots::defaultBinding(HotKeySlot::Timed), (HotKeyBinding{19, 0xB00}));
    EXPECT_EQ(HotKeySlots::title(HotKeySlot::Window), "Capture window");
    EXPECT_EQ(HotKeySlots::storageKey(HotKeySlot::Timed), "hotkey.captureTimed");
    EXPECT_EQ(HotKeySlots::id(HotKeySlot::Area), 1u);
    EXPECT_EQ(HotKeySlots::id(HotKeySlot::Timed), 3u);
    // The slot asked about is left out and the rest keep their order; clash checks need exactly
    // this list.
    EXPECT_EQ(HotKeySlots::others(HotKeySlot::Window), (std::vector{HotKeySlot::Area, HotKeySlot::Timed}));
    EXPECT_EQ(HotKeySlots::fromName("timed"), HotKeySlot::Timed);
    // Names are matched by case: "timed" is found, "Area" is not.
    EXPECT_EQ(HotKeySlots::fromName("Area"), std::nullopt);

    MemorySettingsStore store;
    // Valid JSON, but without carbonModifiers it does not decode to a binding.
    store.setData("hotkey.captureArea", R"({"keyCode":19})");
    store.setData("hotkey.captureWindow", R"({"keyCode":0,"carbonModifiers":4608})");
    // Undecodable falls back to the default; the bad value stays stored.
    EXPECT_EQ(HotKeySlots::storedBinding(HotKeySlot::Area, store), HotKeySlots::defaultBinding(HotKeySlot::Area));
    EXPECT_TRUE(store.contains("hotkey.captureArea"));
    EXPECT_EQ(HotKeySlots::storedBinding(HotKeySlot::Window, store), (HotKeyBinding{0, 4608}));
    // Nothing is stored for this slot, which ends in the default just as the undecodable value
    // does.
    EXPECT_EQ(HotKeySlots::storedBinding(HotKeySlot::Timed, store), HotKeySlots::defaultBinding(HotKeySlot::Timed));
}
