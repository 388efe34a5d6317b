// The editor view over a fake canvas: what Save, auto-save, Save As and Copy ask the canvas to write and what
// they say, the mended failures, the status toast's timing, the coach, the banner, the narrow top bar and the
// window that grows to hold it.
#include "EditorFixture.h"

#include "BPButton.h"
#include "BPPanel.h"
#include "BlueprintEnvironment.h"
#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasView.h"
#include "EditorToolbar.h"
#include "EditorWindow.h"
#include "FirstRunCoach.h"
#include "SampleBanner.h"
#include "SaveCopyButtons.h"
#include "SavePanel.h"
#include "SavePanelFormats.h"
#include "StatusRail.h"
#include "StatusToast.h"
#include "TitlebarActionArea.h"
#include "TestApplication.h"
#include "Diagnostics.h"

#include "platform/DispatchHooks.h"
#include "platform/ManualClock.h"
#include "platform/MemorySettingsStore.h"

#include <QAnimationDriver>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""h;

namespace {

// Drives a real EditorView by publishing captures into the service and calling its commands, then
// reads what the fake canvas recorded. An export stays open in exports until finishExport()
// answers it, and the status that tells its outcome follows from that answer. The delays of the
// panel, the toast and the coach run on the fixture's clock, while work the view puts off to the
// event loop needs processEvents(). Tables whose rows would disturb each other build a fresh
// EditorFixture for each row.
class EditorViewTest : public ::testing::Test, public EditorFixture {
protected:
    QString folderName() const { return QDir(folder.path()).dirName(); }
    // Lets the Save As panel open and returns it.
    QFileDialog *openedPanel()
    {
        // Asking for the panel only schedules it, so it exists once the delay has passed on the
        // clock. The result is null when none opened, which callers check before using it.
        clock.advance(EditorView::saveAsDelay);
        QCoreApplication::processEvents();
        return view->savePanel();
    }
};

}

TEST_F(EditorViewTest, newCaptureIsAutoSavedOnceAndSaveThenSaysWhereWithoutWriting)
{
    enableAutoSave();
    view->show();
    publish();
    // An ASSERT, as the lines below index the list: without the export they would read past its
    // end.
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].path, QDir(folder.path()).filePath("Screenshot-2026-01-01-090304.png"));
    finishExport(true);
    EXPECT_EQ(status(), "Auto-saved to " + folderName() + "/Screenshot-2026-01-01-090304.png");
    EXPECT_EQ(savedMarks, 1);

    view->save();
    EXPECT_EQ(exports.size(), 1u);
    EXPECT_EQ(status(), "Already saved in " + folderName() + " as Screenshot-2026-01-01-090304.png");
    // The count rises with the press of Save, even one that writes nothing; the automatic save
    // before it added none.
    EXPECT_EQ(view->savePulse(), 1);
}

// The rows follow the order of the decision. Without a capture nothing happens, and without
// auto-save the panel opens even if there are edits. With auto-save on, edits come first, then an
// original that hasn't been written, and only when neither is left does Save just say where the
// file is.
TEST_F(EditorViewTest, saveDecisionTable)
{
    const struct {
        const char *name;
        bool hasCapture;
        bool autoSave;
        bool edits;
        bool originalDone;
        const char *expected; // "panel", "edited", "original", "already", "nothing"
    } cases[] = {
        {"no capture", false, true, false, false, "nothing"},
        {"auto-save off", true, false, true, false, "panel"},
        {"edits", true, true, true, true, "edited"},
        {"original not yet written", true, true, false, false, "original"},
        {"nothing new", true, true, false, true, "already"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A bed for each row, so that exports, claimed names and the pulse count start from
        // nothing.
        EditorFixture bed;
        if (row.autoSave)
            bed.enableAutoSave();
        if (row.hasCapture)
            bed.publish();
        if (row.originalDone) {
            // The original is written and confirmed through the view's own path, since only a
            // write that succeeded counts as done.
            bed.view->autoSaveOriginal(*bed.view->currentCapture());
            bed.finishExport(true);
        }
        bed.edits = row.edits;
        // Counted after the row's preparation, so that only what save() adds is judged.
        const size_t before = bed.exports.size();
        bed.view->save();
        const std::string expected = row.expected;
        if (expected == "panel") {
            EXPECT_EQ(bed.exports.size(), before);
            bed.clock.advance(EditorView::saveAsDelay);
            ASSERT_NE(bed.view->savePanel(), nullptr);
            // Closes the panel the row has opened; the status then proves that the cancel was
            // reported.
            bed.view->savePanel()->reject();
            EXPECT_EQ(bed.status(), "save canceled");
        } else if (expected == "edited" || expected == "original") {
            ASSERT_EQ(bed.exports.size(), before + 1);
            // Both outcomes add one export, and the suffix of its path is what tells them apart.
            EXPECT_EQ(bed.exports.back().path.endsWith("-edited.png"), expected == "edited");
        } else if (expected == "already") {
            EXPECT_EQ(bed.exports.size(), before);
            EXPECT_TRUE(bed.status().startsWith("Already saved in "));
        } else {
            EXPECT_EQ(bed.exports.size(), before);
            EXPECT_EQ(bed.view->savePulse(), 1);
        }
    }
}

// A restored record is drawn with its annotations in whatever is written of it: its first auto-save is an edited
// copy, named so, and Save then names that file.
TEST_F(EditorViewTest, aRestoredRecordWithAnnotationsIsAutoSavedAsAnEditedCopy)
{
    // The name depends on what the scene holds, not on whether there is one: shapes or a crop make
    // an edited copy, while an empty scene, none at all or one that can't be parsed leave the
    // original's name.
    const struct {
        const char *name;
        std::optional<QString> scene;
        bool edited;
    } cases[] = {
        {"annotations", QStringLiteral(R"({"format_version":1,"shapes":[{"kind":"rect","id":1}]})"), true},
        {"a crop only", QStringLiteral(R"({"format_version":1,"shapes":[],"crop":{"x":1,"y":1,"w":5,"h":5}})"), true},
        {"an empty scene", QStringLiteral(R"({"format_version":1,"shapes":[]})"), false},
        {"no scene", std::nullopt, false},
        {"a scene that does not read", QStringLiteral("{"), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EditorFixture bed;
        bed.enableAutoSave();
        bed.view->show();
        QImage pixels(120, 80, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(QColor(40, 90, 160));
        CapturedImage restored(pixels, 1.0);
        restored.takenAt = QDateTime(QDate(2026, 1, 1), QTime(9, 3, 4));
        restored.recoveryRecordID = QStringLiteral("5B0C4A9E-0000-4000-8000-000000000001");
        // The fake canvas goes on reporting no edits, so an edited name in this test can come only
        // from the record's scene.
        restored.recoverySceneJSON = row.scene;
        bed.captureFixture.service.setCaptured(restored);
        ASSERT_EQ(bed.exports.size(), 1u);
        const QString expected = row.edited ? QStringLiteral("Screenshot-2026-01-01-090304-edited.png")
                                            : QStringLiteral("Screenshot-2026-01-01-090304.png");
        EXPECT_EQ(bed.exports[0].path, QDir(bed.folder.path()).filePath(expected));
        bed.finishExport(true);
        // Save must find the file under the name it was really given. For an annotated record,
        // looking only for a plain original would write a second file.
        bed.view->save();
        EXPECT_EQ(bed.exports.size(), 1u);
        EXPECT_EQ(bed.status(), "Already saved in " + QDir(bed.folder.path()).dirName() + " as " + expected);
    }
}

// A record reopened without what could not be restored of it says so as it is shown.
TEST_F(EditorViewTest, aRestoredCaptureSaysWhatCouldNotBeRestored)
{
    view->show();
    QImage pixels(120, 80, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(40, 90, 160));
    CapturedImage restored(pixels, 1.0);
    restored.recoveryRecordID = QStringLiteral("5B0C4A9E-0000-4000-8000-000000000002");
    // The record carries the notice and no scene; the status must repeat the notice word for word,
    // without a message of the view's own over it.
    restored.restoreNotice = QStringLiteral("Annotations couldn't be read — kept aside as scene.unreadable.json");
    captureFixture.service.setCaptured(restored);
    EXPECT_EQ(status(), *restored.restoreNotice);
}

// With retina export on, pixels are written as they are, at scale 1. With it off they are divided
// by the capture's scale, so scale 2 gives 0.5 and 1.5 gives about 0.667. The lossless flag is set
// for lossless WebP alone and stays false for PNG, and the quality is 90 whatever the format.
TEST_F(EditorViewTest, autoSaveWritesTheFormatsExtensionLosslessFlagAndScale)
{
    const struct {
        ExportFormat format;
        bool retina;
        double scale;
        const char *extension;
        bool lossless;
        float exportScale;
    } cases[] = {
        {ExportFormat::Png, true, 2.0, ".png", false, 1.0f},
        {ExportFormat::Jpeg, true, 1.0, ".jpg", false, 1.0f},
        {ExportFormat::WebpLossless, false, 1.0, ".webp", true, 1.0f},
        {ExportFormat::WebpLossy, false, 2.0, ".webp", false, 0.5f},
        {ExportFormat::Png, false, 1.5, ".png", false, float(1 / 1.5)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(int(row.format));
        EditorFixture bed;
        bed.enableAutoSave(row.format);
        bed.settings.setRetinaExport(row.retina);
        bed.view->show();
        bed.publish(120, 80, row.scale);
        ASSERT_EQ(bed.exports.size(), 1u);
        EXPECT_TRUE(bed.exports[0].path.endsWith(QString::fromLatin1(row.extension)));
        EXPECT_EQ(bed.exports[0].lossless, row.lossless);
        EXPECT_FLOAT_EQ(bed.exports[0].scale, row.exportScale);
        EXPECT_EQ(bed.exports[0].quality, 90);
    }
}

TEST_F(EditorViewTest, editsAreAutoSavedWhenSettledAndTheRecordGetsTheirThumbnail)
{
    enableAutoSave();
    view->show();
    const CapturedImage capture = publish();
    finishExport(true);
    view->tools().onSceneSettled();
    EXPECT_EQ(exports.size(), 1u) << "an unedited capture writes nothing when it settles";
    // From here on the fake canvas answers that there are edits; the same settling signal that
    // wrote nothing above now starts an export.
    edits = true;
    view->tools().onSceneSettled();
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_TRUE(exports[1].path.endsWith("Screenshot-2026-01-01-090304-edited.png"));
    finishExport(true);
    // The store is called with the capture's id in upper case and without braces, so the
    // comparison has to spell it the same way.
    EXPECT_TRUE(recents.calls.contains("thumbnail " + capture.id.toString(QUuid::WithoutBraces).toUpper()));
    // Later edits go to the same file.
    view->save();
    // The name claimed for the edited copy stays with the capture, so a further save overwrites
    // that file and takes no new number.
    ASSERT_EQ(exports.size(), 3u);
    EXPECT_EQ(exports[2].path, exports[1].path);
}

TEST_F(EditorViewTest, theSampleIsNeverAutoSaved)
{
    enableAutoSave();
    view->show();
    publish(120, 80, 1.0, true);
    // Edits and a settled scene are what would start an export for any other capture, so the empty
    // list below shows that the sample flag outweighs both.
    edits = true;
    view->tools().onSceneSettled();
    EXPECT_TRUE(exports.empty());
    EXPECT_TRUE(view->bannerVisible());
    EXPECT_FALSE(view->sampleBanner()->isHidden());
}

TEST_F(EditorViewTest, aFailedOriginalIsNotCountedAsSavedAndTheNextSaveRetries)
{
    enableAutoSave();
    view->show();
    publish();
    finishExport(false);
    EXPECT_EQ(status(), "Auto-save failed — check the folder in Settings");
    // The mark is set by a successful completion, not by the request. Set any earlier, it would
    // make the next Save claim that a file exists which was never written.
    EXPECT_FALSE(view->autoSavedOriginalFor().has_value());
    view->save();
    ASSERT_EQ(exports.size(), 2u);
    // The retry goes to the same path, so a failed attempt uses up no number.
    EXPECT_EQ(exports[1].path, exports[0].path);
    finishExport(true);
    view->save();
    EXPECT_EQ(status(), "Already saved in " + folderName() + " as Screenshot-2026-01-01-090304.png");
}

// A write that fails says why, in the status and in the log; a failure the engine could not name keeps the plain text.
TEST_F(EditorViewTest, aFailedWriteSaysWhyAndIsLogged)
{
    // Each reason has three wordings: auto-save points to Settings, Save As doesn't, and the log
    // has a form of its own.
    struct Case {
        VantleWriteFailure failure;
        QString autoSaveStatus;
        QString saveAsStatus;
        QString logged;
    };
    const Case cases[] = {
        {VantleWriteFailureDiskFull, "Auto-save failed — the disk is full", "Save failed — the disk is full",
         "the disk is full"},
        {VantleWriteFailureNoPermission,
         "Auto-save failed — no permission to write to the folder; check it in Settings",
         "Save failed — no permission to write to that folder", "no permission to write there"},
        {VantleWriteFailureFolderMissing, "Auto-save failed — the folder is missing; check it in Settings",
         "Save failed — the folder is missing", "the folder is missing"},
        {VantleWriteFailureOther, "Auto-save failed — check the folder in Settings", "Save failed",
         "rendering, encoding or writing the file failed"},
    };
    vantle::platform::MemoryLog diagnostics;
    // The log handed over is a local, so it is withdrawn again before the test returns.
    setDiagnosticLog(&diagnostics);
    enableAutoSave();
    view->show();
    publish();
    finishExport(true);
    // With edits standing, each save() below writes the edited copy again, and a failure leaves
    // them standing for the next row.
    edits = true;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.saveAsStatus.toStdString());
        // Lines pile up across the rows, so they are counted from here: one more after the
        // auto-save, two after Save As.
        const int linesBefore = diagnostics.lines().size();
        view->save();
        finishExport(false, row.failure);
        EXPECT_EQ(status(), row.autoSaveStatus);
        ASSERT_EQ(diagnostics.lines().size(), linesBefore + 1);
        EXPECT_TRUE(diagnostics.lines().last().startsWith("[save] auto-save could not write "));
        EXPECT_TRUE(diagnostics.lines().last().contains(exports.back().path + ": "));
        EXPECT_TRUE(exports.back().path.endsWith("/Screenshot-2026-01-01-090304-edited.png"));
        EXPECT_TRUE(diagnostics.lines().last().contains(row.logged)) << diagnostics.lines().last().toStdString();

        view->saveAs();
        QFileDialog *panel = openedPanel();
        ASSERT_NE(panel, nullptr);
        // QFileDialog keeps accept() protected, while QDialog's is public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog *>(panel)->accept();
        // finishExport() answers the oldest open request, and the auto-save above has already been
        // answered, so this one is the Save As.
        finishExport(false, row.failure);
        EXPECT_EQ(status(), row.saveAsStatus);
        ASSERT_EQ(diagnostics.lines().size(), linesBefore + 2);
        EXPECT_TRUE(diagnostics.lines().last().startsWith("[save] Save As could not write "));
        EXPECT_TRUE(diagnostics.lines().last().contains(exports.back().path + ": "))
            << diagnostics.lines().last().toStdString();
        EXPECT_TRUE(diagnostics.lines().last().contains(row.logged)) << diagnostics.lines().last().toStdString();
    }
    setDiagnosticLog(nullptr);
}

// The same outcome twice in a row is still news: once the first toast has gone, the second brings it back, and
// while it stands the second pulses it.
TEST_F(EditorViewTest, aRepeatedSaveOutcomeShowsTheToastAgain)
{
    // An outcome is a closure because it is run three times: once to show the toast, once after it
    // has gone, and once while it stands.
    struct Case {
        const char *name;
        std::function<void()> outcome;
        QString status;
    };
    const Case cases[] = {
        {"failed auto-save of the edits",
         [this] {
             edits = true;
             view->save();
             finishExport(false);
         },
         "Auto-save failed — check the folder in Settings"},
        {"nothing new to save",
         [this] {
             edits = false;
             // With the edits gone, the original written before the loop is what Save finds, and
             // so it has only a message to give.
             view->save();
         },
         "Already saved in %1 as Screenshot-2026-01-01-090304.png"},
        {"save panel cancelled",
         [this] {
             view->saveAs();
             QFileDialog *panel = openedPanel();
             // A failed ASSERT inside a lambda leaves the lambda only, so the row's own checks
             // still run afterwards.
             ASSERT_NE(panel, nullptr);
             panel->reject();
         },
         "save canceled"},
    };
    enableAutoSave();
    view->show();
    publish();
    finishExport(true);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The temporary folder's name is known only at run time, so the table has a placeholder
        // for it.
        const QString expected = row.status.contains("%1") ? row.status.arg(folderName()) : row.status;
        row.outcome();
        ASSERT_EQ(status(), expected);
        EXPECT_TRUE(view->isStatusVisible());
        // The toast expires but the status text stays set. The second run therefore sets the very
        // same text, which has to count as news although nothing about it has changed.
        clock.advance(EditorView::statusDuration);
        ASSERT_FALSE(view->isStatusVisible());

        row.outcome();
        EXPECT_TRUE(view->isStatusVisible()) << "the second outcome showed nothing";
        EXPECT_EQ(view->statusToast()->text(), expected);
        // The count is read while the second toast stands, so the one extra pulse belongs to the
        // third run alone.
        const int pulses = view->toastPulse();
        row.outcome();
        EXPECT_EQ(view->toastPulse(), pulses + 1) << "a third outcome while the toast stands did not pulse it";
        // Lets this row's toast go, so the next one starts without a toast on screen.
        clock.advance(EditorView::statusDuration);
    }
}

TEST_F(EditorViewTest, anUnavailableAutoSaveFolderSaysWhyBeforeTheSavePanelOpens)
{
    enableAutoSave();
    view->show();
    publish();
    finishExport(true);
    QDir(folder.path()).removeRecursively();
    // Removing the folder isn't noticed by itself here: the settings are told to look again, and
    // only then does canAutoSave() turn false.
    settings.refreshAutoSaveAccess();
    ASSERT_FALSE(settings.canAutoSave());
    // Sends away the toast of the successful auto-save, so the one seen below must come from the
    // Save that couldn't use the folder.
    clock.advance(EditorView::statusDuration);

    view->save();

    // Read before the clock moves: the reason is given at once, ahead of the panel, which comes
    // only after its delay.
    EXPECT_EQ(status(), "Can't auto-save to " + folderName() + " — check the folder in Settings");
    EXPECT_TRUE(view->isStatusVisible());
    EXPECT_NE(openedPanel(), nullptr) << "the save panel still offers to save elsewhere";
    view->savePanel()->reject();

    // With auto-save off the panel is what Save means: nothing to explain.
    settings.setAutoSaveEnabled(false);
    view->save();
    // Still the text of the cancel above, which shows that this Save set no explanation of its
    // own.
    EXPECT_EQ(status(), "save canceled");
    QFileDialog *panel = openedPanel();
    ASSERT_NE(panel, nullptr);
    panel->reject();
}

TEST_F(EditorViewTest, alreadySavedNamesTheFolderAndNumberedFileActuallyWritten)
{
    enableAutoSave();
    QFile other(QDir(folder.path()).filePath("Screenshot-2026-01-01-090304.png"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Stands for a foreign file in the real folder. Its name is taken, so the capture moves on to
    // number 2 and the file is left as it is.
    other.write("someone else's");
    other.close();
    view->show();
    publish();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_TRUE(exports[0].path.endsWith("Screenshot-2026-01-01-090304-2.png"));
    finishExport(true);
    // The auto-save folder moves on; the text still names where the file went.
    QTemporaryDir elsewhere;
    settings.setAutoSaveDirectory(elsewhere.path());
    // The message must come from the path that was written. Put together from the current
    // settings, it would name a folder the file isn't in.
    view->save();
    EXPECT_EQ(status(), "Already saved in " + folderName() + " as Screenshot-2026-01-01-090304-2.png");
}

TEST_F(EditorViewTest, withoutACanvasEveryCompletionStillGetsFalse)
{
    // Set before the publish, so that the capture's arrival clears the export and copy closures
    // where it would otherwise install recorders.
    canvasInstalled = false;
    enableAutoSave();
    publish();
    std::optional<bool> closed;
    // The result is read right after the call, with no clock or event loop in between. A window
    // waiting to close on this answer would be stuck if the missing canvas left the completion
    // uncalled.
    view->saveBeforeClose(nullptr, [&closed](bool ok) { closed = ok; });
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(*closed);

    std::optional<bool> panelClosed;
    QWidget parent;
    parent.resize(900, 700);
    // Given a parent, the panel is there as soon as the call returns, without the delay that
    // saveAs() has.
    view->saveBeforeClose(&parent, [&panelClosed](bool ok) { panelClosed = ok; });
    ASSERT_NE(view->savePanel(), nullptr);
    view->savePanel()->selectFile(QDir(folder.path()).filePath("kept.png"));
    static_cast<QDialog *>(view->savePanel())->accept();
    ASSERT_TRUE(panelClosed.has_value());
    // Accepting the panel isn't success: the answer follows the write, which nobody can carry out
    // here.
    EXPECT_FALSE(*panelClosed);
    EXPECT_EQ(status(), "Save failed");
}

TEST_F(EditorViewTest, saveAsProposesANameAndAFilterRewritesItsExtension)
{
    const CapturedImage capture = publish();
    settings.setLastSaveDirectory(folder.path());
    view->saveAs();
    QFileDialog *panel = openedPanel();
    ASSERT_NE(panel, nullptr);
    // The name is stamped with the clock's present time, whereas auto-save uses the time the
    // capture was taken.
    const QString proposed = "Screenshot-" + SaveFileNames::stamp(clock.currentDateTime()) + ".png";
    EXPECT_EQ(SavePanel::nameText(*panel), proposed);
    EXPECT_EQ(panel->directory().absolutePath(), QDir(settings.effectiveSaveAsDirectory()).absolutePath());
    // A platform dialog couldn't be reached from the test; Qt's own has the name field that is
    // edited below.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));

    panel->selectNameFilter(SavePanelFormats::nameFilters()[3]);
    // Selecting a filter from code doesn't send the signal a user's choice does, so the test sends
    // it for the renaming to run.
    emit panel->filterSelected(SavePanelFormats::nameFilters()[3]);
    EXPECT_TRUE(SavePanel::nameText(*panel).endsWith(".webp"));
    // The user types a name without an extension.
    panel->findChild<QLineEdit *>("fileNameEdit")->setText("chosen");
    // The name has no extension now, so the chosen filter has to supply it: row 3 turns "chosen"
    // into chosen.webp and keeps the lossless flag off.
    static_cast<QDialog *>(panel)->accept();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].path, QDir(folder.path()).filePath("chosen.webp"));
    EXPECT_FALSE(exports[0].lossless) << "lossy stays lossy";
    EXPECT_EQ(status(), "saving…");
    // Checked while the export is still open: the folder is remembered when the panel is accepted,
    // whatever becomes of the write.
    EXPECT_EQ(settings.lastSaveDirectory(), QDir(folder.path()).absolutePath());
    finishExport(true);
    EXPECT_EQ(status(), "Saved chosen.webp");
    EXPECT_EQ(savedMarks, 1);
}

TEST_F(EditorViewTest, saveAsOfAnOpenedFileProposesItsEditedNameInItsFolder)
{
    CapturedImage capture(QImage(10, 10, QImage::Format_ARGB32_Premultiplied), 1.0);
    capture.sourceURL = QUrl::fromLocalFile(QDir(folder.path()).filePath("photo.JPEG"));
    captureFixture.service.setCaptured(capture);
    view->saveAs();
    QFileDialog *panel = openedPanel();
    ASSERT_NE(panel, nullptr);
    // The source's extension is kept in lower case, not normalised to jpg, and still selects the
    // JPEG row.
    EXPECT_EQ(SavePanel::nameText(*panel), "photo-edited.jpeg");
    EXPECT_EQ(SavePanel::selectedRow(*panel), 1);
    // An opened file goes back beside its source, with no save folder chosen beforehand.
    EXPECT_EQ(panel->directory().absolutePath(), QDir(folder.path()).absolutePath());
    panel->reject();
    EXPECT_EQ(status(), "save canceled");
}

TEST_F(EditorViewTest, copyReportsItsOutcome)
{
    view->copyToClipboard();
    // With no capture the view answers by itself, so the first copy that reaches the fake canvas
    // is the one after the publish.
    EXPECT_EQ(status(), "Copy failed") << "nothing to copy";
    publish();
    view->copyToClipboard();
    ASSERT_EQ(copies.size(), 1u);
    copies[0](true);
    EXPECT_EQ(status(), "Copied to clipboard");
    // The canvas's own way to copy goes through the same reporting as the button, failures
    // included.
    view->tools().copyImage();
    copies[1](false);
    EXPECT_EQ(status(), "Copy failed");
    // Three attempts, three pulses: the count follows the asking, not the success.
    EXPECT_EQ(view->copyPulse(), 3);
}

// Traced on the clock: the text is set at 0 s and again at 4 s, so at 8 s only four seconds have
// passed since the latest and the toast stays. At 9 s the five are full and it goes.
TEST_F(EditorViewTest, statusToastStaysFiveSecondsFromTheLatestText)
{
    view->show();
    view->showStatus("one");
    EXPECT_TRUE(view->isStatusVisible());
    clock.advance(4s);
    view->showStatus("one");
    // The pulse counts texts shown, the first one included, even when the words are the same.
    EXPECT_EQ(view->toastPulse(), 2);
    clock.advance(4s);
    EXPECT_TRUE(view->isStatusVisible()) << "the same text again restarts the five seconds";
    clock.advance(1s);
    EXPECT_FALSE(view->isStatusVisible());

    captureFixture.service.setStatus("two");
    EXPECT_TRUE(view->isStatusVisible());
    EXPECT_EQ(view->statusToast()->text(), "two");
    captureFixture.service.setStatus(QString());
    EXPECT_FALSE(view->isStatusVisible()) << "an empty status hides at once";
}

TEST_F(EditorViewTest, aStatusSetBeforeTheEditorOpensShowsWhenItAppears)
{
    captureFixture.service.setStatus("captured 10x10");
    EditorFixture &bed = *this;
    bed.view->hide();
    // This tells the state of the toast, which runs and expires even while the window is hidden.
    EXPECT_TRUE(view->isStatusVisible());
    clock.advance(EditorView::statusDuration);
    EXPECT_FALSE(view->isStatusVisible());
    // The toast's time ran out with nobody there to see it, so showing the window starts it again
    // from the status the service still holds.
    view->show();
    EXPECT_TRUE(view->isStatusVisible());
}

TEST_F(EditorViewTest, fittingAnImageAlreadyFittedSaysSo)
{
    // There is nothing to change in the zoom, and a button that did nothing in silence would look
    // broken, so the view says why.
    view->statusRail()->fit();
    EXPECT_EQ(status(), "Already fitted to the window");
}

TEST_F(EditorViewTest, preferencesReachTheCanvasAtOnce)
{
    std::vector<QString> calls;
    view->tools().applyArrowHeadStyle = [&calls](ArrowHeadStyle) { calls.push_back("arrow"); };
    view->tools().applyMarginFill = [&calls](quint32) { calls.push_back("margin"); };
    // Picks whichever of the two styles isn't set, since setting the present one again would be no
    // change to pass on.
    settings.setArrowHeadStyle(settings.arrowHeadStyle() == ArrowHeadStyle(0) ? ArrowHeadStyle(1) : ArrowHeadStyle(0));
    // The margin closure is installed as well, to show that a changed arrow style doesn't push
    // unrelated preferences to the canvas.
    EXPECT_EQ(calls, std::vector<QString>{"arrow"});
}

TEST_F(EditorViewTest, switchingFromTheSampleTellsTheCanvasOnce)
{
    int changes = 0;
    publish(120, 80, 1.0, true);
    // Hooked up only once the sample is in, so that the count covers just the banner's leaving.
    view->tools().chromeHeightWillChange = [&changes] { ++changes; };
    publish();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(view->sampleBanner()->isHidden());
}

// The coach takes no keys: the canvas keeps the tool letters the card advertises, and Return, which the canvas
// lets go by, dismisses the card as the window's default action.
TEST_F(EditorViewTest, coachComesAfterItsDelayLeavesTheKeysWithTheCanvasAndReturnDismissesIt)
{
    // The fixture marks the coach as seen, so a test that wants the card has to remove the mark
    // before the view is shown.
    defaults.remove(QString::fromLatin1(EditorView::coachSeenKey));
    view->show();
    // Keyboard focus exists only in an active window, and activation comes from the window system
    // in real time, which the manual clock can't hurry.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    publish();
    CanvasView *canvas = view->canvasContainer()->view();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(view->isCoachShown());
    clock.advance(EditorView::coachDelay);
    ASSERT_TRUE(view->isCoachShown());
    QCoreApplication::processEvents();
    // Focus may settle some turns of the event loop later, so it is awaited for up to two real
    // seconds and not read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas; }, 2000))
        << "the keys went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "nothing");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    // The letter has reached the canvas and chosen its tool while the card is up, so the card
    // neither takes the key nor closes on it.
    EXPECT_EQ(view->tools().tool(), VantleToolRectangle);
    EXPECT_TRUE(view->isCoachShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(view->isCoachShown());
    // Dismissing the card is what stores the mark, so that it doesn't come back in a later
    // session.
    EXPECT_TRUE(defaults.value(QString::fromLatin1(EditorView::coachSeenKey)).toBool());

    EditorFixture seen;
    seen.view->show();
    seen.clock.advance(1s);
    EXPECT_FALSE(seen.view->isCoachShown());
}

// The second press, at 100 ms, restarts the time. At 200 ms the first press's 180 ms are over but
// only 100 have passed since the second, so the bump holds; at 280 ms it ends.
TEST_F(EditorViewTest, pressesOnTheCoachBumpItUntil180msAfterTheLast)
{
    defaults.remove(QString::fromLatin1(EditorView::coachSeenKey));
    view->show();
    clock.advance(EditorView::coachDelay);
    FirstRunCoach *coach = view->coach();
    ASSERT_NE(coach, nullptr);
    QTest::mouseClick(coach, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(coach->isBumping());
    clock.advance(100ms);
    QTest::mouseClick(coach, Qt::LeftButton, {}, QPoint(60, 40));
    clock.advance(100ms);
    EXPECT_TRUE(coach->isBumping());
    clock.advance(80ms);
    EXPECT_FALSE(coach->isBumping());
    // The rail lies outside the card, so a press there reaches its own widget and must not bump
    // the card.
    QTest::mouseClick(view->statusRail(), Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_FALSE(coach->isBumping()) << "a press outside the card";
}

namespace {

// Qt's animations on a clock of the test's own: time moves only when the test steps it.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver()
    {
        // Replaces Qt's own driver for all animations in the process, until the destructor takes
        // it out again.
        install();
        // The animation timer stops its driver whenever nothing runs and counts the real time until it starts
        // again; an endless animation keeps it running, so only the test's steps count.
        keepRunning.setDuration(1000);
        keepRunning.setLoopCount(-1);
        keepRunning.start();
    }
    ~ManualAnimationDriver() override
    {
        // The endless animation stops while this driver is still installed, so no running
        // animation is left behind on it.
        keepRunning.stop();
        uninstall();
    }
    // Counted from the latest start and not from the driver's creation; without the subtraction, a
    // restarted timer would jump ahead by the time already gone.
    qint64 elapsed() const override { return now - started; }
    // Steps the time in frames of at most 16 ms, letting queued animation starts run between them.
    void step(std::chrono::milliseconds span)
    {
        // A span of 120 ms becomes seven frames of 16 and one of 8. A step of 0 ms runs no frame
        // and only processes events, which lets queued animations start at time zero.
        for (qint64 left = span.count(); left > 0; left -= 16) {
            QCoreApplication::processEvents();
            now += std::min<qint64>(left, 16);
            advance();
        }
        QCoreApplication::processEvents();
    }

protected:
    // Time counts from each start, as the animation timer expects of its driver.
    void start() override
    {
        // Moved to the present before the base class marks the driver as running, so elapsed()
        // begins at 0.
        started = now;
        QAnimationDriver::start();
    }

private:
    qint64 now = 0;
    qint64 started = 0;
    QVariantAnimation keepRunning;
};

// The middle of the coach's card in the view, and the colour the view shows there.
QRgb coachCentreColour(EditorView &view, const QRect &card)
{
    // Grabbing paints the view with its children and their effects, so the pixel shows the card as
    // drawn, faded or shifted as it may be.
    return view.grab().toImage().pixel(card.center());
}

}

// The card slides in from the canvas's top edge with a fade over 0.25 s; a press scales it up on a spring that
// swings past 1.025 and back, the ring fades in within 0.08 s and out over 0.45 s after the bump ends; dismissed,
// it slides out over 0.2 s, takes no presses meanwhile, and is gone after.
TEST_F(EditorViewTest, theCoachSlidesInBumpsOnASpringWithARingAndSlidesOut)
{
    // Installed before the coach exists, so that its animations begin on the test's frames. The
    // test runs two times side by side: clock decides when things happen, and frames how far a
    // movement has got.
    ManualAnimationDriver frames;
    defaults.remove(QString::fromLatin1(EditorView::coachSeenKey));
    view->show();
    publish();
    clock.advance(EditorView::coachDelay);
    // A guarded pointer, as the card deletes itself at the end and the test has to see it turn
    // null.
    QPointer<FirstRunCoach> coach = view->coach();
    ASSERT_TRUE(coach);
    const QRect card = coach->geometry();
    frames.step(0ms);
    EXPECT_LT(coach->presence(), 0.05);
    // The colour under the card while it is still all but absent, for comparison with the one
    // after it has arrived.
    const QRgb before = coachCentreColour(*view, card);
    // 120 of the 250 ms: under way, with the fading effect switched on. The next 150 ms carry it
    // past the end.
    frames.step(120ms);
    EXPECT_GT(coach->presence(), 0.3);
    EXPECT_LT(coach->presence(), 1.0);
    EXPECT_TRUE(coach->graphicsEffect()->isEnabled());
    frames.step(150ms);
    EXPECT_EQ(coach->presence(), 1.0);
    EXPECT_FALSE(coach->graphicsEffect()->isEnabled()) << "a card at rest paints as a plain widget";
    const QRgb shown = coachCentreColour(*view, card);
    EXPECT_NE(shown, before) << "the card is not drawn where it arrived";

    QTest::mouseClick(coach, Qt::LeftButton, {}, QPoint(40, 40));
    frames.step(80ms);
    EXPECT_EQ(coach->ringOpacity(), 1.0);
    double largest = 1.0;
    // The peak is looked for in ten small steps, because a single long one could jump over it and
    // find the spring already on its way back.
    for (int frame = 0; frame < 10; ++frame) {
        frames.step(10ms);
        largest = std::max(largest, coach->scale());
    }
    EXPECT_GT(largest, FirstRunCoach::bumpedScale) << "the spring swings past its target";
    // The upper bound holds the overshoot to under a hundredth, so the card swings visibly but
    // doesn't leap.
    EXPECT_LT(largest, FirstRunCoach::bumpedScale + 0.01);
    // The bump's end is a timer on clock, so only this starts the ring's fading; stepping the
    // frames wouldn't.
    clock.advance(FirstRunCoach::bumpDuration);
    // Half of the 450 ms: the ring is still there but below half strength. The 240 ms after it
    // pass the end, at 465.
    frames.step(225ms);
    EXPECT_GT(coach->ringOpacity(), 0.0);
    EXPECT_LT(coach->ringOpacity(), 0.5);
    frames.step(240ms);
    EXPECT_EQ(coach->ringOpacity(), 0.0);
    EXPECT_EQ(coach->scale(), 1.0) << "the spring has come to rest";

    coach->dismiss();
    // For the view the coach is gone from the moment it is dismissed, although the widget lives on
    // until it has slid out.
    EXPECT_FALSE(view->isCoachShown());
    ASSERT_TRUE(coach);
    EXPECT_TRUE(coach->isLeaving());
    frames.step(100ms);
    EXPECT_GT(coach->presence(), 0.0);
    EXPECT_LT(coach->presence(), 0.6);
    QTest::mouseClick(coach, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(coach->isBumping()) << "a leaving card takes no presses";
    frames.step(120ms);
    // Deferred deletions wait for the event loop to return to the level they were posted from,
    // which doesn't happen inside a test, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(coach) << "the card is gone once it has slid out";
    EXPECT_NE(coachCentreColour(*view, card), shown) << "the card still shows";
}

TEST_F(EditorViewTest, atTheMinimumWidthTheTopBarFitsWithTheCompactPair)
{
    settings.setAutoSaveEnabled(false);
    view->resize(820, 480);
    view->show();
    publish();
    // Text options with editing switched on fill the toolbar with many members, which makes it a
    // hard case for the narrow window.
    view->tools().setStyleKind(ToolState::StyleKind::Text);
    view->tools().setTextEditing(true);
    QCoreApplication::processEvents();
    SaveCopyButtons *pair = view->saveCopyButtons();
    EXPECT_TRUE(pair->isCompact());
    // The window is never narrower than its controls need.
    EXPECT_GE(view->minimumWidth(), 820);
    // Repeated at the true minimum, which may be more than 820 now that the text options are in.
    view->resize(view->minimumWidth(), 480);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pair->isCompact());
    const QRect toolbar(view->toolbar()->mapTo(view.get(), QPoint()), view->toolbar()->size());
    const QRect buttons(pair->mapTo(view.get(), QPoint()), pair->size());
    // right() of a QRect is its last column, not the one after, so equality here would already be
    // an overlap of one pixel.
    EXPECT_LE(toolbar.right(), buttons.left());
    EXPECT_LE(buttons.right(), view->width());
    // Every member of the toolbar lies whole inside it, none over another.
    int previousRight = -1;
    for (const ToolbarSlot &slot : view->toolbar()->shownMembers()) {
        const QWidget *member = view->toolbar()->member(slot.member);
        // The pointer is used right below, so a shown slot without a widget must end the test
        // here.
        ASSERT_NE(member, nullptr);
        const QRect inToolbar(member->mapTo(view->toolbar(), QPoint()), member->size());
        EXPECT_GE(inToolbar.left(), previousRight) << int(slot.member);
        EXPECT_LE(inToolbar.right(), view->toolbar()->width()) << int(slot.member);
        // Lying inside the toolbar isn't enough: a layout short of room could also squeeze a
        // member below what it needs to be readable.
        EXPECT_GE(member->width(), member->minimumSizeHint().width()) << int(slot.member);
        previousRight = inToolbar.right();
    }

    // The compact form must give way again once there is room, and not stay after the first narrow
    // layout.
    view->resize(1800, 480);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pair->isCompact());
}

TEST_F(EditorViewTest, buttonsFollowCaptureAndAutoSave)
{
    SaveCopyButtons *pair = view->saveCopyButtons();
    EXPECT_FALSE(pair->saveButton()->isEnabled());
    publish();
    EXPECT_TRUE(pair->saveButton()->isEnabled());
    EXPECT_EQ(pair->saveButton()->keyHint(), "Ctrl+S");
    EXPECT_FALSE(pair->saveButton()->hasBadge());
    enableAutoSave();
    // The badge follows the setting at once, with no new capture published in between.
    EXPECT_TRUE(pair->saveButton()->hasBadge());
    EXPECT_TRUE(pair->saveButton()->toolTip().startsWith("Auto-saving to " + folder.path()));
    // The earlier capture is still published here, so it is the capturing alone that turns the
    // button off and makes captureIsReady() false.
    captureFixture.service.setCapturing(true);
    EXPECT_FALSE(pair->copyButton()->isEnabled());
    EXPECT_FALSE(view->captureIsReady());
}

namespace {

// The palette's luminance of a colour, 0 to 255.
int luminance(const QColor &colour)
{
    // The weights add up to 1000, so white gives exactly 255 and black 0, and the integer
    // arithmetic needs no clamping.
    return (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
}

// The brightest pixel of the picture inside the rectangle.
int brightest(const QImage &picture, const QRect &area)
{
    // Starts at black, so an empty area yields 0 and fails any test for light text. Both loops
    // include their last index, because bottom() and right() lie inside the rectangle.
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, luminance(picture.pixelColor(x, y)));
    return most;
}

// A light desktop (dark text in Qt's own palette) around a part drawn in the kit's dark palette.
class LightDesktopDarkKit : public ::testing::Test {
protected:
    LightDesktopDarkKit()
    {
        ensureApplication();
        // Puts a light palette on the whole application, whatever the machine's theme is, so a
        // label that took its colour from there would come out dark.
        QApplication::setPalette(QApplication::style()->standardPalette());
        // The kit's palette goes on the host alone, so the two disagree and it shows which one a
        // widget follows.
        BlueprintEnvironment::setPalette(&host, BlueprintPalette::dark());
        host.setAttribute(Qt::WA_DontShowOnScreen);
        column->setContentsMargins(0, 0, 0, 0);
    }
    // The palette belongs to the application and would outlive the test, so the one found at the
    // start is put back.
    ~LightDesktopDarkKit() override { QApplication::setPalette(saved); }

    QImage show()
    {
        // The size is settled before showing, and the events are processed so that the layout has
        // run when the picture is taken. Rectangles from inHost() match the picture only after
        // this.
        host.adjustSize();
        host.show();
        QCoreApplication::processEvents();
        return host.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QRect inHost(const QWidget *widget) const { return {widget->mapTo(&host, QPoint()), widget->size()}; }

    // Read by the member's initialiser, which runs before the constructor's body replaces the
    // application's palette.
    QPalette saved = QApplication::palette();
    vantle::platform::MemorySettingsStore store;
    vantle::platform::ManualClock clock;
    QWidget host;
    QVBoxLayout *column = new QVBoxLayout(&host);
};

}

TEST_F(LightDesktopDarkKit, theCoachsWordsAreWholeAndLightOnItsNavyCard)
{
    // Placed the editor's way: an overlay over the canvas, sized to its own hint.
    auto *coach = new FirstRunCoach(store, clock, {}, &host);
    coach->adjustSize();
    coach->move(12, 12);
    // Room for the card and 12 points on each side, as the host's own layout doesn't know about an
    // overlay that was placed by hand.
    host.setMinimumSize(coach->size() + QSize(24, 24));
    const QImage picture = show();
    const auto *card = coach->findChild<BPPanel *>();
    ASSERT_NE(card, nullptr);
    // The panel's rectangle is in the card's coordinates and is shifted into the host's, so that
    // it compares with the labels and the picture.
    const QRect panel = card->panelRect().toRect().translated(inHost(card).topLeft());
    // A card 400 points wide, its words 16 points in from its edge (its shadow's room lies outside that).
    EXPECT_EQ(panel.width(), 400);
    const int navy = luminance(BlueprintPalette::dark().panel.toQColor());
    const QList<QLabel *> labels = coach->findChildren<QLabel *>();
    // One label for the title and one for each line, so the loop below can't pass by finding too
    // few.
    ASSERT_EQ(labels.size(), 1 + int(FirstRunCoach::lines().size()));
    QRect previous;
    for (const QLabel *label : labels) {
        const QRect area = inHost(label);
        // Every line of the wrapped words has its room: none is cut off or drawn over the next.
        if (label->wordWrap()) {
            // A wrapped label's height depends on its width, so the need is worked out for the
            // width it was really given.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        EXPECT_TRUE(panel.contains(area)) << label->text().toStdString();
        // Nothing around the words clips them: their row holds them whole.
        EXPECT_EQ(label->visibleRegion(), QRegion(label->rect())) << label->text().toStdString();
        // A null rectangle intersects nothing, so the first label passes; each later one is held
        // against the label before it.
        EXPECT_FALSE(area.intersects(previous)) << label->text().toStdString();
        // The title starts at the padding; each line's words reach to it on the other side.
        if (label->wordWrap()) {
            EXPECT_EQ(area.right(), panel.right() - 16) << label->text().toStdString();
        } else {
            EXPECT_EQ(area.left(), panel.left() + 16) << label->text().toStdString();
        }
        EXPECT_FALSE(area.intersects(inHost(coach->gotItButton()))) << label->text().toStdString();
        previous = area;
        // Light words make the brightest pixel of a label's area far lighter than the card. Words
        // in the desktop's dark colour would leave the navy itself as the brightest, and the
        // margin of 80 would be missed.
        EXPECT_GT(brightest(picture, area), navy + 80) << label->text().toStdString();
    }
}

TEST_F(LightDesktopDarkKit, theSampleBannersMessageIsLightOnItsNavyBar)
{
    auto *banner = new SampleBanner({});
    // The layout gives the banner the host as its parent, so the fixture deletes it, and its width
    // follows the host's.
    column->addWidget(banner);
    const QImage picture = show();
    auto *message = banner->findChild<QLabel *>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), SampleBanner::message());
    const QRect area = inHost(message);
    // The same measure as for the coach, taken against the bar's colour, since the banner isn't
    // drawn on the card's.
    EXPECT_GT(brightest(picture, area), luminance(BlueprintPalette::dark().bar.toQColor()) + 80);
}

namespace {

// The desktop's double-click setting, counted each time it is read, set to nothing so the window stays as it is.
class CountingDoubleClick final : public vantle::platform::TitlebarDoubleClick {
public:
    Action action() override
    {
        // Counting the reads proves that a double click asks the setting once and a single click
        // doesn't ask at all.
        ++reads;
        return Action::None;
    }
    int reads = 0;
};

}

TEST(TitlebarActionArea, onlyADragPastTheDragDistanceHandsTheWindowToTheWindowManager)
{
    // Taken from the running platform, so the checks sit exactly on its limit. The limit itself
    // counts as a drag, in any direction: one less doesn't start a move, and going up by the
    // distance does.
    const int distance = QApplication::startDragDistance();
    EXPECT_FALSE(TitlebarActionArea::dragStartsMove(QPoint(10, 10), QPoint(10 + distance - 1, 10)));
    EXPECT_TRUE(TitlebarActionArea::dragStartsMove(QPoint(10, 10), QPoint(10 + distance, 10)));
    EXPECT_TRUE(TitlebarActionArea::dragStartsMove(QPoint(10, 10), QPoint(10, 10 - distance)));

    // Declared before the window, so that it outlives the area, which keeps a pointer to it.
    CountingDoubleClick setting;
    QWidget window;
    auto *area = new TitlebarActionArea(&setting, &window);
    area->setGeometry(0, 0, 200, 40);
    QSignalSpy moves(area, &TitlebarActionArea::systemMoveRequested);

    // Clicks and a double click never start a move, which would take the pointer from the second click; the
    // double click reads the desktop's setting once.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(setting.reads, 1);

    // Held and moved: nothing short of the drag distance, one move at it, none more for the rest of the drag.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 20));
    // One short of the distance from the press, so the button is held and the pointer has moved,
    // yet it is still no drag.
    QTest::mouseMove(area, QPoint(50 + distance - 1, 20));
    EXPECT_EQ(moves.count(), 0);
    QTest::mouseMove(area, QPoint(50 + distance, 20));
    EXPECT_EQ(moves.count(), 1);
    QTest::mouseMove(area, QPoint(50 + 3 * distance, 20));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50 + 3 * distance, 20));
    // Three times the distance still gives one request: the press is used up when the move starts,
    // as the window manager has the pointer from then on.
    EXPECT_EQ(moves.count(), 1);

    // Moving with the button up after a release starts nothing.
    QTest::mouseMove(area, QPoint(150, 20));
    EXPECT_EQ(moves.count(), 1);
}

TEST_F(EditorViewTest, theWindowGrowsToItsTopBarSoCopyAndThePointerReadoutShowWhole)
{
    settings.setAutoSaveEnabled(false);
    // A window with an editor of its own, beside the fixture's view. Both hear the same service,
    // so publish() below reaches this one too.
    EditorWindow window(captureFixture.service, recents, settings, presentation,
                        CanvasServices{clock, defaults, log, windowSystem}, EditorHooks{});
    window.resize(EditorWindow::minimumContentSize);
    window.show();
    publish(720, 500);
    // The text tool's options make the top bar wider than the window's least width.
    window.editor().tools().setStyleKind(ToolState::StyleKind::Text);
    window.editor().tools().setTextEditing(true);
    QCoreApplication::processEvents();
    // Asks for the smallest size again after the bar has grown. The window must refuse and keep
    // the width its editor needs, or Copy would be cut off at the edge.
    window.resize(EditorWindow::minimumContentSize);
    QCoreApplication::processEvents();
    // Makes sure that the case is a real one: if the bar fitted the least width, the checks after
    // it would prove nothing.
    ASSERT_GT(window.editor().minimumWidth(), EditorWindow::minimumContentSize.width());
    EXPECT_EQ(window.width(), window.editor().minimumWidth());
    EXPECT_EQ(window.editor().width(), window.width());
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect copy(window.editor().saveCopyButtons()->copyButton()->mapTo(&window, QPoint()),
                     window.editor().saveCopyButtons()->copyButton()->size());
    EXPECT_TRUE(picture.rect().contains(copy));
    // Past the Copy button, the top bar's own colour runs to the window's edge.
    const QColor bar = picture.pixelColor(picture.width() - 3, copy.center().y());
    // The edge must not have the button's colour, which it would if the button ran out of the
    // window. It must match the bar just past the button, which shows that nothing is left
    // unpainted between them.
    EXPECT_NE(bar, picture.pixelColor(copy.center()));
    EXPECT_EQ(bar, picture.pixelColor(copy.right() + 4, copy.center().y()));
    StatusRail *rail = window.editor().statusRail();
    const QRect railArea(rail->mapTo(&window, QPoint()), rail->QWidget::size());
    EXPECT_EQ(railArea.right(), picture.width() - 1);
}

TEST_F(EditorViewTest, closingTheWindowLetsGoOfTheCaptureAndGivesTheHeapBackOnceTheCanvasWorkIsDone)
{
    // Pixels in a buffer of the test's own, whose cleanup runs when the last picture over them goes.
    bool released = false;
    // 120 by 80 pixels of 4 bytes. QImage doesn't copy a buffer it is given, so the cleanup
    // function tells when the last picture sharing it has gone.
    std::vector<uchar> buffer(120 * 80 * 4, 0x80);
    view->show();
    captureFixture.service.setCaptured(
        CapturedImage(QImage(buffer.data(), 120, 80, 120 * 4, QImage::Format_ARGB32_Premultiplied,
                             [](void *flag) { *static_cast<bool *>(flag) = true; }, &released),
                      1.0));
    ASSERT_NE(view->canvasContainer()->view(), nullptr);
    ASSERT_TRUE(view->canvasContainer()->view()->hasDocument());
    // Holds the flag to its purpose: the view and the service still share the pixels here, so the
    // release seen later is due to the close.
    ASSERT_FALSE(released);

    view->hide();
    // The hide alone releases nothing yet; the letting go is put off to the event loop, so that a
    // window shown again at once keeps its picture.
    QCoreApplication::processEvents();
    EXPECT_FALSE(captureFixture.service.captured()) << "the closed window's capture is still published";
    EXPECT_EQ(view->canvasContainer()->view(), nullptr) << "the closed window's canvas is still there";
    EXPECT_TRUE(released) << "something still holds the closed window's pixels";
    // An hour without a trim shows that it waits for the store's work and not for a delay that
    // might be too short.
    clock.advance(1h);
    QCoreApplication::processEvents();
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "the closed canvas's last writes are still queued";
    // Runs what the view has queued at the store and returns how many entries there were. The trim
    // is that one entry, so it comes after the writes queued before it.
    EXPECT_EQ(recents.finishQueuedWork(), 1);
    EXPECT_EQ(heapTrimmer.trimCount(), 1);
    clock.advance(1h);
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 1) << "one trim a close";
}

// The last thumbnail of an edited capture is baked on a utility thread and handed to the store when it is done:
// the heap is trimmed after that, once the store has written it.
TEST_F(EditorViewTest, theTrimAfterACloseWaitsForTheClosedCanvassThumbnailAndTheStoresWork)
{
    // Background and main-thread tasks now wait in the fixture's dispatcher until the test runs
    // them, which lets it stop between the bake and the hand-over.
    vantle::platform::DispatchHooks::install(&captureFixture.dispatcher);
    view->show();
    publish();
    ASSERT_NE(view->canvasContainer()->view(), nullptr);
    // The shape goes into the real document, because the thumbnail is baked from that; the fake
    // canvas's edits flag wouldn't cause one.
    vantle_doc_add_sample_shape(view->canvasContainer()->view()->document());

    view->hide();
    QCoreApplication::processEvents();
    ASSERT_EQ(captureFixture.dispatcher.pendingUtilityTasks(), 1) << "no thumbnail bake was started";
    // An empty queue is the point here: a trim queued now would run ahead of the thumbnail that is
    // still being baked.
    EXPECT_EQ(recents.finishQueuedWork(), 0) << "the store was asked before the bake ended";
    EXPECT_EQ(heapTrimmer.trimCount(), 0);

    captureFixture.dispatcher.runUtilityTasks();
    // The bake runs as a utility task and its result reaches the store from a main task, so both
    // have to run in this order.
    captureFixture.dispatcher.runMainTasks();
    ASSERT_TRUE(recents.calls.last().startsWith("thumbnail ")) << recents.calls.join(", ").toStdString();
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "the store has not written the thumbnail yet";
    EXPECT_EQ(recents.finishQueuedWork(), 1);
    EXPECT_EQ(heapTrimmer.trimCount(), 1);
    // Taken out before the test ends, since the dispatcher belongs to the fixture and would
    // otherwise be destroyed while still installed.
    vantle::platform::DispatchHooks::install(nullptr);
    // The bake writes real files, which the recording store only notes, so the test removes them.
    for (const QString &path : recents.thumbnailPaths)
        QFile::remove(path);
}

// The freed pages are what the next capture's pictures would take: under a capture's overlay the trim waits. A
// capture given up then lets it run after the work queued meanwhile; one shown in the editor leaves it out, as the
// program has an editor on screen again.
TEST_F(EditorViewTest, theTrimAfterACloseWaitsOutACaptureUnderWay)
{
    CaptureService &service = captureFixture.service;
    view->show();
    publish();
    view->hide();
    QCoreApplication::processEvents();

    // The close has queued its trim already, and the new capture begins before the store gets to
    // it.
    service.setCapturing(true);
    EXPECT_EQ(recents.finishQueuedWork(), 1);
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "trimmed under a capture's overlay";
    service.setCapturing(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(heapTrimmer.trimCount(), 0);
    // The trim skipped under the overlay was queued anew when the capturing ended, hence one entry
    // again, and it comes after whatever the store took on meanwhile.
    EXPECT_EQ(recents.finishQueuedWork(), 1);
    EXPECT_EQ(heapTrimmer.trimCount(), 1) << "the cancelled capture left the trim undone";

    // A second close, to be followed by a capture that succeeds. The count stays at the 1 reached
    // above.
    view->show();
    publish(200, 100);
    view->hide();
    QCoreApplication::processEvents();
    service.setCapturing(true);
    recents.finishQueuedWork();
    // As a capture ends: no longer capturing, then the picture published; the window follows a moment later.
    service.setCapturing(false);
    // The window is still hidden at this point, so the published capture alone has to tell the
    // view that an editor is about to appear.
    publish(300, 150);
    QCoreApplication::processEvents();
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 1) << "trimmed while the new capture was on its way to the editor";
    view->show();
    QCoreApplication::processEvents();
    // Nothing may be left over either: a trim that was merely postponed would run here, under the
    // visible editor.
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 1) << "trimmed while the editor shows the new capture";
}

TEST_F(EditorViewTest, aCaptureAfterTheCloseGetsANewCanvasAndTheHeapOfAWindowShownAgainIsLeftAlone)
{
    view->show();
    const CapturedImage first = publish();
    // Hidden and shown again in one turn, the window keeps what it shows.
    view->hide();
    // No event loop turn lies between the two calls, so the release put off by the hide finds the
    // window visible again and does nothing.
    view->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(captureFixture.service.captured());
    EXPECT_EQ(captureFixture.service.captured()->id, first.id);
    ASSERT_NE(view->canvasContainer()->view(), nullptr);

    view->hide();
    // This time the events are processed before the window comes back, so the close takes full
    // effect and the next capture needs a new canvas.
    QCoreApplication::processEvents();
    const CapturedImage next = publish(200, 100);
    view->show();
    ASSERT_NE(view->canvasContainer()->view(), nullptr);
    ASSERT_TRUE(view->canvasContainer()->view()->capture());
    EXPECT_EQ(view->canvasContainer()->view()->capture()->id, next.id);
    EXPECT_EQ(view->canvasContainer()->view()->imageSize(), QSizeF(200, 100));
    // The trim of the close above was still waiting when the window returned. It reaches its turn
    // here and must look again before it acts.
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "the trim is for a program with no editor on screen";
}

TEST_F(EditorViewTest, aClosedWindowGivesUpItsBackingStoreAndIsPaintedWholeWhenShownAgain)
{
    // A missing store gives QSize(), which is -1 by -1 with a product of 1. The check after the
    // hide therefore accepts both no store at all and one of a single pixel.
    const auto storeSize = [this] { return view->backingStore() ? view->backingStore()->size() : QSize(); };
    // The top bar as the store holds it, against the same bar painted afresh.
    const auto topBar = [this](const QImage &pixels) {
        // Both pictures are brought to one format without alpha, so that comparing them looks at
        // colours and not at how each was stored.
        return pixels.copy(0, 0, view->width(), EditorView::topBarHeight).convertToFormat(QImage::Format_RGB32);
    };
    const auto storedTopBar = [&] {
        QPaintDevice *device = view->backingStore()->paintDevice();
        // The store's pixels can be read only if it paints into an image; otherwise a null picture
        // is returned, and the ASSERT further down stops the test.
        return device->devType() == QInternal::Image ? topBar(*static_cast<const QImage *>(device)) : QImage();
    };
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    publish();
    // Paints at once, where update() would only ask for it, so the store has its full size when it
    // is measured.
    view->repaint();
    ASSERT_EQ(storeSize(), view->size());

    view->hide();
    QCoreApplication::processEvents();
    // The area is computed in 64 bits, and anything above 1 means that pixels are still held for a
    // window nobody sees.
    EXPECT_LE(qint64(storeSize().width()) * storeSize().height(), 1)
        << "the closed window still holds a store of " << storeSize().width() << "×" << storeSize().height();

    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    publish(200, 100);
    view->repaint();
    EXPECT_EQ(storeSize(), view->size());
    const QImage stored = storedTopBar();
    ASSERT_FALSE(stored.isNull());
    // The grab paints the whole bar afresh, while the store holds only what was painted since the
    // window returned. A part left out as already painted would differ.
    EXPECT_EQ(stored, topBar(view->grab().toImage())) << "the shown window's store is not painted whole";
}

TEST_F(EditorViewTest, aCaptureReplacingTheShownOneGivesTheHeapBackOnceTheReplacedCanvasWorkIsDone)
{
    view->show();
    publish();
    // Runs whatever the first capture has queued, so a trim queued by mistake would show here.
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "the first capture of a window replaced nothing";

    // Two replacements before the store gets its turn; the requests they cause must end in a
    // single trim.
    publish(200, 100);
    publish(300, 150);
    // As after a close, time alone must not set it off: the replaced canvases may still have work
    // waiting at the store.
    clock.advance(1h);
    EXPECT_EQ(heapTrimmer.trimCount(), 0) << "trimmed before the replaced canvases' work was done";
    recents.finishQueuedWork();
    EXPECT_EQ(heapTrimmer.trimCount(), 1) << "one trim for replacements in a row";
}
