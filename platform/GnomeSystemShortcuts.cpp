// gsettings runs with a fixed argument list and no shell, in a process group of its own so that a hung one is
// killed with everything it started. Its output is only ever read as text: garbage loses the clash detail and
// nothing more.
#include "platform/GnomeSystemShortcuts.h"

#include "platform/HotKeys.h"
#include "platform/VirtualKeyCodes.h"

#include <QGuiApplication>
#include <QProcess>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace vantle::platform {

namespace {

std::chrono::milliseconds remaining(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

std::optional<quint32> modifierBit(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == "primary" || lower == "control" || lower == "ctrl" || lower == "ctl")
        return CarbonModifier::command;
    if (lower == "shift")
        return CarbonModifier::shift;
    if (lower == "alt" || lower == "mod1")
        return CarbonModifier::option;
    if (lower == "super")
        return CarbonModifier::control;
    return std::nullopt;
}

// One quoted string at text[position] (single or double quotes, backslash escapes); the position moves past it.
std::optional<QString> quoted(const QString &text, qsizetype &position)
{
    const QChar quote = text[position];
    QString result;
    for (++position; position < text.size(); ++position) {
        const QChar character = text[position];
        if (character == '\\' && position + 1 < text.size()) {
            result += text[++position];
        } else if (character == quote) {
            ++position;
            return result;
        } else {
            result += character;
        }
    }
    return std::nullopt;
}

}

const QStringList &GnomeSystemShortcuts::schemas()
{
    static const QStringList list{"org.gnome.shell.keybindings", "org.gnome.settings-daemon.plugins.media-keys",
                                  "org.gnome.desktop.wm.keybindings"};
    return list;
}

GnomeSystemShortcuts::GnomeSystemShortcuts(KeycodeLookup lookup, std::chrono::milliseconds timeLimit)
    : lookup(std::move(lookup))
    , timeLimit(timeLimit)
{
}

std::vector<SystemShortcut> GnomeSystemShortcuts::shortcuts()
{
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    std::vector<SystemShortcut> all;
    for (const QString &schema : schemas()) {
        const auto listing = listSchema(schema, deadline);
        if (!listing)
            continue;
        for (auto &shortcut : parseListing(*listing)) {
            if (shortcut.schema == schema)
                all.push_back(std::move(shortcut));
        }
    }
    return all;
}

std::optional<QString> GnomeSystemShortcuts::listSchema(const QString &schema,
                                                        std::chrono::steady_clock::time_point deadline) const
{
    QProcess process;
    process.setProgram(QStringLiteral("gsettings"));
    process.setArguments({QStringLiteral("list-recursively"), schema});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (remaining(deadline).count() == 0)
        return std::nullopt;
    process.start();
    if (!process.waitForStarted(static_cast<int>(remaining(deadline).count()))
        || !process.waitForFinished(static_cast<int>(remaining(deadline).count()))) {
        if (process.processId() > 0)
            ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<SystemShortcut> GnomeSystemShortcuts::parseListing(const QString &listing) const
{
    std::vector<SystemShortcut> found;
    for (const QString &line : listing.split('\n', Qt::SkipEmptyParts)) {
        // "SCHEMA KEY VALUE": names never hold blanks, the value may.
        const auto firstBlank = line.indexOf(' ');
        const auto secondBlank = firstBlank < 0 ? -1 : line.indexOf(' ', firstBlank + 1);
        if (secondBlank < 0)
            continue;
        const QString schema = line.left(firstBlank);
        const QString key = line.mid(firstBlank + 1, secondBlank - firstBlank - 1);
        for (const QString &accelerator : accelerators(line.mid(secondBlank + 1))) {
            if (auto shortcut = parseAccelerator(accelerator)) {
                shortcut->schema = schema;
                shortcut->key = key;
                found.push_back(std::move(*shortcut));
            }
        }
    }
    return found;
}

QStringList GnomeSystemShortcuts::accelerators(const QString &value)
{
    QString text = value.trimmed();
    // A typed empty list is printed with its type: "@as []".
    if (text.startsWith(QLatin1String("@as ")))
        text = text.mid(4).trimmed();
    const bool list = text.startsWith('[');
    if (list && !text.endsWith(']'))
        return {};
    qsizetype position = list ? 1 : 0;
    QStringList result;
    while (position < text.size()) {
        const QChar character = text[position];
        if (character == '\'' || character == '"') {
            const auto accelerator = quoted(text, position);
            if (!accelerator)
                return {};
            if (!accelerator->isEmpty() && *accelerator != QLatin1String("disabled"))
                result.append(*accelerator);
            if (!list)
                break;
        } else if (character == ',' || character == ' ' || (list && character == ']')) {
            ++position;
        } else {
            // Not a string value: booleans, numbers and the like are no key bindings.
            return {};
        }
    }
    return result;
}

std::optional<SystemShortcut> GnomeSystemShortcuts::parseAccelerator(const QString &accelerator) const
{
    quint32 modifiers = 0;
    QString rest = accelerator.trimmed();
    while (rest.startsWith('<')) {
        const auto end = rest.indexOf('>');
        if (end < 0)
            return std::nullopt;
        const auto bit = modifierBit(rest.mid(1, end - 1));
        if (!bit)
            return std::nullopt;
        modifiers |= *bit;
        rest = rest.mid(end + 1);
    }
    if (rest.isEmpty() || !lookup)
        return std::nullopt;
    const KeySym keysym = XStringToKeysym(rest.toLatin1().constData());
    if (keysym == NoSymbol)
        return std::nullopt;
    // The desktop reads "<Super>S" as the S key, as it reads "<Super>s": letters count by their lower case.
    KeySym lower = keysym;
    KeySym upper = keysym;
    XConvertCase(keysym, &lower, &upper);
    auto keycode = lookup(static_cast<quint32>(lower));
    if (!keycode && lower != keysym)
        keycode = lookup(static_cast<quint32>(keysym));
    const auto keyCode = keycode ? VirtualKeyCodes::fromX11Keycode(*keycode) : std::nullopt;
    if (!keyCode)
        return std::nullopt;
    return SystemShortcut{{}, {}, *keyCode, modifiers};
}

GnomeSystemShortcuts::KeycodeLookup GnomeSystemShortcuts::liveKeymap()
{
    return [](quint32 keysym) -> std::optional<quint32> {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return std::nullopt;
        const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return std::nullopt;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(x11->connection());
        if (!symbols)
            return std::nullopt;
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        std::optional<quint32> result;
        if (codes && codes[0] != XCB_NO_SYMBOL)
            result = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return result;
    };
}

}
