// The application's preferences: every capture, editor, export and save setting as an observable property that
// mirrors one key of the settings store, read once at creation and written back on every assignment. It also
// owns the auto-save folder (kept as a path and as bookmark data) and launch at login.
#pragma once

#include "ArrowHeadStyle.h"
#include "EditorToolStyle.h"
#include "ExportFormat.h"
#include "MarginFill.h"
#include "TextOutlineMode.h"
#include "ToolColor.h"

#include <QObject>
#include <QString>

namespace vantle::platform {
class LoginItem;
class SettingsStore;
}

class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(CaptureDelay captureDelay READ captureDelay WRITE setCaptureDelay NOTIFY captureDelayChanged)
    Q_PROPERTY(bool copyToClipboardOnCapture READ copyToClipboardOnCapture WRITE setCopyToClipboardOnCapture
                   NOTIFY copyToClipboardOnCaptureChanged)
    Q_PROPERTY(bool retinaExport READ retinaExport WRITE setRetinaExport NOTIFY retinaExportChanged)
    Q_PROPERTY(ShutterSoundMode shutterSoundMode READ shutterSoundMode WRITE setShutterSoundMode
                   NOTIFY shutterSoundModeChanged)
    Q_PROPERTY(bool exposeAllFonts READ exposeAllFonts WRITE setExposeAllFonts NOTIFY exposeAllFontsChanged)
    Q_PROPERTY(ArrowHeadStyle arrowHeadStyle READ arrowHeadStyle WRITE setArrowHeadStyle NOTIFY arrowHeadStyleChanged)
    Q_PROPERTY(MarginFill marginFill READ marginFill WRITE setMarginFill NOTIFY marginFillChanged)
    Q_PROPERTY(ToolColor marginFillCustom READ marginFillCustom WRITE setMarginFillCustom
                   NOTIFY marginFillCustomChanged)
    Q_PROPERTY(TextOutlineMode textOutlineMode READ textOutlineMode WRITE setTextOutlineMode
                   NOTIFY textOutlineModeChanged)
    Q_PROPERTY(TextOutlineMode shapeShadowMode READ shapeShadowMode WRITE setShapeShadowMode
                   NOTIFY shapeShadowModeChanged)
    Q_PROPERTY(bool cRingIncludesRecents READ cRingIncludesRecents WRITE setCRingIncludesRecents
                   NOTIFY cRingIncludesRecentsChanged)
    Q_PROPERTY(bool autoSaveEnabled READ autoSaveEnabled WRITE setAutoSaveEnabled NOTIFY autoSaveEnabledChanged)
    Q_PROPERTY(ExportFormat autoSaveFormat READ autoSaveFormat WRITE setAutoSaveFormat NOTIFY autoSaveFormatChanged)
    Q_PROPERTY(QString autoSaveDirectory READ autoSaveDirectory NOTIFY autoSaveDirectoryChanged)
    Q_PROPERTY(bool autoSaveFolderUnavailable READ autoSaveFolderUnavailable NOTIFY autoSaveFolderUnavailableChanged)
    Q_PROPERTY(QString lastSaveDirectory READ lastSaveDirectory WRITE setLastSaveDirectory
                   NOTIFY lastSaveDirectoryChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(quint32 marginFillARGB READ marginFillARGB NOTIFY marginFillARGBChanged)
    Q_PROPERTY(bool canAutoSave READ canAutoSave NOTIFY canAutoSaveChanged)

public:
    // Seconds of the timed-capture countdown; stored as the integer itself.
    enum class CaptureDelay { Three = 3, Five = 5, Ten = 10 };
    Q_ENUM(CaptureDelay)
    // System plays the shutter as a desktop event sound, always as an ordinary sound, off is silent.
    enum class ShutterSoundMode { System, Always, Off };
    Q_ENUM(ShutterSoundMode)

    // Reads every setting from the store, then restores the auto-save folder.
    AppSettings(vantle::platform::SettingsStore &defaults, vantle::platform::LoginItem &loginItem,
                QObject *parent = nullptr);

    vantle::platform::SettingsStore &defaults() const { return store; }

    CaptureDelay captureDelay() const { return delay; }
    bool copyToClipboardOnCapture() const { return copyOnCapture; }
    bool retinaExport() const { return fullResolutionExport; }
    ShutterSoundMode shutterSoundMode() const { return shutterSound; }
    bool exposeAllFonts() const { return allFonts; }
    ArrowHeadStyle arrowHeadStyle() const { return arrowHead; }
    MarginFill marginFill() const { return margin; }
    ToolColor marginFillCustom() const { return marginCustom; }
    TextOutlineMode textOutlineMode() const { return textOutline; }
    TextOutlineMode shapeShadowMode() const { return shapeShadow; }
    bool cRingIncludesRecents() const { return ringIncludesRecents; }
    bool autoSaveEnabled() const { return autoSave; }
    ExportFormat autoSaveFormat() const { return autoSaveImageFormat; }
    // The auto-save folder's path; empty when none is set.
    QString autoSaveDirectory() const { return autoSaveFolder; }
    // The folder is set but cannot be used now; auto-save is paused, the setting kept.
    bool autoSaveFolderUnavailable() const { return autoSaveUnavailable; }
    // The folder of the last Save As; empty when none.
    QString lastSaveDirectory() const { return lastSaveFolder; }
    // The folder whose access this object holds; empty when none.
    QString autoSaveAccess() const { return accessedFolder; }

    // Each setter stores the value under its key at once, also when it equals the current one; the change
    // signal comes only when the value changed.
    void setCaptureDelay(CaptureDelay value);
    void setCopyToClipboardOnCapture(bool value);
    void setRetinaExport(bool value);
    void setShutterSoundMode(ShutterSoundMode value);
    void setExposeAllFonts(bool value);
    void setArrowHeadStyle(ArrowHeadStyle value);
    void setMarginFill(MarginFill value);
    void setMarginFillCustom(ToolColor value);
    void setTextOutlineMode(TextOutlineMode value);
    void setShapeShadowMode(TextOutlineMode value);
    void setCRingIncludesRecents(bool value);
    void setAutoSaveEnabled(bool value);
    void setAutoSaveFormat(ExportFormat value);
    // An empty path removes the key.
    void setLastSaveDirectory(const QString &folder);

    // Whether the session starts the application at login. Setting it registers or unregisters without comparing
    // first; a failure is logged, and launchAtLoginChanged follows every attempt so views show the real state.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool enabled);

    // The engine's margin word 0xAARRGGBB; a custom margin is always opaque.
    quint32 marginFillARGB() const;
    // The same word for any fill and custom colour, for code that reads the settings without an instance.
    static quint32 marginFillWord(MarginFill fill, ToolColor custom);

    // Chooses the auto-save folder (an empty path clears it); the folder is judged by the next restore.
    void setAutoSaveDirectory(const QString &folder);
    // Resolves the stored bookmark again and recomputes whether the folder can be used.
    void restoreAutoSaveDirectory();
    // Drops the access held and restores again; nothing while no folder is set. Run when the settings' Save tab
    // shows and when the application becomes active.
    void refreshAutoSaveAccess();

    bool canAutoSave() const;
    QString effectiveAutoSaveDirectory() const;
    QString effectiveSaveAsDirectory() const;
    // The user's Desktop folder, or the home folder when there is no Desktop.
    static QString defaultSaveDirectory();
    // An existing, writable directory outside every Trash.
    static bool isUsableFolder(const QString &folder);

    // Readers with exactly the defaults and validation of the properties, for code that has no instance.
    static CaptureDelay readCaptureDelay(const vantle::platform::SettingsStore &defaults);
    static bool readCopyToClipboardOnCapture(const vantle::platform::SettingsStore &defaults);
    static bool readRetinaExport(const vantle::platform::SettingsStore &defaults);
    static ShutterSoundMode readShutterSoundMode(const vantle::platform::SettingsStore &defaults);
    static bool readExposeAllFonts(const vantle::platform::SettingsStore &defaults);
    static ArrowHeadStyle readArrowHeadStyle(const vantle::platform::SettingsStore &defaults);
    static MarginFill readMarginFill(const vantle::platform::SettingsStore &defaults);
    static ToolColor readMarginFillCustom(const vantle::platform::SettingsStore &defaults);
    static TextOutlineMode readTextOutlineMode(const vantle::platform::SettingsStore &defaults);
    static TextOutlineMode readShapeShadowMode(const vantle::platform::SettingsStore &defaults);
    static bool readCRingIncludesRecents(const vantle::platform::SettingsStore &defaults);
    static bool readAutoSaveEnabled(const vantle::platform::SettingsStore &defaults);
    static ExportFormat readAutoSaveFormat(const vantle::platform::SettingsStore &defaults);

    // How many recent colours the editor keeps.
    static constexpr qsizetype maximumRecentColors = 4;

    // The editor's tool style and recent colours, which have no property.
    static std::optional<EditorToolStyle> loadToolStyle(const vantle::platform::SettingsStore &defaults);
    static void saveToolStyle(const EditorToolStyle &style, vantle::platform::SettingsStore &defaults);
    // At most 4, newest first; empty when absent or undecodable.
    static QList<ToolColor> loadRecentColors(const vantle::platform::SettingsStore &defaults);
    static void saveRecentColors(const QList<ToolColor> &colors, vantle::platform::SettingsStore &defaults);

signals:
    void captureDelayChanged();
    void copyToClipboardOnCaptureChanged();
    void retinaExportChanged();
    void shutterSoundModeChanged();
    void exposeAllFontsChanged();
    void arrowHeadStyleChanged();
    void marginFillChanged();
    void marginFillCustomChanged();
    void textOutlineModeChanged();
    void shapeShadowModeChanged();
    void cRingIncludesRecentsChanged();
    void autoSaveEnabledChanged();
    void autoSaveFormatChanged();
    void autoSaveDirectoryChanged();
    void autoSaveFolderUnavailableChanged();
    void lastSaveDirectoryChanged();
    void launchAtLoginChanged();
    void marginFillARGBChanged();
    void canAutoSaveChanged();

private:
    struct DerivedValues {
        quint32 marginWord;
        bool canAutoSave;
    };

    // Runs the change, then signals the computed properties it moved.
    template <typename Change>
    void tracked(Change change);
    // Assigns the field, runs the store write, and signals when the value changed.
    template <typename T, typename Write>
    void publish(T &field, const T &value, void (AppSettings::*changed)(), Write write);
    void setAutoSaveFolder(const QString &folder);
    void setAutoSaveFolderUnavailable(bool unavailable);
    void writeLastSaveDirectory();

    vantle::platform::SettingsStore &store;
    vantle::platform::LoginItem &loginItem;
    CaptureDelay delay;
    bool copyOnCapture;
    bool fullResolutionExport;
    ShutterSoundMode shutterSound;
    bool allFonts;
    ArrowHeadStyle arrowHead;
    MarginFill margin;
    ToolColor marginCustom;
    TextOutlineMode textOutline;
    TextOutlineMode shapeShadow;
    bool ringIncludesRecents;
    bool autoSave;
    ExportFormat autoSaveImageFormat;
    QString autoSaveFolder;
    bool autoSaveUnavailable = false;
    QString accessedFolder;
    QString lastSaveFolder;
};

template <>
struct EnumRawValues<AppSettings::ShutterSoundMode> {
    static constexpr std::array<std::pair<AppSettings::ShutterSoundMode, std::string_view>, 3> cases{{
        {AppSettings::ShutterSoundMode::System, "system"},
        {AppSettings::ShutterSoundMode::Always, "always"},
        {AppSettings::ShutterSoundMode::Off, "off"},
    }};
};
