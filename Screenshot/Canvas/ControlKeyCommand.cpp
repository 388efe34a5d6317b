// The Super-letter table.
#include "ControlKeyCommand.h"

#include "ToolState.h"

#include <QChar>

namespace {

constexpr Qt::KeyboardModifiers controlLetterModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}

char latinLetterOf(int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z ? char('a' + (key - Qt::Key_A)) : 0;
}

std::optional<ControlKeyCommand> ControlKeyCommand::make(int key, Qt::KeyboardModifiers modifiers, bool,
                                                         bool hasMarkedText)
{
    using Kind = ControlKeyCommand::Kind;
    if (hasMarkedText)
        return std::nullopt;
    if (((modifiers | Qt::ShiftModifier) & controlLetterModifiers) != (Qt::MetaModifier | Qt::ShiftModifier))
        return std::nullopt;
    const char letter = latinLetterOf(key);
    if (!letter)
        return std::nullopt;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const int step = shift ? -1 : 1;
    switch (letter) {
    case 'c':
        return ControlKeyCommand{Kind::ColorRing, step};
    case 's':
        return ControlKeyCommand{Kind::Size, step};
    case 'f':
        return ControlKeyCommand{Kind::FontOrFill, step};
    case 'j':
        return ControlKeyCommand{Kind::Align, step};
    case 'h':
        return shift ? std::nullopt : std::optional(ControlKeyCommand{Kind::Shadow});
    case 'i':
        return ControlKeyCommand{shift ? Kind::ColorPanel : Kind::Eyedropper};
    case 'k':
        return shift ? std::nullopt : std::optional(ControlKeyCommand{Kind::Crop});
    default:
        break;
    }
    if (shift)
        return std::nullopt;
    if (const std::optional<VantleTool> tool = ToolState::toolForKey(letter))
        return ControlKeyCommand{Kind::Tool, 1, *tool};
    return std::nullopt;
}

bool isControlLetterKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::MetaModifier || key > 0xFFFF)
        return false;
    return QChar(char16_t(key)).isLetter();
}
