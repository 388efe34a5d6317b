// The three global shortcuts: capture area, capture window and timed capture, with their storage keys, default
// combinations (Ctrl+Shift+2, Super+Shift+2, Ctrl+Alt+Shift+2), titles and hot-key ids.
#pragma once

#include "HotKeyBinding.h"

#include <array>
#include <optional>
#include <vector>

enum class HotKeySlot { Area, Window, Timed };

namespace HotKeySlots {

inline constexpr std::array<HotKeySlot, 3> all{HotKeySlot::Area, HotKeySlot::Window, HotKeySlot::Timed};

QString storageKey(HotKeySlot slot);
HotKeyBinding defaultBinding(HotKeySlot slot);
QString title(HotKeySlot slot);
// 1, 2 and 3 in the order of all.
quint32 id(HotKeySlot slot);
// A short name for logs and commands: "area", "window", "timed".
QString name(HotKeySlot slot);
std::optional<HotKeySlot> fromName(const QString &name);
// The two other slots, in the order of all.
std::vector<HotKeySlot> others(HotKeySlot slot);
// The stored binding, else the default.
HotKeyBinding storedBinding(HotKeySlot slot, const vantle::platform::SettingsStore &store);
// When another slot's stored binding is the binding: the text saying so ("… is already the … shortcut. Pick
// another."); nothing otherwise.
std::optional<QString> takenText(HotKeySlot slot, const HotKeyBinding &binding,
                                 const vantle::platform::SettingsStore &store);

}
