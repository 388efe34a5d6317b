// Reading, validating and writing back the preferences, and keeping the auto-save folder.
#include "AppSettings.h"

#include "Diagnostics.h"
#include "platform/FolderAccess.h"
#include "platform/LoginItem.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using vantle::platform::FolderAccess;
using vantle::platform::SettingsStore;

namespace {

namespace Key {
// These strings are the names under which the values persist: if one is renamed, its reader no
// longer finds what was stored and falls back to its default.
const QString captureDelay = QStringLiteral("capture.timerDelay");
const QString copyToClipboard = QStringLiteral("capture.copyToClipboard");
const QString retinaExport = QStringLiteral("capture.retinaExport");
const QString shutterSoundMode = QStringLiteral("capture.shutterSoundMode");
// Read to migrate older settings, never written.
const QString legacyShutterSound = QStringLiteral("capture.shutterSound");
const QString exposeAllFonts = QStringLiteral("editor.exposeAllFonts");
const QString arrowHeadStyle = QStringLiteral("editor.arrowHeadStyle");
const QString marginFill = QStringLiteral("export.marginFill");
const QString marginFillColor = QStringLiteral("export.marginFillColor");
const QString textOutline = QStringLiteral("editor.textOutline");
const QString shapeShadow = QStringLiteral("editor.shapeShadow");
const QString cRingIncludesRecents = QStringLiteral("editor.cRingIncludesRecents");
const QString autoSaveEnabled = QStringLiteral("save.autoSaveEnabled");
const QString autoSaveFormat = QStringLiteral("save.autoSaveFormat");
const QString autoSaveDirectory = QStringLiteral("save.autoSaveDirectory");
// Goes together with the path key above: restoreAutoSaveDirectory follows the bookmark first, so
// setAutoSaveDirectory must rewrite or remove it whenever the path changes.
const QString autoSaveBookmark = QStringLiteral("save.autoSaveDirectoryBookmark");
const QString lastSaveDirectory = QStringLiteral("lastSaveDirectory");
const QString toolStyle = QStringLiteral("editor.toolStyle");
const QString recentColors = QStringLiteral("editor.recentColors");
}

// Used while no custom colour is stored or the stored one cannot be parsed; marginFillWord turns
// it into 0xFFF2F2F2, since 242 is 0xF2.
constexpr ToolColor defaultMarginFillCustom{242, 242, 242, 255};

// Nothing is converted: a stored number 1 or string "true" is not a JSON boolean and gives the
// fallback, just like a missing value.
bool readBoolean(const SettingsStore &defaults, const QString &key, bool fallback)
{
    const QJsonValue value = defaults.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

// A string that matches no value of the enum gives the fallback, so a mistyped or unknown name in
// the store never reaches a field.
template <typename Enum>
Enum readEnum(const SettingsStore &defaults, const QString &key, Enum fallback)
{
    return enumFromRawValue<Enum>(defaults.string(key)).value_or(fallback);
}

// The stored path when it names an existing directory; empty otherwise.
QString existingFolder(const SettingsStore &defaults, const QString &key)
{
    // Cleaned to the form setAutoSaveDirectory also stores, so "/a/./b" and "/a/b" count as the
    // same folder when setAutoSaveFolder compares them.
    const QString path = defaults.string(key);
    return FolderAccess::isDirectory(path) ? QDir::cleanPath(path) : QString();
}

}

AppSettings::AppSettings(SettingsStore &defaults, vantle::platform::LoginItem &loginItem, QObject *parent)
    : QObject(parent)
    , store(defaults)
    , loginItem(loginItem)
    , delay(readCaptureDelay(defaults))
    , copyOnCapture(readCopyToClipboardOnCapture(defaults))
    , fullResolutionExport(readRetinaExport(defaults))
    , shutterSound(readShutterSoundMode(defaults))
    , allFonts(readExposeAllFonts(defaults))
    , arrowHead(readArrowHeadStyle(defaults))
    , margin(readMarginFill(defaults))
    , marginCustom(readMarginFillCustom(defaults))
    , textOutline(readTextOutlineMode(defaults))
    , shapeShadow(readShapeShadowMode(defaults))
    , ringIncludesRecents(readCRingIncludesRecents(defaults))
    , autoSave(readAutoSaveEnabled(defaults))
    , autoSaveImageFormat(readAutoSaveFormat(defaults))
    , autoSaveFolder(existingFolder(defaults, Key::autoSaveDirectory))
    , lastSaveFolder(existingFolder(defaults, Key::lastSaveDirectory))
{
    // Written back once, so a last folder that is gone leaves the store at launch.
    writeLastSaveDirectory();
    // Comes after the fields are loaded because it builds on autoSaveFolder. That field is empty
    // when the stored path is gone, yet the bookmark may still lead to the folder at a new place.
    restoreAutoSaveDirectory();
}

// Announces the two values that are computed from several fields and have no setter of their own.
// It compares them before and after the whole change, so a step in between that is undone again
// goes unannounced, and so does a change without effect: going from White to a custom 255, 255,
// 255 leaves the word at 0xFFFFFFFF.
template <typename Change>
void AppSettings::tracked(Change change)
{
    const DerivedValues before{marginFillARGB(), canAutoSave()};
    change();
    if (marginFillARGB() != before.marginWord)
        emit marginFillARGBChanged();
    if (canAutoSave() != before.canAutoSave)
        emit canAutoSaveChanged();
}

// The common path of the plain setters: field first, then the store, then the field's own signal,
// and last the derived signals from tracked(). A slot therefore finds both the field and the store
// up to date.
template <typename T, typename Write>
void AppSettings::publish(T &field, const T &value, void (AppSettings::*changed)(), Write write)
{
    tracked([&] {
        // Must be worked out before the assignment below, which would make the two sides equal.
        const bool differs = !(field == value);
        field = value;
        // Writes even when the value is unchanged, because the field may hold a fallback the store
        // does not contain. Confirming a shutter mode taken from the legacy key, for instance,
        // stores it under the new key. It also has to follow the assignment, as
        // writeLastSaveDirectory reads the field.
        write();
        if (differs)
            emit(this->*changed)();
    });
}

void AppSettings::setCaptureDelay(CaptureDelay value)
{
    publish(delay, value, &AppSettings::captureDelayChanged,
            [&] { store.setInteger(Key::captureDelay, static_cast<int>(value)); });
}

void AppSettings::setCopyToClipboardOnCapture(bool value)
{
    publish(copyOnCapture, value, &AppSettings::copyToClipboardOnCaptureChanged,
            [&] { store.setBoolean(Key::copyToClipboard, value); });
}

void AppSettings::setRetinaExport(bool value)
{
    publish(fullResolutionExport, value, &AppSettings::retinaExportChanged,
            [&] { store.setBoolean(Key::retinaExport, value); });
}

void AppSettings::setShutterSoundMode(ShutterSoundMode value)
{
    publish(shutterSound, value, &AppSettings::shutterSoundModeChanged,
            [&] { store.setString(Key::shutterSoundMode, rawValue(value)); });
}

void AppSettings::setExposeAllFonts(bool value)
{
    publish(allFonts, value, &AppSettings::exposeAllFontsChanged, [&] { store.setBoolean(Key::exposeAllFonts, value); });
}

void AppSettings::setArrowHeadStyle(ArrowHeadStyle value)
{
    publish(arrowHead, value, &AppSettings::arrowHeadStyleChanged,
            [&] { store.setString(Key::arrowHeadStyle, rawValue(value)); });
}

void AppSettings::setMarginFill(MarginFill value)
{
    publish(margin, value, &AppSettings::marginFillChanged, [&] { store.setString(Key::marginFill, rawValue(value)); });
}

void AppSettings::setMarginFillCustom(ToolColor value)
{
    // Kept whatever the current fill is; unless that fill is Custom, the ARGB word stays the same
    // and only this property's signal is sent.
    publish(marginCustom, value, &AppSettings::marginFillCustomChanged,
            [&] { store.setData(Key::marginFillColor, value.toJsonData()); });
}

void AppSettings::setTextOutlineMode(TextOutlineMode value)
{
    publish(textOutline, value, &AppSettings::textOutlineModeChanged,
            [&] { store.setString(Key::textOutline, rawValue(value)); });
}

void AppSettings::setShapeShadowMode(TextOutlineMode value)
{
    // Shares the outline's enum but has its own key, so the two modes are set independently.
    publish(shapeShadow, value, &AppSettings::shapeShadowModeChanged,
            [&] { store.setString(Key::shapeShadow, rawValue(value)); });
}

void AppSettings::setCRingIncludesRecents(bool value)
{
    publish(ringIncludesRecents, value, &AppSettings::cRingIncludesRecentsChanged,
            [&] { store.setBoolean(Key::cRingIncludesRecents, value); });
}

void AppSettings::setAutoSaveEnabled(bool value)
{
    publish(autoSave, value, &AppSettings::autoSaveEnabledChanged, [&] { store.setBoolean(Key::autoSaveEnabled, value); });
}

void AppSettings::setAutoSaveFormat(ExportFormat value)
{
    publish(autoSaveImageFormat, value, &AppSettings::autoSaveFormatChanged,
            [&] { store.setString(Key::autoSaveFormat, rawValue(value)); });
}

void AppSettings::setLastSaveDirectory(const QString &folder)
{
    // The folder is taken as given, neither cleaned nor checked here; whether it exists is tested
    // when the settings are next constructed. An empty string forgets it.
    publish(lastSaveFolder, folder, &AppSettings::lastSaveDirectoryChanged, [&] { writeLastSaveDirectory(); });
}

void AppSettings::writeLastSaveDirectory()
{
    // An empty field removes the key instead of storing an empty path. The constructor relies on
    // this, since existingFolder has already emptied the field for a folder that is gone.
    if (lastSaveFolder.isEmpty())
        store.remove(Key::lastSaveDirectory);
    else
        store.setString(Key::lastSaveDirectory, lastSaveFolder);
}

bool AppSettings::launchAtLogin() const
{
    // Asked afresh on each call and not kept in the settings store, so the answer follows the
    // registration itself and not the last switch position.
    return loginItem.isRegistered();
}

void AppSettings::setLaunchAtLogin(bool enabled)
{
    QString error;
    const bool done = enabled ? loginItem.registerItem(&error) : loginItem.unregisterItem(&error);
    if (!done) {
        logDiagnostic(QStringLiteral("[settings] launch-at-login ")
                      + (enabled ? QStringLiteral("register") : QStringLiteral("unregister"))
                      + QStringLiteral(" failed: ") + error);
    }
    // Also after a failure or no change: a switch the user flipped must show the real state again.
    emit launchAtLoginChanged();
}

quint32 AppSettings::marginFillARGB() const
{
    return marginFillWord(margin, marginCustom);
}

quint32 AppSettings::marginFillWord(MarginFill fill, ToolColor custom)
{
    // The word is laid out as 0xAARRGGBB. There is no default case, so a compiler can warn when a
    // new fill is added without a word here.
    switch (fill) {
    case MarginFill::White: return 0xFFFFFFFFu;
    case MarginFill::Black: return 0xFF000000u;
    case MarginFill::Transparent: return 0x00000000u;
    // The custom colour's own alpha is ignored and the margin is fully opaque: 255, 128, 0 gives
    // 0xFFFF8000 at any alpha. Only Transparent yields a see-through margin.
    case MarginFill::Custom: return 0xFF000000u | quint32(custom.r) << 16 | quint32(custom.g) << 8 | custom.b;
    }
    // Reached only by a value outside the enumerators; it then counts as white, which is also
    // readMarginFill's fallback.
    return 0xFFFFFFFFu;
}

// Changes only the field and sends its signal. Callers write the store themselves and run inside
// tracked(), which is what announces a resulting change of canAutoSave().
void AppSettings::setAutoSaveFolder(const QString &folder)
{
    if (autoSaveFolder == folder)
        return;
    autoSaveFolder = folder;
    emit autoSaveDirectoryChanged();
}

void AppSettings::setAutoSaveFolderUnavailable(bool unavailable)
{
    if (autoSaveUnavailable == unavailable)
        return;
    autoSaveUnavailable = unavailable;
    emit autoSaveFolderUnavailableChanged();
}

void AppSettings::setAutoSaveDirectory(const QString &folder)
{
    // One tracked() spans all the steps, so canAutoSave() is compared only between the old and the
    // finished state. Clearing the flag while the former folder is still set causes no signal for
    // it.
    tracked([&] {
        // Names the folder for which startAccess succeeded; emptied first so that it does not go
        // on naming the former folder when access to the new one is refused.
        accessedFolder.clear();
        // A newly chosen folder counts as available without a check; isUsableFolder is consulted
        // only when restoreAutoSaveDirectory runs.
        setAutoSaveFolderUnavailable(false);
        if (folder.isEmpty()) {
            setAutoSaveFolder(QString());
            store.remove(Key::autoSaveDirectory);
            // The bookmark has to go along with the path, or the next restore would resolve it and
            // bring back the folder just given up.
            store.remove(Key::autoSaveBookmark);
            return;
        }
        const QString path = QDir::cleanPath(folder);
        setAutoSaveFolder(path);
        store.setString(Key::autoSaveDirectory, path);
        // Without a new bookmark the old one is removed, because a restore would follow it back to
        // the former folder. The new folder is then known only by its path and counts as
        // unavailable at the next restore.
        if (const auto bookmark = FolderAccess::bookmarkData(path))
            store.setData(Key::autoSaveBookmark, *bookmark);
        else
            store.remove(Key::autoSaveBookmark);
        if (FolderAccess::startAccess(path))
            accessedFolder = path;
    });
}

void AppSettings::restoreAutoSaveDirectory()
{
    tracked([&] {
        const auto bookmark = store.data(Key::autoSaveBookmark);
        if (!bookmark) {
            // A folder known only by its path counts as unavailable; no folder at all is not.
            setAutoSaveFolderUnavailable(!autoSaveFolder.isEmpty());
            return;
        }
        // On failure the stored bookmark and path are left alone, so a later call can try again;
        // until then the flag keeps canAutoSave() false.
        const auto resolved = FolderAccess::resolveBookmark(*bookmark);
        if (!resolved) {
            setAutoSaveFolderUnavailable(true);
            return;
        }
        // The path the bookmark resolves to replaces the stored one, so a folder that was moved or
        // renamed is followed and its new path written back.
        setAutoSaveFolder(resolved->path);
        store.setString(Key::autoSaveDirectory, resolved->path);
        // Access is started before isUsableFolder looks, so that the writability check is made
        // with the access already granted.
        if (FolderAccess::startAccess(resolved->path))
            accessedFolder = resolved->path;
        const bool usable = isUsableFolder(resolved->path);
        setAutoSaveFolderUnavailable(!usable);
        // A stale bookmark is renewed only for a usable folder, so one found in the trash does not
        // get a fresh bookmark. If no new one can be made, the old one stays.
        if (resolved->stale && usable) {
            if (const auto fresh = FolderAccess::bookmarkData(resolved->path))
                store.setData(Key::autoSaveBookmark, *fresh);
        }
    });
}

void AppSettings::refreshAutoSaveAccess()
{
    if (autoSaveFolder.isEmpty())
        return;
    // Looks at the folder again, since it may have vanished, become read-only or returned after
    // the flag was last set; restoring starts access anew and updates the flag.
    accessedFolder.clear();
    restoreAutoSaveDirectory();
}

bool AppSettings::canAutoSave() const
{
    // Uses the remembered flag and does not touch the disk, so the answer is as recent as the last
    // choice, restore or refresh of the folder.
    return autoSave && !autoSaveFolder.isEmpty() && !autoSaveUnavailable;
}

QString AppSettings::effectiveAutoSaveDirectory() const
{
    // A chosen folder is returned even while it is marked unavailable, so a caller about to write
    // there needs canAutoSave() as well.
    if (!autoSaveFolder.isEmpty())
        return autoSaveFolder;
    return effectiveSaveAsDirectory();
}

QString AppSettings::effectiveSaveAsDirectory() const
{
    // The last folder was checked at construction at the latest, not here, so it may have
    // disappeared since.
    return lastSaveFolder.isEmpty() ? defaultSaveDirectory() : lastSaveFolder;
}

QString AppSettings::defaultSaveDirectory()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop location can be empty or name a folder that does not exist; the home folder then
    // takes its place.
    return FolderAccess::isDirectory(desktop) ? desktop : QDir::homePath();
}

bool AppSettings::isUsableFolder(const QString &folder)
{
    // The trash is tested separately because a folder thrown away still exists and can still be
    // writable.
    return FolderAccess::isDirectory(folder) && QFileInfo(folder).isWritable() && !FolderAccess::isInTrash(folder);
}

AppSettings::CaptureDelay AppSettings::readCaptureDelay(const SettingsStore &defaults)
{
    // Only 3 and 10 are recognised; every other number, such as 0 or 7, reads as Five.
    switch (defaults.integer(Key::captureDelay)) {
    case 3: return CaptureDelay::Three;
    case 10: return CaptureDelay::Ten;
    default: return CaptureDelay::Five;
    }
}

bool AppSettings::readCopyToClipboardOnCapture(const SettingsStore &defaults)
{
    return readBoolean(defaults, Key::copyToClipboard, false);
}

bool AppSettings::readRetinaExport(const SettingsStore &defaults)
{
    return readBoolean(defaults, Key::retinaExport, true);
}

AppSettings::ShutterSoundMode AppSettings::readShutterSoundMode(const SettingsStore &defaults)
{
    // A valid mode under the new key wins. Otherwise the older on/off setting decides, true giving
    // Always and false Off, and with neither the mode is System.
    if (const auto mode = enumFromRawValue<ShutterSoundMode>(defaults.string(Key::shutterSoundMode)))
        return *mode;
    const QJsonValue legacy = defaults.value(Key::legacyShutterSound);
    if (!legacy.isBool())
        return ShutterSoundMode::System;
    return legacy.toBool() ? ShutterSoundMode::Always : ShutterSoundMode::Off;
}

bool AppSettings::readExposeAllFonts(const SettingsStore &defaults)
{
    return readBoolean(defaults, Key::exposeAllFonts, false);
}

ArrowHeadStyle AppSettings::readArrowHeadStyle(const SettingsStore &defaults)
{
    return readEnum(defaults, Key::arrowHeadStyle, ArrowHeadStyle::Stealth);
}

MarginFill AppSettings::readMarginFill(const SettingsStore &defaults)
{
    return readEnum(defaults, Key::marginFill, MarginFill::White);
}

ToolColor AppSettings::readMarginFillCustom(const SettingsStore &defaults)
{
    const auto data = defaults.data(Key::marginFillColor);
    // Missing data and data that does not parse both end as no colour, so the next line needs just
    // one fallback.
    const auto color = data ? ToolColor::fromJsonData(*data) : std::nullopt;
    return color.value_or(defaultMarginFillCustom);
}

TextOutlineMode AppSettings::readTextOutlineMode(const SettingsStore &defaults)
{
    return readEnum(defaults, Key::textOutline, TextOutlineMode::Adaptive);
}

TextOutlineMode AppSettings::readShapeShadowMode(const SettingsStore &defaults)
{
    return readEnum(defaults, Key::shapeShadow, TextOutlineMode::Adaptive);
}

bool AppSettings::readCRingIncludesRecents(const SettingsStore &defaults)
{
    return readBoolean(defaults, Key::cRingIncludesRecents, true);
}

bool AppSettings::readAutoSaveEnabled(const SettingsStore &defaults)
{
    return readBoolean(defaults, Key::autoSaveEnabled, false);
}

ExportFormat AppSettings::readAutoSaveFormat(const SettingsStore &defaults)
{
    return readEnum(defaults, Key::autoSaveFormat, ExportFormat::Png);
}

std::optional<EditorToolStyle> AppSettings::loadToolStyle(const SettingsStore &defaults)
{
    // Gives no style both when nothing is stored and when the data cannot be parsed; the caller
    // has to supply its own starting style.
    const auto data = defaults.data(Key::toolStyle);
    return data ? EditorToolStyle::fromJsonData(*data) : std::nullopt;
}

void AppSettings::saveToolStyle(const EditorToolStyle &style, SettingsStore &defaults)
{
    defaults.setData(Key::toolStyle, style.toJsonData());
}

QList<ToolColor> AppSettings::loadRecentColors(const SettingsStore &defaults)
{
    const auto data = defaults.data(Key::recentColors);
    const auto colors = data ? ToolColor::listFromJsonData(*data) : std::nullopt;
    // The limit is applied on reading: a longer stored list keeps its first maximumRecentColors
    // entries, and an unreadable one gives an empty list.
    return colors ? colors->mid(0, maximumRecentColors) : QList<ToolColor>();
}

void AppSettings::saveRecentColors(const QList<ToolColor> &colors, SettingsStore &defaults)
{
    // Stores the list in full and in the order given, which matters because loading keeps the
    // entries at the front.
    defaults.setData(Key::recentColors, ToolColor::listToJsonData(colors));
}
