// The notes among the permission card's steps offscreen: the other-copies hint for copies in and out of a Trash,
// three listed paths and the count of the rest, the reveal of every copy, paths shown literally and on one line;
// the trouble note after an earlier request; and the picture of the settings row with its switch drawn on.
#include "GuideFixture.h"

#include "BPButton.h"
#include "BlueprintEnvironment.h"
#include "OtherCopiesNote.h"
#include "PaletteLabel.h"
#include "PermissionCard.h"
#include "SettingsRowHint.h"
#include "TintedSymbol.h"
#include "TroubleNote.h"

#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QLabel>

using Step = OnboardingStep;

namespace {

class PermissionNotesTest : public GuideFixture {
protected:
    // A guide at its permission step that asked before, so the card shows its numbered steps.
    std::unique_ptr<OnboardingModel> stepsGuide()
    {
        permission.setAccess(false);
        defaults.setBoolean("permission.screenRecording.asked", true);
        return makeModel(fullGuide(), Step::Permission);
    }
};

QStringList numberedCopies(int count)
{
    QStringList copies;
    for (int index = 0; index < count; ++index)
        copies << QStringLiteral("/opt/copy%1/vantle-screenshot").arg(index);
    return copies;
}

}

TEST_F(PermissionNotesTest, theHintSaysWhatToDoWithTheCopies)
{
    const QString userTrash = vantle::platform::XdgPaths::dataHome() + "/Trash/files/vantle-screenshot";
    const QString volumeTrash = "/media/usb/.Trash-1000/files/vantle/vantle-screenshot";
    const QString elsewhere = "/opt/vantle/vantle-screenshot";
    const QString empty = "Empty the Trash";
    const QString move = "Move them to the Trash and empty it";
    struct Case {
        const char *name;
        QStringList copies;
        QString hint;
    } cases[] = {
        {"none", {}, empty},
        {"one in the Trash, one elsewhere", {userTrash, elsewhere}, move},
        {"both in a Trash", {userTrash, volumeTrash}, empty},
        {"in a folder named .Trash", {"/home/u/.Trash/vantle-screenshot"}, empty},
        {"a name that only looks like one", {"/opt/.Trashy/vantle-screenshot"}, move},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OtherCopiesNote::hint(c.copies), c.hint);
        EXPECT_EQ(OtherCopiesNote::text(c.copies),
                  "Other copies of Vantle Screenshot can take the permission instead of this one. " + c.hint
                      + ", then start again at step 1.");
    }
}

TEST_F(PermissionNotesTest, fiveCopiesShowThreeLinesAndTheRevealGetsAllFive)
{
    copies = numberedCopies(5);
    const auto model = stepsGuide();
    PermissionCard card(*model);
    auto *note = qobject_cast<OtherCopiesNote *>(card.note());
    ASSERT_NE(note, nullptr) << "the copies' note, not the trouble note";
    ASSERT_EQ(note->pathLines().size(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(note->pathLines()[index]->text(), copies[index]);
    ASSERT_NE(note->moreLine(), nullptr);
    EXPECT_EQ(note->moreLine()->text(), QStringLiteral("and 2 more"));
    EXPECT_EQ(note->revealButton()->text(), QStringLiteral("Show in File Manager"));
    note->revealButton()->click();
    ASSERT_EQ(fileReveal.requests.size(), 1u);
    EXPECT_EQ(fileReveal.requests.front(), copies);
}

TEST_F(PermissionNotesTest, pathsShowLiterallyOnOneLineAndAThousandCopiesStayShort)
{
    const QString marked = "/opt/<b>x</b>/vantle-screenshot";
    const QString longPath = "/opt/" + QString("very-long-folder-name/").repeated(60) + "vantle-screenshot";
    QStringList many{marked, longPath};
    many << numberedCopies(998);
    OtherCopiesNote note(many, {});
    ASSERT_EQ(note.pathLines().size(), 3);
    EXPECT_EQ(note.pathLines()[0]->text(), marked);
    EXPECT_EQ(note.pathLines()[0]->textFormat(), Qt::PlainText);
    EXPECT_FALSE(note.pathLines()[1]->wordWrap());
    EXPECT_LT(note.minimumSizeHint().width(), 500) << "a long path is elided, it does not widen the card";
    ASSERT_NE(note.moreLine(), nullptr);
    EXPECT_EQ(note.moreLine()->text(), QStringLiteral("and 997 more"));
    note.resize(440, note.sizeHint().height());
    EXPECT_FALSE(note.grab().isNull());
}

TEST_F(PermissionNotesTest, theTroubleNoteFollowsAnEarlierRequestOnly)
{
    {
        const auto model = stepsGuide();
        PermissionCard card(*model);
        auto *trouble = qobject_cast<TroubleNote *>(card.note());
        ASSERT_NE(trouble, nullptr);
        EXPECT_EQ(trouble->label()->text(), TroubleNote::permissionText());
        EXPECT_EQ(trouble->symbol()->colour(), QColor(0xFF, 0x95, 0x00));
    }
    // Asked for the first time in this guide: no note.
    permission.setAccess(false);
    defaults.setBoolean("permission.screenRecording.asked", false);
    const auto model = makeModel(fullGuide(), Step::Permission);
    PermissionCard card(*model);
    model->requestPermission();
    ASSERT_EQ(card.shownState(), PermissionCard::State::Steps);
    EXPECT_EQ(card.note(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PermissionNotesTest, theSettingsRowIsOnePictureWithItsSwitchOn)
{
    for (const auto *bp : {&BlueprintPalette::dark(), &BlueprintPalette::light()}) {
        SCOPED_TRACE(bp->isDark ? "dark" : "light");
        SettingsRowHint row;
        BlueprintEnvironment::setPalette(&row, *bp);
        row.resize(row.sizeHint());
        EXPECT_EQ(row.width(), SettingsRowHint::fixedWidth);
        EXPECT_EQ(row.accessibleName(), QStringLiteral("Vantle Screenshot, switched on"));
        EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Vantle Screenshot"));
        const QImage image = row.grab().toImage();
        const QRect track = row.switchRect();
        EXPECT_EQ(track.size(), SettingsRowHint::switchSize);
        EXPECT_EQ(image.pixelColor(track.left() + 5, track.center().y()).rgb(), bp->acc.toQColor().rgb());
        const QPoint knob(track.right() - 2 - SettingsRowHint::knobSize / 2, track.center().y());
        EXPECT_EQ(image.pixelColor(knob).rgb(), bp->accInk.toQColor().rgb());
    }
}
