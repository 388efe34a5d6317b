// The unsaved-changes check of a real canvas before a quit or a close: answers at once where nothing needs
// asking, the silent write, the question on the window and each of its three answers, a second request while
// one waits, a capture replaced meanwhile, and an open text edit.
#include "CanvasInputBed.h"
#include "QuitConfirmation.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A canvas with an arrow in no saved image, its editor window's save closures recorded.
struct PromptBed : CanvasInputBed {
    // Both closures hold this bed's address, so it must not be copied or moved. The drag from
    // (100, 100) to (300, 200) draws the arrow that counts as the unsaved edit.
    PromptBed()
    {
        tools.autoSaveReady = [this] { return autoSaveReady; };
        // Keeps the completion instead of calling it, so the save stays under way until
        // finishSave() gives its outcome. The window is recorded as well: null means a silent
        // write, a window means a panel on it.
        tools.saveBeforeClose = [this](QWidget *window, std::function<void(bool)> completion) {
            saveWindows.push_back(window);
            pendingSave = std::move(completion);
        };
        view().selectTool(VantleToolArrow);
        leftDrag(viewPoint(QPointF(100, 100)), viewPoint(QPointF(300, 200)));
        settle(view());
    }

    // A question still up goes first, while the answers it gives can still be kept.
    ~PromptBed()
    {
        qDeleteAll(questions());
    }

    // Asks as the quit does; the answers so far.
    void confirmQuit()
    {
        // Answers are collected in a list, so a test can tell no answer yet from one answer, and
        // notice a second one.
        view().confirmUnsavedOnQuit([this](bool ok) { answers.push_back(ok); });
    }

    // Counts only visible boxes, since an answered one may live on for a while as a hidden child
    // of the window.
    QList<QMessageBox *> questions() const
    {
        QList<QMessageBox *> shown;
        const auto boxes = window->findChildren<QMessageBox *>();
        for (QMessageBox *box : boxes) {
            if (box->isVisible())
                shown << box;
        }
        return shown;
    }

    // Finds a button by its exact label, the "…" character included. Returns null unless exactly
    // one question is up, so the result needs a check before it is clicked.
    QAbstractButton *button(const QString &text) const
    {
        const auto boxes = questions();
        if (boxes.size() != 1)
            return nullptr;
        const auto buttons = boxes.first()->buttons();
        for (QAbstractButton *candidate : buttons) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    // Ends the pending save with the given outcome. The member is cleared before the call, so a
    // completion that starts another save can store a new one without losing it. With no save
    // pending the assertion fails.
    void finishSave(bool ok)
    {
        auto completion = std::move(pendingSave);
        pendingSave = nullptr;
        ASSERT_TRUE(completion);
        completion(ok);
    }

    bool autoSaveReady = false;
    std::vector<QWidget *> saveWindows;
    std::function<void(bool)> pendingSave;
    std::vector<bool> answers;
};

// Uses the plain bed, which has no arrow. The optional keeps a callback that did not run apart
// from an answer of false, and the answer must be there as soon as the call returns.
TEST(CanvasUnsavedChangesTest, withoutAnnotationsTheAnswerIsYesAtOnce)
{
    CanvasInputBed bed;
    bed.tools.saveBeforeClose = [](QWidget *, std::function<void(bool)>) { FAIL() << "nothing to save"; };
    std::optional<bool> answer;
    bed.view().confirmUnsavedOnQuit([&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
}

// With auto-save off, a copy of the latest edit is enough to let it go: neither a question nor a
// save follows.
TEST(CanvasUnsavedChangesTest, copiedWithAutoSaveOffQuitsWithoutAQuestion)
{
    PromptBed bed;
    bed.view().markCopied();
    bed.confirmQuit();
    EXPECT_EQ(bed.answers, std::vector<bool>{true});
    EXPECT_TRUE(bed.questions().isEmpty());
    EXPECT_TRUE(bed.saveWindows.empty());
}

// The canvas counts as confirming from the request until the write reports back, and the answer
// comes only then.
TEST(CanvasUnsavedChangesTest, autoSaveReadyWritesSilentlyThenAnswersYes)
{
    PromptBed bed;
    bed.autoSaveReady = true;
    bed.confirmQuit();
    ASSERT_EQ(bed.saveWindows, std::vector<QWidget *>{nullptr}) << "a write without a panel";
    EXPECT_TRUE(bed.answers.empty()) << "the answer waits for the write";
    EXPECT_TRUE(bed.view().isConfirmingClose());
    bed.finishSave(true);
    EXPECT_EQ(bed.answers, std::vector<bool>{true});
    EXPECT_FALSE(bed.view().isConfirmingClose());
    EXPECT_TRUE(bed.questions().isEmpty());
}

// The same failed write twice, each with a bed of its own. Without a copy the user is asked and
// the answer stays open; with the latest edit copied the answer is yes at once.
TEST(CanvasUnsavedChangesTest, aFailedSilentWriteAsksUnlessTheLatestEditWasCopied)
{
    {
        PromptBed bed;
        bed.autoSaveReady = true;
        bed.confirmQuit();
        bed.finishSave(false);
        EXPECT_TRUE(bed.answers.empty());
        EXPECT_EQ(bed.questions().size(), 1);
    }
    {
        PromptBed bed;
        bed.autoSaveReady = true;
        bed.view().markCopied();
        bed.confirmQuit();
        bed.finishSave(false);
        EXPECT_EQ(bed.answers, std::vector<bool>{true});
        EXPECT_TRUE(bed.questions().isEmpty());
    }
}

TEST(CanvasUnsavedChangesTest, theQuestionIsAWindowModalBoxOnTheEditorWindow)
{
    PromptBed bed;
    bed.confirmQuit();
    ASSERT_EQ(bed.questions().size(), 1);
    QMessageBox *box = bed.questions().first();
    EXPECT_EQ(box->parentWidget(), bed.window.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Do you want to save the changes to this capture?");
    EXPECT_EQ(box->informativeText(),
              "Your annotations are not in a saved image yet. If you don't save, the capture stays in Recent "
              "Captures with them until newer captures push it out.");
    ASSERT_NE(bed.button("Save…"), nullptr);
    ASSERT_NE(bed.button("Cancel"), nullptr);
    ASSERT_NE(bed.button("Don't Save"), nullptr);
    // Enter therefore saves, and Escape takes the same way as Cancel, so neither key can throw the
    // annotations away.
    EXPECT_EQ(box->defaultButton(), bed.button("Save…"));
    EXPECT_EQ(box->escapeButton(), bed.button("Cancel"));
    EXPECT_EQ(box->buttonRole(bed.button("Save…")), QMessageBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(bed.button("Cancel")), QMessageBox::RejectRole);
    EXPECT_EQ(box->buttonRole(bed.button("Don't Save")), QMessageBox::DestructiveRole);
    EXPECT_TRUE(bed.answers.empty());
    // Answers the question so that it is not left waiting when the test ends.
    bed.button("Cancel")->click();
}

TEST(CanvasUnsavedChangesTest, eachAnswerOfTheQuestion)
{
    // saved has a value only for the rows that reach the Save As panel; for the others the test
    // expects that no save was asked for.
    struct Row {
        const char *name;
        const char *button;
        // The Save As panel's outcome, for "Save…".
        std::optional<bool> saved;
        bool expected;
        bool sceneWritten;
    };
    const Row rows[] = {
        {"Cancel keeps everything", "Cancel", std::nullopt, false, false},
        {"Don't Save writes the scene, then yes", "Don't Save", std::nullopt, true, true},
        {"Save… and the panel saves", "Save…", true, true, false},
        {"Save… and the panel is cancelled", "Save…", false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PromptBed bed;
        // Drawing the arrow may already have written the scene, so the check below looks for
        // growth over this count and not for a fixed number.
        const auto scenesBefore = bed.recents.calls.filter("scene ").size();
        bed.confirmQuit();
        QAbstractButton *button = bed.button(row.button);
        ASSERT_NE(button, nullptr);
        button->click();
        if (row.saved) {
            // The editor window is passed here, unlike the null of the silent write, because this
            // save shows a panel.
            ASSERT_EQ(bed.saveWindows, std::vector<QWidget *>{bed.window.get()}) << "the panel goes on the window";
            EXPECT_TRUE(bed.questions().isEmpty()) << "the question goes before the panel comes";
            EXPECT_TRUE(bed.answers.empty());
            bed.finishSave(*row.saved);
        } else {
            EXPECT_TRUE(bed.saveWindows.empty());
        }
        EXPECT_EQ(bed.answers, std::vector<bool>{row.expected});
        // Only "Don't Save" must write the scene by itself: its question promises that the capture
        // stays in Recent Captures with the annotations.
        EXPECT_EQ(bed.recents.calls.filter("scene ").size() > scenesBefore, row.sceneWritten);
        EXPECT_FALSE(bed.view().isConfirmingClose());
        // The edits stay after a no: the next request asks again.
        if (!row.expected) {
            bed.confirmQuit();
            EXPECT_EQ(bed.questions().size(), 1);
            bed.button("Cancel")->click();
        }
    }
}

// The second request is answered no at once instead of joining the first. The first keeps its
// callback and gets exactly one answer when the button is clicked.
TEST(CanvasUnsavedChangesTest, aSecondRequestWhileTheQuestionIsUpIsRefused)
{
    PromptBed bed;
    bed.confirmQuit();
    std::optional<bool> second;
    bed.view().confirmUnsavedOnClose(bed.window.get(), [&](bool ok) { second = ok; });
    EXPECT_EQ(second, false);
    EXPECT_EQ(bed.questions().size(), 1) << "no second question";
    bed.button("Don't Save")->click();
    EXPECT_EQ(bed.answers, std::vector<bool>{true});
}

// The question was about the capture that load() has since replaced. Even "Don't Save" then
// answers no, so a decision about the old capture does not let the new one go.
TEST(CanvasUnsavedChangesTest, aCaptureReplacedWhileTheQuestionWaitsAnswersNo)
{
    PromptBed bed;
    bed.confirmQuit();
    ASSERT_EQ(bed.questions().size(), 1);
    bed.view().load(patternCapture(300, 200));
    bed.button("Don't Save")->click();
    EXPECT_EQ(bed.answers, std::vector<bool>{false});
}

// Uses the plain bed so that the typed text is the only edit. The request must commit the open box
// before it looks for unsaved changes; otherwise "Hi" would not count and the answer would be yes
// at once.
TEST(CanvasUnsavedChangesTest, anOpenTextEditIsCommittedAndCounts)
{
    CanvasInputBed bed;
    // Drops the completion without calling it, so no save could answer in place of the question.
    bed.tools.saveBeforeClose = [](QWidget *, std::function<void(bool)>) {};
    bed.view().selectTool(VantleToolText);
    const QPointF at = bed.viewPoint(QPointF(200, 200));
    bed.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {}, true);
    ASSERT_TRUE(vantle_text_is_editing(bed.doc()));
    const std::u16string typed = u"Hi";
    vantle_text_insert(bed.doc(), reinterpret_cast<const uint16_t *>(typed.data()), typed.size(), ~uint64_t(0), 0);
    std::optional<bool> answer;
    bed.view().confirmUnsavedOnQuit([&](bool ok) { answer = ok; });
    EXPECT_FALSE(vantle_text_is_editing(bed.doc()));
    EXPECT_FALSE(answer.has_value()) << "the committed box is an unsaved edit";
    const auto boxes = bed.window->findChildren<QMessageBox *>();
    ASSERT_EQ(boxes.size(), 1);
    for (QAbstractButton *button : boxes.first()->buttons()) {
        if (button->text() == "Cancel")
            button->click();
    }
    EXPECT_EQ(answer, false);
}

// The arrow is still unsaved, but with the window hidden the request is answered yes instead of
// waiting for a question.
TEST(CanvasUnsavedChangesTest, withoutAnOpenWindowTheAnswerIsYes)
{
    PromptBed bed;
    bed.window->hide();
    EXPECT_FALSE(bed.view().isWindowOpen());
    bed.confirmQuit();
    EXPECT_EQ(bed.answers, std::vector<bool>{true});
}

// close() only starts the question and the window stays. After Cancel a new close asks again;
// after "Don't Save" the window goes by itself, without another call to close().
TEST(CanvasUnsavedChangesTest, closingTheWindowAsksAndDontSaveClosesIt)
{
    PromptBed bed;
    bed.window->close();
    EXPECT_TRUE(bed.window->isVisible()) << "the close waits for the answer";
    ASSERT_EQ(bed.questions().size(), 1);
    bed.button("Cancel")->click();
    EXPECT_TRUE(bed.window->isVisible());

    bed.window->close();
    ASSERT_EQ(bed.questions().size(), 1);
    bed.button("Don't Save")->click();
    EXPECT_FALSE(bed.window->isVisible());
}

// The free function takes any QObject. One that is not a canvas is answered yes at once, while a
// canvas gets its usual question.
TEST(CanvasUnsavedChangesTest, theShellsQuitAsksTheCanvasAndNothingElse)
{
    PromptBed bed;
    std::optional<bool> answer;
    QObject notACanvas;
    confirmUnsavedOnQuit(&notACanvas, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    answer.reset();
    confirmUnsavedOnQuit(&bed.view(), [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer.has_value());
    ASSERT_EQ(bed.questions().size(), 1);
    bed.button("Cancel")->click();
    EXPECT_EQ(answer, false);
}

}

// The editor builds its content before its window takes it in: the canvas's first window is a panel that
// later becomes a child. The guard moves to the window the canvas shows in.
TEST(CanvasUnsavedChangesTest, theGuardFollowsTheCanvasIntoTheWindowItShowsIn)
{
    // The bed's own window is the first one the canvas was in. Adding the container to the layout
    // moves it, and the canvas with it, into editorWindow.
    PromptBed bed;
    QWidget editorWindow;
    (new QVBoxLayout(&editorWindow))->addWidget(bed.container);
    editorWindow.resize(900, 600);
    editorWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editorWindow));
    // Makes sure that the move has happened, since closing a window without the canvas would say
    // nothing about the guard.
    ASSERT_EQ(bed.view().window(), &editorWindow);

    editorWindow.close();
    EXPECT_TRUE(editorWindow.isVisible()) << "the close waits for the answer";
    // Searched on editorWindow because the bed's questions() and button() look only at the bed's
    // own window.
    const auto questions = editorWindow.findChildren<QMessageBox *>();
    ASSERT_EQ(questions.size(), 1);
    QAbstractButton *dontSave = nullptr;
    for (QAbstractButton *button : questions.first()->buttons()) {
        if (button->text() == "Don't Save")
            dontSave = button;
    }
    ASSERT_NE(dontSave, nullptr);
    dontSave->click();
    EXPECT_FALSE(editorWindow.isVisible());
}
