// Preferences: defaults, validation and migration of stored values, the stored forms written back, types across
// a restart, the margin word, launch at login, and the storage of the tool style and recent colours.
#include "AppSettings.h"
#include "Diagnostics.h"

#include "platform/JsonSettingsStore.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include "TestApplication.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using vantle::platform::JsonSettingsStore;
using vantle::platform::MemoryLog;
using vantle::platform::MemoryLoginItem;
using vantle::platform::MemorySettingsStore;
using Delay = AppSettings::CaptureDelay;
using Shutter = AppSettings::ShutterSoundMode;

namespace {

// Turns JSON text into the value the store keeps for data, so that a table row can hold data
// beside plain strings and numbers. The distinction matters: the same colour text stored as a
// string is rejected by the reader.
QJsonValue colourData(const char *json)
{
    return vantle::platform::SettingsStore::dataValue(json);
}

// One row: what the store holds before the settings are created, and what the named property must
// then give.
struct StoredReading {
    const char *name;
    QJsonObject stored;
    const char *property;
    QVariant expected;
};

// A value that cannot be read falls back to the default of its own property, so 7 gives Five and
// "Sharp" gives Stealth. The rules differ by type: the text "10" is accepted as a number, while
// the text "false" is not accepted as a Boolean and leaves full resolution at its default, true.
const StoredReading storedReadings[] = {
    // The countdown: 3 and 10 are kept; every other number, also 5 and 7, reads as five.
    {"delay 3", {{"capture.timerDelay", 3}}, "captureDelay", QVariant::fromValue(Delay::Three)},
    {"delay 5", {{"capture.timerDelay", 5}}, "captureDelay", QVariant::fromValue(Delay::Five)},
    {"delay 7", {{"capture.timerDelay", 7}}, "captureDelay", QVariant::fromValue(Delay::Five)},
    {"delay 10", {{"capture.timerDelay", 10}}, "captureDelay", QVariant::fromValue(Delay::Ten)},
    {"delay as numeric text", {{"capture.timerDelay", "10"}}, "captureDelay", QVariant::fromValue(Delay::Ten)},
    {"delay as other text", {{"capture.timerDelay", "ten"}}, "captureDelay", QVariant::fromValue(Delay::Five)},
    // Booleans count only when stored as Booleans.
    {"clipboard on", {{"capture.copyToClipboard", true}}, "copyToClipboardOnCapture", true},
    {"clipboard as number", {{"capture.copyToClipboard", 1}}, "copyToClipboardOnCapture", false},
    {"full resolution off", {{"capture.retinaExport", false}}, "retinaExport", false},
    {"full resolution as text", {{"capture.retinaExport", "false"}}, "retinaExport", true},
    {"all fonts on", {{"editor.exposeAllFonts", true}}, "exposeAllFonts", true},
    {"ring without recents", {{"editor.cRingIncludesRecents", false}}, "cRingIncludesRecents", false},
    {"auto-save on", {{"save.autoSaveEnabled", true}}, "autoSaveEnabled", true},
    // The shutter sound: the new key wins; without a valid one the legacy Boolean decides; else system.
    {"shutter always", {{"capture.shutterSoundMode", "always"}}, "shutterSoundMode", QVariant::fromValue(Shutter::Always)},
    {"shutter valid beats legacy", {{"capture.shutterSoundMode", "off"}, {"capture.shutterSound", true}},
     "shutterSoundMode", QVariant::fromValue(Shutter::Off)},
    {"shutter unknown with legacy false", {{"capture.shutterSoundMode", "loud"}, {"capture.shutterSound", false}},
     "shutterSoundMode", QVariant::fromValue(Shutter::Off)},
    {"shutter unknown without legacy", {{"capture.shutterSoundMode", "loud"}}, "shutterSoundMode",
     QVariant::fromValue(Shutter::System)},
    {"legacy true alone", {{"capture.shutterSound", true}}, "shutterSoundMode", QVariant::fromValue(Shutter::Always)},
    {"legacy not a Boolean", {{"capture.shutterSound", "yes"}}, "shutterSoundMode",
     QVariant::fromValue(Shutter::System)},
    // Enumerations match their raw strings exactly, letter case included.
    {"arrowhead sharp", {{"editor.arrowHeadStyle", "sharp"}}, "arrowHeadStyle", QVariant::fromValue(ArrowHeadStyle::Sharp)},
    {"arrowhead other case", {{"editor.arrowHeadStyle", "Sharp"}}, "arrowHeadStyle",
     QVariant::fromValue(ArrowHeadStyle::Stealth)},
    {"arrowhead stealthSharp", {{"editor.arrowHeadStyle", "stealthSharp"}}, "arrowHeadStyle",
     QVariant::fromValue(ArrowHeadStyle::StealthSharp)},
    {"text outline off", {{"editor.textOutline", "off"}}, "textOutlineMode", QVariant::fromValue(TextOutlineMode::Off)},
    {"shape shadow unknown", {{"editor.shapeShadow", "never"}}, "shapeShadowMode",
     QVariant::fromValue(TextOutlineMode::Adaptive)},
    {"shape shadow always", {{"editor.shapeShadow", "always"}}, "shapeShadowMode",
     QVariant::fromValue(TextOutlineMode::Always)},
    {"margin custom", {{"export.marginFill", "custom"}}, "marginFill", QVariant::fromValue(MarginFill::Custom)},
    {"margin other case", {{"export.marginFill", "Custom"}}, "marginFill", QVariant::fromValue(MarginFill::White)},
    {"margin as number", {{"export.marginFill", 2}}, "marginFill", QVariant::fromValue(MarginFill::White)},
    {"format webp lossy", {{"save.autoSaveFormat", "webpLossy"}}, "autoSaveFormat",
     QVariant::fromValue(ExportFormat::WebpLossy)},
    {"format unknown", {{"save.autoSaveFormat", "webp"}}, "autoSaveFormat", QVariant::fromValue(ExportFormat::Png)},
    // The custom margin colour is JSON data; anything else gives 242/242/242/255.
    {"margin colour", {{"export.marginFillColor", colourData(R"({"r":10,"g":20,"b":30,"a":0})")}},
     "marginFillCustom", QVariant::fromValue(ToolColor{10, 20, 30, 0})},
    {"margin colour lacking alpha", {{"export.marginFillColor", colourData(R"({"r":10,"g":20,"b":30})")}},
     "marginFillCustom", QVariant::fromValue(ToolColor{242, 242, 242, 255})},
    {"margin colour as text", {{"export.marginFillColor", R"({"r":10,"g":20,"b":30,"a":0})"}}, "marginFillCustom",
     QVariant::fromValue(ToolColor{242, 242, 242, 255})},
};

// One setter call, with the single key and JSON value it must leave behind in a store that was
// empty.
struct WrittenForm {
    const char *name;
    // A function rather than a property name and a value, so that the row goes through the typed
    // setter, whose parameter type differs from setting to setting.
    std::function<void(AppSettings &)> change;
    const char *key;
    QJsonValue stored;
};

// Each row assigns something other than the default, so the stored value cannot be mistaken for a
// default that was written out. The folder settings are left to their own tests, because they
// depend on what exists on disk.
const WrittenForm writtenForms[] = {
    {"delay as integer", [](AppSettings &s) { s.setCaptureDelay(Delay::Ten); }, "capture.timerDelay", 10},
    {"clipboard", [](AppSettings &s) { s.setCopyToClipboardOnCapture(true); }, "capture.copyToClipboard", true},
    {"full resolution", [](AppSettings &s) { s.setRetinaExport(false); }, "capture.retinaExport", false},
    {"shutter", [](AppSettings &s) { s.setShutterSoundMode(Shutter::Off); }, "capture.shutterSoundMode", "off"},
    {"all fonts", [](AppSettings &s) { s.setExposeAllFonts(true); }, "editor.exposeAllFonts", true},
    {"arrowhead", [](AppSettings &s) { s.setArrowHeadStyle(ArrowHeadStyle::StealthSharp); }, "editor.arrowHeadStyle",
     "stealthSharp"},
    {"margin", [](AppSettings &s) { s.setMarginFill(MarginFill::Transparent); }, "export.marginFill", "transparent"},
    {"margin colour", [](AppSettings &s) { s.setMarginFillCustom({1, 2, 3, 4}); }, "export.marginFillColor",
     colourData(R"({"a":4,"b":3,"g":2,"r":1})")},
    {"text outline", [](AppSettings &s) { s.setTextOutlineMode(TextOutlineMode::Always); }, "editor.textOutline",
     "always"},
    {"shape shadow", [](AppSettings &s) { s.setShapeShadowMode(TextOutlineMode::Off); }, "editor.shapeShadow", "off"},
    {"ring", [](AppSettings &s) { s.setCRingIncludesRecents(false); }, "editor.cRingIncludesRecents", false},
    {"auto-save", [](AppSettings &s) { s.setAutoSaveEnabled(true); }, "save.autoSaveEnabled", true},
    {"format", [](AppSettings &s) { s.setAutoSaveFormat(ExportFormat::WebpLossless); }, "save.autoSaveFormat",
     "webpLossless"},
};

// GoogleTest builds a new fixture for each test, so the store and the login item start out fresh.
// The tests create AppSettings themselves, which lets them fill the store first. As a local of the
// test body it is also destroyed before the two members it was given.
class AppSettingsTest : public ::testing::Test {
protected:
    MemorySettingsStore store;
    MemoryLoginItem loginItem;
};

}

// Reads the settings from an empty store and then checks that the store is still empty. A default
// that got written would afterwards look just like a value the user had chosen.
TEST_F(AppSettingsTest, emptyStoreGivesTheDefaults)
{
    AppSettings settings(store, loginItem);

    EXPECT_EQ(settings.captureDelay(), Delay::Five);
    EXPECT_FALSE(settings.copyToClipboardOnCapture());
    EXPECT_TRUE(settings.retinaExport());
    EXPECT_EQ(settings.shutterSoundMode(), Shutter::System);
    EXPECT_FALSE(settings.exposeAllFonts());
    EXPECT_EQ(settings.arrowHeadStyle(), ArrowHeadStyle::Stealth);
    EXPECT_EQ(settings.textOutlineMode(), TextOutlineMode::Adaptive);
    EXPECT_EQ(settings.shapeShadowMode(), TextOutlineMode::Adaptive);
    EXPECT_EQ(settings.marginFill(), MarginFill::White);
    EXPECT_EQ(settings.marginFillCustom(), (ToolColor{242, 242, 242, 255}));
    EXPECT_TRUE(settings.cRingIncludesRecents());
    EXPECT_FALSE(settings.autoSaveEnabled());
    EXPECT_EQ(settings.autoSaveFormat(), ExportFormat::Png);
    EXPECT_TRUE(settings.autoSaveDirectory().isEmpty());
    // Having no folder is different from having one that cannot be used; only the second raises
    // this flag.
    EXPECT_FALSE(settings.autoSaveFolderUnavailable());
    EXPECT_TRUE(settings.lastSaveDirectory().isEmpty());
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_TRUE(store.values().isEmpty()) << "reading writes nothing";
}

// Runs the reading table, with a new store and new settings for each row.
TEST_F(AppSettingsTest, storedValuesAreValidated)
{
    for (const StoredReading &row : storedReadings) {
        SCOPED_TRACE(row.name);
        // A shared store would let one row decide another. A leftover capture.shutterSound of
        // false, for example, would turn the row "shutter unknown without legacy" from System into
        // Off.
        MemorySettingsStore rowStore;
        rowStore.registerDefaults(row.stored);
        AppSettings settings(rowStore, loginItem);
        // The lookup goes by name at run time. A misspelt name gives an invalid QVariant, which
        // equals none of the expected values, so the row fails instead of being passed over.
        EXPECT_EQ(settings.property(row.property), row.expected);
    }
}

// The static readers need just a store, not an AppSettings object. Both routes have to apply the
// same validation and the same fallbacks, or two parts of the program could disagree about one
// stored value.
TEST_F(AppSettingsTest, staticReadersAgreeWithTheProperties)
{
    store.setString("editor.arrowHeadStyle", "sharp");
    store.setString("editor.textOutline", "off");
    store.setString("editor.shapeShadow", "always");
    store.setBoolean("editor.cRingIncludesRecents", false);
    // "bogus" is no known mode, so the legacy Boolean stored next decides, and false means Off. A
    // reader that ignored the legacy key would answer System.
    store.setString("capture.shutterSoundMode", "bogus");
    store.setBoolean("capture.shutterSound", false);
    AppSettings settings(store, loginItem);

    EXPECT_EQ(AppSettings::readArrowHeadStyle(store), settings.arrowHeadStyle());
    EXPECT_EQ(AppSettings::readTextOutlineMode(store), settings.textOutlineMode());
    EXPECT_EQ(AppSettings::readShapeShadowMode(store), settings.shapeShadowMode());
    EXPECT_EQ(AppSettings::readCRingIncludesRecents(store), settings.cRingIncludesRecents());
    EXPECT_EQ(AppSettings::readShutterSoundMode(store), Shutter::Off);
    // No margin colour is stored in this test, so this compares the fallback of both routes,
    // 242/242/242/255.
    EXPECT_EQ(AppSettings::readMarginFillCustom(store), settings.marginFillCustom());
}

// Validation changes what is read, not what is stored. 7 reads as Five and "Sharp" as Stealth, yet
// both stay in the store until the setter of that same setting runs.
TEST_F(AppSettingsTest, unreadableValuesStayStoredUntilTheNextWrite)
{
    store.setInteger("capture.timerDelay", 7);
    store.setString("editor.arrowHeadStyle", "Sharp");
    store.setBoolean("capture.shutterSound", true);
    AppSettings settings(store, loginItem);
    EXPECT_EQ(store.integer("capture.timerDelay"), 7);
    EXPECT_EQ(store.string("editor.arrowHeadStyle"), "Sharp");

    // The property already reads as Five because of the fallback, so a setter that skipped equal
    // values would leave the 7 in place.
    settings.setCaptureDelay(Delay::Five);
    // The same case for the shutter: the legacy true already reads as Always, and the assignment
    // must still create the new key.
    settings.setShutterSoundMode(Shutter::Always);

    EXPECT_EQ(store.value("capture.timerDelay"), QJsonValue(5)) << "writing five stores the integer 5";
    EXPECT_EQ(store.string("capture.shutterSoundMode"), "always");
    EXPECT_EQ(store.value("capture.shutterSound"), QJsonValue(true)) << "the legacy key is never written";
    // The arrowhead setter was not called, so writing the other settings must leave its unreadable
    // value alone.
    EXPECT_EQ(store.string("editor.arrowHeadStyle"), "Sharp");
}

// Runs the writing table, each row against its own empty store.
TEST_F(AppSettingsTest, eachPropertyWritesItsStoredForm)
{
    for (const WrittenForm &row : writtenForms) {
        SCOPED_TRACE(row.name);
        MemorySettingsStore rowStore;
        AppSettings settings(rowStore, loginItem);
        row.change(settings);
        // Comparing the whole store, and not just the one key, also catches a setter that writes a
        // second key on the side.
        EXPECT_EQ(rowStore.values(), (QJsonObject{{row.key, row.stored}}));
    }
}

// Writes the settings through a real file, opens that file again and checks both the values and
// the JSON types behind them.
TEST_F(AppSettingsTest, everySettingKeepsItsTypeAcrossARestart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.json");
    // Declared outside the block so that one log collects complaints from both sessions; it must
    // still be empty at the end.
    MemoryLog log;
    {
        // The end of this block plays the part of the restart. The settings are destroyed first
        // and the store after them, so what is read below comes from the file and not from memory.
        JsonSettingsStore fileStore(path, log);
        AppSettings settings(fileStore, loginItem);
        settings.setCaptureDelay(Delay::Three);
        settings.setCopyToClipboardOnCapture(true);
        settings.setRetinaExport(false);
        settings.setShutterSoundMode(Shutter::Off);
        settings.setExposeAllFonts(true);
        settings.setArrowHeadStyle(ArrowHeadStyle::Sharp);
        settings.setMarginFill(MarginFill::Custom);
        settings.setMarginFillCustom({10, 20, 30, 0});
        settings.setTextOutlineMode(TextOutlineMode::Always);
        settings.setShapeShadowMode(TextOutlineMode::Off);
        settings.setCRingIncludesRecents(false);
        settings.setAutoSaveEnabled(true);
        settings.setAutoSaveFormat(ExportFormat::Jpeg);
        // The folder has to exist, because a last save folder that is gone is dropped when the
        // settings are created again.
        settings.setLastSaveDirectory(folder.path());
    }
    JsonSettingsStore reopened(path, log);
    AppSettings settings(reopened, loginItem);

    EXPECT_EQ(settings.captureDelay(), Delay::Three);
    EXPECT_TRUE(settings.copyToClipboardOnCapture());
    EXPECT_FALSE(settings.retinaExport());
    EXPECT_EQ(settings.shutterSoundMode(), Shutter::Off);
    EXPECT_TRUE(settings.exposeAllFonts());
    EXPECT_EQ(settings.arrowHeadStyle(), ArrowHeadStyle::Sharp);
    EXPECT_EQ(settings.marginFill(), MarginFill::Custom);
    EXPECT_EQ(settings.marginFillCustom(), (ToolColor{10, 20, 30, 0}));
    EXPECT_EQ(settings.textOutlineMode(), TextOutlineMode::Always);
    EXPECT_EQ(settings.shapeShadowMode(), TextOutlineMode::Off);
    EXPECT_FALSE(settings.cRingIncludesRecents());
    EXPECT_TRUE(settings.autoSaveEnabled());
    EXPECT_EQ(settings.autoSaveFormat(), ExportFormat::Jpeg);
    EXPECT_EQ(settings.lastSaveDirectory(), folder.path());
    // The property checks above cannot prove the stored type, since a reader may accept more than
    // one: a delay kept as the text "10" would still read as Ten. These lines therefore look at
    // the stored values directly.
    EXPECT_TRUE(reopened.value("capture.copyToClipboard").isBool());
    // The delay must come back as a 64-bit integer, not as a floating-point number or text.
    EXPECT_EQ(reopened.object("capture.timerDelay").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(reopened.data("export.marginFillColor"));
    EXPECT_TRUE(log.lines().isEmpty());
}

// Opening a store on a path without a file and building the settings on it must not create the
// file. Starting with plain defaults leaves no trace on disk.
TEST_F(AppSettingsTest, creatingTheSettingsWritesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.json");
    MemoryLog log;
    JsonSettingsStore fileStore(path, log);

    AppSettings settings(fileStore, loginItem);

    EXPECT_FALSE(QFile::exists(path));
}

// Follows a damaged file through its stages: it is read as if it were empty, reported once and
// left untouched, and then set aside when the first setting is written.
TEST_F(AppSettingsTest, brokenSettingsFileGivesDefaultsAndStaysUntilASettingChanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.json");
    // The text breaks off after the last key, so it is not valid JSON although the delay of 10 in
    // front is complete. Reading Five below shows that nothing is salvaged from the readable part.
    const QByteArray broken = R"({"capture.timerDelay": 10, "lastSaveDirectory": )";
    writeFile(path, broken);
    MemoryLog log;
    JsonSettingsStore fileStore(path, log);

    AppSettings settings(fileStore, loginItem);
    EXPECT_EQ(settings.captureDelay(), Delay::Five);
    // Reading must not repair or replace the file; until a setting changes, its bytes stay exactly
    // as they were.
    EXPECT_EQ(readFile(path), broken);
    EXPECT_EQ(log.lines().size(), 1);

    settings.setCaptureDelay(Delay::Three);
    // The first write needs the path for the new file, so the old bytes are kept under another
    // name. Without that step, changing one setting would destroy everything the damaged file
    // still held.
    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path)), broken);
    // A second store on the same path reads what is on disk while the first is still open, which
    // shows that the write happened at once and produced a readable file.
    EXPECT_EQ(JsonSettingsStore(path, log).integer("capture.timerDelay"), 3);
}

// Storing and signalling follow different rules: the store receives the value on assignment, while
// listeners hear of it only when the property moves.
TEST_F(AppSettingsTest, changeSignalsOnlyForRealChangesButEveryAssignmentIsStored)
{
    AppSettings settings(store, loginItem);
    QSignalSpy delayChanges(&settings, &AppSettings::captureDelayChanged);

    // Five is already in force as the default, so there is no signal, but the key was absent and
    // now records the choice.
    settings.setCaptureDelay(Delay::Five);
    EXPECT_EQ(delayChanges.count(), 0);
    EXPECT_EQ(store.value("capture.timerDelay"), QJsonValue(5));

    settings.setCaptureDelay(Delay::Ten);
    EXPECT_EQ(delayChanges.count(), 1);
}

// Checks the margin colour as one packed number, derived from the fill and the custom colour
// together.
TEST_F(AppSettingsTest, marginWord)
{
    struct Case {
        const char *name;
        MarginFill fill;
        // The three fixed fills carry a custom colour as well, 1/2/3/4, to show that it does not
        // leak into their word.
        ToolColor custom;
        // The layout is 0xAARRGGBB. For the custom row, 10, 20 and 30 are 0x0A, 0x14 and 0x1E, and
        // with full alpha in front they make 0xFF0A141E.
        quint32 word;
    } cases[] = {
        {"white", MarginFill::White, {1, 2, 3, 4}, 0xFFFFFFFFu},
        {"black", MarginFill::Black, {1, 2, 3, 4}, 0xFF000000u},
        {"transparent", MarginFill::Transparent, {1, 2, 3, 4}, 0x00000000u},
        // The custom colour's alpha is ignored: a custom margin is always opaque.
        {"custom", MarginFill::Custom, {10, 20, 30, 0}, 0xFF0A141Eu},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share the fixture's store, so these settings start with the values of the row
        // before. That is harmless because both inputs are assigned before the word is read.
        AppSettings settings(store, loginItem);
        settings.setMarginFillCustom(row.custom);
        settings.setMarginFill(row.fill);
        EXPECT_EQ(settings.marginFillARGB(), row.word);
    }
}

// The word depends on two settings, so its signal must follow the result and not the assignments.
TEST_F(AppSettingsTest, marginWordSignalsWhenEitherSettingMovesIt)
{
    AppSettings settings(store, loginItem);
    QSignalSpy wordChanges(&settings, &AppSettings::marginFillARGBChanged);

    settings.setMarginFillCustom({1, 2, 3, 255});
    EXPECT_EQ(wordChanges.count(), 0) << "the custom colour does not show while the margin is white";
    // The colour assigned earlier, while it was hidden, takes effect here: the word goes from
    // 0xFFFFFFFF to 0xFF010203.
    settings.setMarginFill(MarginFill::Custom);
    EXPECT_EQ(wordChanges.count(), 1);
    settings.setMarginFillCustom({1, 2, 3, 0});
    EXPECT_EQ(wordChanges.count(), 1) << "alpha alone does not change the word";
    // Red changes from 1 to 9, so the word becomes 0xFF090203 and signals a second time.
    settings.setMarginFillCustom({9, 2, 3, 0});
    EXPECT_EQ(wordChanges.count(), 2);
}

// A remembered save folder that no longer exists is forgotten on creation, key included. The
// auto-save folder is treated differently: it stays stored while it is missing.
TEST_F(AppSettingsTest, lastSaveFolderThatIsGoneLeavesTheStoreAtCreation)
{
    QTemporaryDir folder;
    // This path is never created, so it stands for a folder deleted since the last run.
    store.setString("lastSaveDirectory", folder.filePath("deleted"));
    AppSettings settings(store, loginItem);

    EXPECT_TRUE(settings.lastSaveDirectory().isEmpty());
    EXPECT_FALSE(store.contains("lastSaveDirectory"));
}

TEST_F(AppSettingsTest, lastSaveFolderIsStoredAndClearedByRemovingTheKey)
{
    QTemporaryDir folder;
    AppSettings settings(store, loginItem);

    settings.setLastSaveDirectory(folder.path());
    EXPECT_EQ(store.string("lastSaveDirectory"), folder.path());
    EXPECT_EQ(settings.effectiveSaveAsDirectory(), folder.path());

    // An empty path removes the key instead of storing an empty string, and Save As then falls
    // back to the default folder.
    settings.setLastSaveDirectory(QString());
    EXPECT_FALSE(store.contains("lastSaveDirectory"));
    EXPECT_EQ(settings.effectiveSaveAsDirectory(), AppSettings::defaultSaveDirectory());
}

// Unlike captureDelay, this setter signals once per call even when nothing moves, so the repeated
// true counts too: three calls, three signals.
TEST_F(AppSettingsTest, launchAtLoginRegistersAndUnregisters)
{
    AppSettings settings(store, loginItem);
    QSignalSpy changes(&settings, &AppSettings::launchAtLoginChanged);

    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    settings.setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.callCount(), 2) << "the setter does not compare with the current status";
    settings.setLaunchAtLogin(false);
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(AppSettingsTest, launchAtLoginFailureIsLoggedAndStillSignalled)
{
    MemoryLog log;
    // The diagnostic log is shared by the whole process, so it is installed just for the calls
    // under test.
    setDiagnosticLog(&log);
    AppSettings settings(store, loginItem);
    QSignalSpy changes(&settings, &AppSettings::launchAtLoginChanged);

    loginItem.failNextCall("cannot create the folder /x");
    settings.setLaunchAtLogin(true);
    // The prepared failure covers one call only. This second attempt registers successfully, which
    // is why the log has no line for it.
    settings.setLaunchAtLogin(true);
    loginItem.failNextCall("permission denied");
    settings.setLaunchAtLogin(false);
    // The log is a local of this test; left installed, the shared pointer would outlive it.
    setDiagnosticLog(nullptr);

    EXPECT_EQ(log.lines(), (QStringList{"[settings] launch-at-login register failed: cannot create the folder /x",
                                        "[settings] launch-at-login unregister failed: permission denied"}));
    // The sequence is a failed register, a successful one and a failed unregister, so the login
    // item is still on. The property must show that and not the false last asked for.
    EXPECT_TRUE(settings.launchAtLogin());
    // Failed calls signal as well, so that a listener which already shows the requested state
    // reads the real one again.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(AppSettingsTest, toolStyleStorage)
{
    // With no stored style the loader returns nothing, which a caller can tell apart from a style
    // made of defaults.
    EXPECT_FALSE(AppSettings::loadToolStyle(store));

    EditorToolStyle style;
    style.shape = {1, 2, 3, 255};
    style.fontFamily = QStringLiteral("Georgia");
    AppSettings::saveToolStyle(style, store);
    EXPECT_TRUE(store.data("editor.toolStyle")) << "stored as data, not as a string";
    EXPECT_EQ(AppSettings::loadToolStyle(store), style);

    // Two of the colours are complete and the JSON is valid, but the style is rejected as a whole
    // rather than loaded half filled.
    store.setData("editor.toolStyle", R"({"shape":{"r":1,"g":2,"b":3,"a":255},"text":{"r":1,"g":2,"b":3,"a":255}})");
    EXPECT_FALSE(AppSettings::loadToolStyle(store)) << "a style without highlight does not load";
}

// Recent colours load as a complete list or not at all, and a longer list is cut to four. One
// entry without alpha costs the valid entry before it too.
TEST_F(AppSettingsTest, recentColourStorage)
{
    struct Case {
        const char *name;
        QJsonValue stored;
        qsizetype loaded;
    } cases[] = {
        {"absent", QJsonValue(QJsonValue::Undefined), 0},
        {"six entries load as four",
         colourData(R"([{"r":1,"g":0,"b":0,"a":255},{"r":2,"g":0,"b":0,"a":255},{"r":3,"g":0,"b":0,"a":255},)"
                    R"({"r":4,"g":0,"b":0,"a":255},{"r":5,"g":0,"b":0,"a":255},{"r":6,"g":0,"b":0,"a":255}])"),
         4},
        {"one entry lacking alpha", colourData(R"([{"r":1,"g":0,"b":0,"a":255},{"r":2,"g":0,"b":0}])"), 0},
        {"a string instead of data", QJsonValue(R"([{"r":1,"g":0,"b":0,"a":255}])"), 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        MemorySettingsStore rowStore;
        // QJsonObject does not keep a key whose value is Undefined, so the row "absent" really
        // registers nothing.
        rowStore.registerDefaults(QJsonObject{{"editor.recentColors", row.stored}});
        const QList<ToolColor> loaded = AppSettings::loadRecentColors(rowStore);
        // A fatal check, because first() below must not be called on an empty list.
        ASSERT_EQ(loaded.size(), row.loaded);
        if (row.loaded == 4) {
            // Red runs from 1 to 6 in the stored entries, so finding 1 in front shows that the
            // list is cut at its end.
            EXPECT_EQ(loaded.first(), (ToolColor{1, 0, 0, 255}));
        }
    }
}

// The raw strings are the stored form of the enumerations, so changing one would make values saved
// earlier unreadable.
TEST(StoredEnumerations, indexesAndRawStringsFollowTheFixedCaseOrder)
{
    EXPECT_EQ(caseIndex(ArrowHeadStyle::StealthSharp), 2);
    EXPECT_EQ(caseIndex(TextOutlineMode::Off), 2);
    EXPECT_EQ(rawValue(ExportFormat::WebpLossless), "webpLossless");
    EXPECT_EQ(fileExtension(ExportFormat::Jpeg), "jpg");
    // The file extension is not the raw string. A stored "webp" matches no format and reads as
    // Png, because the two WebP formats are stored as "webpLossless" and "webpLossy".
    EXPECT_EQ(fileExtension(ExportFormat::WebpLossy), "webp");
    // Being constexpr, this also requires that the list of cases can be built at compile time.
    constexpr auto formats = allCases<ExportFormat>();
    EXPECT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[3], ExportFormat::WebpLossy);
    EXPECT_EQ(enumFromRawValue<MarginFill>("black"), MarginFill::Black);
    // An unknown string gives no value here instead of a default; choosing the fallback is left to
    // the reader of each setting.
    EXPECT_FALSE(enumFromRawValue<MarginFill>("grey"));
}
