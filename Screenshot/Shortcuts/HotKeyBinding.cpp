// Key names follow the table of key positions; the PC keys that stand in for F13 to F15 keep their PC names.
#include "HotKeyBinding.h"

#include "JsonNumbers.h"

#include "platform/HotKeys.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualKeyCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>

// Turns one key combination between its forms: a Qt key press, the stored JSON and the text shown
// to the user. A press is reduced to a key code and modifier bits by keyCodeOf and modifiersOf,
// and fromKeyEvent then decides whether the pair may become a shortcut. Saving and loading go
// through toJson and fromJson, and data that cannot be decoded ends as an empty optional. The
// display side reads the same two numbers through a name table that is built once and shared.
QByteArray HotKeyBinding::toJson() const
{
    // Written by hand: the members keep this order, as in every stored binding.
    return "{\"keyCode\":" + QByteArray::number(keyCode) + ",\"carbonModifiers\":" + QByteArray::number(carbonModifiers)
        + "}";
}

std::optional<HotKeyBinding> HotKeyBinding::fromJson(const QByteArray &json)
{
    // Text that does not parse gives a null document, so broken JSON and a JSON array leave by the
    // same test.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto keyCode = JsonNumbers::wholeNumber(object.value("keyCode"), 0, 0xFFFFFFFF);
    const auto modifiers = JsonNumbers::wholeNumber(object.value("carbonModifiers"), 0, 0xFFFFFFFF);
    // This tests for presence, not for zero: key code 0 is the A key and 0 modifiers is a plain
    // key, and both are valid stored values.
    if (!keyCode || !modifiers)
        return std::nullopt;
    return HotKeyBinding{static_cast<quint32>(*keyCode), static_cast<quint32>(*modifiers)};
}

void HotKeyBinding::save(const QString &key, vantle::platform::SettingsStore &store) const
{
    store.setData(key, toJson());
}

std::optional<HotKeyBinding> HotKeyBinding::load(const QString &key, const vantle::platform::SettingsStore &store)
{
    const auto data = store.data(key);
    if (!data)
        return std::nullopt;
    return fromJson(*data);
}

bool HotKeyBinding::isEnabled(const QString &key, const vantle::platform::SettingsStore &store)
{
    const QJsonValue value = store.value(key + ".enabled");
    if (value.isBool())
        return value.toBool();
    // Other numbers, such as 2 or 0.5, match neither case and fall through to on.
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    return true;
}

// The order of the tests fixes the order of the caps, whatever the bit values are: key code 19
// with option, shift and command gives Ctrl, Alt, Shift, 2. Bits outside these four add no cap,
// though operator== still compares them.
QStringList HotKeyBinding::keycaps() const
{
    namespace CarbonModifier = vantle::platform::CarbonModifier;
    QStringList caps;
    if (carbonModifiers & CarbonModifier::control)
        caps << QStringLiteral("Super");
    if (carbonModifiers & CarbonModifier::command)
        caps << QStringLiteral("Ctrl");
    if (carbonModifiers & CarbonModifier::option)
        caps << QStringLiteral("Alt");
    if (carbonModifiers & CarbonModifier::shift)
        caps << QStringLiteral("Shift");
    caps << keyName(keyCode);
    return caps;
}

QString HotKeyBinding::text() const
{
    return keycaps().join('+');
}

QString HotKeyBinding::keyName(quint32 keyCode)
{
    const auto &names = keyNames();
    const auto found = names.find(keyCode);
    // A lookup with find leaves the shared table unchanged; code 200 is not in it and reads as
    // "key200".
    return found != names.end() ? found->second : QStringLiteral("key") + QString::number(keyCode);
}

const std::map<quint32, QString> &HotKeyBinding::keyNames()
{
    static const std::map<quint32, QString> names = [] {
        std::map<quint32, QString> table{
            {0, "A"}, {11, "B"}, {8, "C"}, {2, "D"}, {14, "E"}, {3, "F"}, {5, "G"}, {4, "H"}, {34, "I"},
            {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"}, {12, "Q"}, {15, "R"},
            {1, "S"}, {17, "T"}, {32, "U"}, {9, "V"}, {13, "W"}, {7, "X"}, {16, "Y"}, {6, "Z"},
            {29, "0"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"},
            {25, "9"},
            {27, "-"}, {24, "="}, {33, "["}, {30, "]"}, {41, ";"}, {39, "'"}, {42, "\\"}, {43, ","}, {47, "."},
            {44, "/"}, {50, "`"},
            {49, "Space"}, {36, "Return"}, {48, "Tab"}, {53, "Esc"},
            {105, "Print"}, {107, "Scroll Lock"}, {113, "Pause"},
        };
        // The position in this list gives the number: 122 comes first and is F1, 90 is twentieth
        // and is F20.
        const quint32 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111,
                                        105, 107, 113, 106, 64, 79, 80, 90};
        // emplace keeps an entry that already exists, so 105, 107 and 113 stay Print, Scroll Lock
        // and Pause instead of becoming F13, F14 and F15. Assigning by index would overwrite those
        // names.
        for (int index = 0; index < 20; ++index)
            table.emplace(functionKeys[index], QStringLiteral("F") + QString::number(index + 1));
        return table;
    }();
    return names;
}

// Holds the same twenty codes as the list in keyNames, so a change to one belongs in the other.
// Since 105, 107 and 113 are among them, Print, Scroll Lock and Pause can be bound without a
// modifier.
const std::set<quint32> &HotKeyBinding::functionKeyCodes()
{
    static const std::set<quint32> codes{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                         103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
    return codes;
}

// Qt flags without a stored bit, such as the keypad flag, are dropped here.
quint32 HotKeyBinding::modifiersOf(Qt::KeyboardModifiers modifiers)
{
    namespace CarbonModifier = vantle::platform::CarbonModifier;
    quint32 bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= CarbonModifier::command;
    if (modifiers & Qt::ShiftModifier)
        bits |= CarbonModifier::shift;
    if (modifiers & Qt::AltModifier)
        bits |= CarbonModifier::option;
    if (modifiers & Qt::MetaModifier)
        bits |= CarbonModifier::control;
    return bits;
}

std::optional<quint32> HotKeyBinding::keyCodeOf(const QKeyEvent &event)
{
    return vantle::platform::VirtualKeyCodes::fromX11Keycode(event.nativeScanCode());
}

std::optional<HotKeyBinding> HotKeyBinding::fromKeyEvent(const QKeyEvent &event)
{
    namespace CarbonModifier = vantle::platform::CarbonModifier;
    const quint32 modifiers = modifiersOf(event.modifiers());
    const auto keyCode = keyCodeOf(event);
    if (!keyCode)
        return std::nullopt;
    // Shift is left out on purpose, as Shift with a letter is ordinary typing: Shift+2 is refused,
    // while Shift+F5 passes through the function key set. The returned binding still carries the
    // Shift bit.
    const bool held = modifiers & (CarbonModifier::command | CarbonModifier::option | CarbonModifier::control);
    if (!held && !functionKeyCodes().contains(*keyCode))
        return std::nullopt;
    return HotKeyBinding{*keyCode, modifiers};
}
