// The Save and Copy pair as drawn: the unsaved-edits dot lies whole inside Save, in the full and the compact form.
#include "SaveCopyButtons.h"
#include "ToolbarTesting.h"

#include "TestApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(SaveCopyButtonsTest, theUnsavedDotLiesInsideTheSaveButton)
{
    ensureApplication();
    RecordingTools recording;
    recording.settings.setAutoSaveEnabled(false);
    recording.tools.setHasUnsavedEdits(true);
    SaveCopyButtons pair(recording.tools, recording.settings);
    pair.show();
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        pair.setCompact(compact);
        QCoreApplication::processEvents();
        OutputButton *save = pair.saveButton();
        ASSERT_TRUE(save->hasDot());
        const QRectF button(save->rect());
        const QRectF dot = save->dotRingRect();
        EXPECT_TRUE(button.contains(dot)) << "the dot at (" << dot.x() << ", " << dot.y() << ") in a button of "
                                          << button.width() << " × " << button.height();
    }
}
