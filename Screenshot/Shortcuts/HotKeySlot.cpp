// The slot table in one place, so that keys, defaults and titles cannot drift apart.
#include "HotKeySlot.h"

#include "platform/HotKeys.h"

namespace HotKeySlots {

namespace {

// Describes the capture shortcuts as rows of one table and answers questions about them. A slot's
// enum value picks its row, from which the storage key, default, title and name are read.
// storedBinding adds what the settings hold, and takenText uses it to compare a combination with
// the other slots.
struct Row {
    const char *storageKey;
    quint32 modifiers;
    const char *title;
    const char *name;
};

constexpr quint32 keyTwo = 19;

// The enum value is the index and is not checked, so the rows must keep the order of HotKeySlot
// and a new slot needs a row here.
const Row &row(HotKeySlot slot)
{
    namespace CarbonModifier = vantle::platform::CarbonModifier;
    static const Row rows[] = {
        {"hotkey.captureArea", CarbonModifier::command | CarbonModifier::shift, "Capture area", "area"},
        {"hotkey.captureWindow", CarbonModifier::control | CarbonModifier::shift, "Capture window", "window"},
        {"hotkey.captureTimed", CarbonModifier::option | CarbonModifier::shift | CarbonModifier::command,
         "Timed capture", "timed"},
    };
    return rows[static_cast<int>(slot)];
}

}

QString storageKey(HotKeySlot slot)
{
    return QString::fromLatin1(row(slot).storageKey);
}

HotKeyBinding defaultBinding(HotKeySlot slot)
{
    // The defaults share the 2 key and differ in their modifiers alone.
    return {keyTwo, row(slot).modifiers};
}

QString title(HotKeySlot slot)
{
    return QString::fromLatin1(row(slot).title);
}

quint32 id(HotKeySlot slot)
{
    return static_cast<quint32>(slot) + 1;
}

QString name(HotKeySlot slot)
{
    return QString::fromLatin1(row(slot).name);
}

std::optional<HotKeySlot> fromName(const QString &text)
{
    for (const HotKeySlot slot : all) {
        // The match is exact, case included: "Area" finds nothing.
        if (name(slot) == text)
            return slot;
    }
    return std::nullopt;
}

std::vector<HotKeySlot> others(HotKeySlot slot)
{
    std::vector<HotKeySlot> rest;
    for (const HotKeySlot other : all) {
        if (other != slot)
            rest.push_back(other);
    }
    return rest;
}

HotKeyBinding storedBinding(HotKeySlot slot, const vantle::platform::SettingsStore &store)
{
    // Data that does not decode gives the default just as an absent key does.
    return HotKeyBinding::load(storageKey(slot), store).value_or(defaultBinding(slot));
}

std::optional<QString> takenText(HotKeySlot slot, const HotKeyBinding &binding,
                                 const vantle::platform::SettingsStore &store)
{
    // The slot itself is left out, so picking its present keys again is no clash. The on/off flag
    // is not consulted: a slot that is switched off still reserves its keys. Ctrl+Shift+2 for the
    // window slot, with the area slot at its default, gives "Ctrl+Shift+2 is already the capture
    // area shortcut. Pick another."
    for (const HotKeySlot other : others(slot)) {
        if (storedBinding(other, store) == binding)
            return binding.text() + QStringLiteral(" is already the ") + title(other).toLower()
                + QStringLiteral(" shortcut. Pick another.");
    }
    return std::nullopt;
}

}
