// The editor window's own zoom keys, as the keyboard sends them: each form of Ctrl++ steps the zoom in and each
// form of Ctrl+- steps it out, to the rail's next stop, from whichever control of the window has the focus.
#include "EditorFixture.h"

#include "CanvasReadout.h"
#include "EditorWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditorWindowKeysTest : public ::testing::Test, public EditorFixture {};

}

TEST_F(EditorWindowKeysTest, eachFormOfTheZoomKeysStepsToTheRailsNextStop)
{
    settings.setAutoSaveEnabled(false);
    EditorWindow window(captureFixture.service, recents, settings, presentation,
                        CanvasServices{clock, defaults, log, windowSystem}, EditorHooks{});
    window.resize(EditorWindow::minimumContentSize);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    publish(720, 500);
    QCoreApplication::processEvents();
    std::vector<int> applied;
    window.editor().tools().applyZoomPercent = [&](int percent) { applied.push_back(percent); };
    window.editor().readout().setZoom(1.0, 0.5);
    ASSERT_EQ(window.editor().readout().zoomPercent(), 100);

    struct ZoomKey {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int stop;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const ZoomKey keys[] = {
        {"Ctrl+-", Qt::Key_Minus, ctrl, 75},
        {"Ctrl with the keypad's -", Qt::Key_Minus, ctrl | Qt::KeypadModifier, 75},
        // Ctrl++ where + is a key of its own; Ctrl+Shift+= of a US keyboard is the desktop's to map to it, and is
        // pressed in the end-to-end test.
        {"Ctrl++", Qt::Key_Plus, ctrl, 150},
        {"Ctrl+=", Qt::Key_Equal, ctrl, 150},
        {"Ctrl with the keypad's +", Qt::Key_Plus, ctrl | Qt::KeypadModifier, 150},
    };
    for (const ZoomKey &row : keys) {
        SCOPED_TRACE(row.name);
        applied.clear();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, row.key, row.modifiers);
        EXPECT_EQ(applied, std::vector<int>{row.stop});
    }
}
