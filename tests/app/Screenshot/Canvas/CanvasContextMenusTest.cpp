// The canvas's context menus on the real engine: which menu a secondary click opens and what it holds for the
// shape under it, the chosen item's action, Copy and Paste enabled as their keys would act, Paste at the point
// the menu was opened, and the space bar read again after the menu had the keyboard.
#include "CanvasInputBed.h"

#include "platform/Clipboard.h"
#include "platform/KeyState.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString titleOf(const QAction *action)
{
    return action->text().section(u'\t', 0, 0);
}

QAction *actionTitled(QMenu &menu, const QString &title)
{
    const auto actions = menu.actions();
    for (QAction *action : actions) {
        if (!action->isSeparator() && titleOf(action) == title)
            return action;
    }
    return nullptr;
}

QStringList titlesOf(QMenu &menu)
{
    QStringList titles;
    const auto actions = menu.actions();
    for (const QAction *action : actions)
        titles << (action->isSeparator() ? QStringLiteral("—") : titleOf(action));
    return titles;
}

// A right click at the view point; once the menu is up, `inside` runs with it and must close it.
// False when no menu came up.
bool rightClickWithMenu(CanvasInputBed &bed, QPointF at, const std::function<void(QMenu &)> &inside)
{
    bool shown = false;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        inside(*menu);
    });
    bed.mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    bed.mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoButton);
    return shown;
}

void choose(QMenu &menu, const QString &title)
{
    QAction *action = actionTitled(menu, title);
    ASSERT_NE(action, nullptr) << title.toStdString();
    menu.setActiveAction(action);
    QTest::keyClick(&menu, Qt::Key_Return);
}

void dismiss(QMenu &menu)
{
    QTest::keyClick(&menu, Qt::Key_Escape);
}

void drawArrow(CanvasInputBed &bed, QPointF from, QPointF to)
{
    bed.view().selectTool(VantleToolArrow);
    bed.leftDrag(bed.viewPoint(from), bed.viewPoint(to));
    bed.settle(bed.view());
}

int countOfKind(const QJsonArray &shapes, const QString &kind)
{
    return int(std::count_if(shapes.begin(), shapes.end(),
                             [&](const QJsonValue &shape) { return shape.toObject().value("kind").toString() == kind; }));
}

TEST(CanvasContextMenusTest, aLoneArrowsMenuHasNoReorderOrCopyTextAndDuplicates)
{
    CanvasInputBed bed;
    drawArrow(bed, QPointF(100, 100), QPointF(300, 200));
    const QString kind = bed.shapes().last().toObject().value("kind").toString();
    QStringList titles;
    QMap<QString, bool> enabled;
    const bool shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(200, 150)), [&](QMenu &menu) {
        titles = titlesOf(menu);
        for (const QAction *action : menu.actions())
            enabled[titleOf(action)] = action->isEnabled();
        choose(menu, "Duplicate");
    });
    ASSERT_TRUE(shown);
    for (const char *reorder : {"Bring to Front", "Bring Forward", "Send Backward", "Send to Back"}) {
        EXPECT_TRUE(titles.contains(reorder));
        EXPECT_FALSE(enabled.value(reorder, true)) << reorder;
    }
    EXPECT_FALSE(titles.contains("Copy Text"));
    EXPECT_TRUE(enabled.value("Duplicate"));
    EXPECT_EQ(countOfKind(bed.shapes(), kind), 2);
}

TEST(CanvasContextMenusTest, shadowItemsFollowTheSelectedShape)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    auto titles = [&] {
        QStringList list;
        for (const ContextMenuItem &item : bed.view().annotationMenuItems())
            list << (item.separator ? QStringLiteral("—") : item.title);
        return list;
    };
    ASSERT_TRUE(vantle_doc_can_shadow(bed.doc()));
    vantle_doc_set_shadow(bed.doc(), true);
    EXPECT_TRUE(titles().contains("Remove Shadow"));
    bed.view().runMenuAction(ContextMenuAction::RemoveShadow);
    EXPECT_FALSE(vantle_doc_get_shadow(bed.doc()));
    EXPECT_TRUE(titles().contains("Add Shadow Back"));

    // A highlight takes no shadow: neither the item nor its separator.
    bed.view().selectTool(VantleToolHighlight);
    bed.leftDrag(bed.viewPoint(QPointF(350, 50)), bed.viewPoint(QPointF(500, 80)));
    bed.settle(bed.view());
    ASSERT_FALSE(vantle_doc_can_shadow(bed.doc()));
    EXPECT_EQ(titles(), QStringList({"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "—",
                                     "Duplicate", "Delete"}));
}

TEST(CanvasContextMenusTest, reorderItemsEnableWhenShapesOverlap)
{
    CanvasInputBed bed;
    bed.drawRectangle(QPointF(100, 100), QPointF(300, 250));
    bed.drawRectangle(QPointF(200, 150), QPointF(400, 300));
    // The second, on top, can only go back.
    QMap<QString, bool> enabled;
    for (const ContextMenuItem &item : bed.view().annotationMenuItems())
        enabled[item.title] = item.enabled;
    EXPECT_FALSE(enabled.value("Bring to Front"));
    EXPECT_TRUE(enabled.value("Send to Back"));
    bed.view().runMenuAction(ContextMenuAction::SendToBack);
    EXPECT_FALSE(vantle_doc_can_send_backward(bed.doc()));
    EXPECT_TRUE(vantle_doc_can_bring_forward(bed.doc()));
}

TEST(CanvasContextMenusTest, copyTextPutsTheSelectedTextShapesTextOnTheClipboard)
{
    CanvasInputBed bed;
    const QByteArray text = "Grüße";
    ASSERT_TRUE(vantle_doc_paste_text(bed.doc(), text.constData(), size_t(text.size()), 300, 200, true));
    bed.settle(bed.view());
    const bool shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(300, 200)), [&](QMenu &menu) {
        choose(menu, "Copy Text");
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(bed.clipboard.plainText(), QString::fromUtf8(text));
    EXPECT_EQ(bed.view().contextMenuPoint(), bed.viewPoint(QPointF(300, 200)));
}

TEST(CanvasContextMenusTest, pasteGoesWhereTheMenuOpenedNotWhereThePointerIs)
{
    CanvasInputBed bed;
    bed.clipboard.writeText("Pasted here");
    const QPointF at = bed.viewPoint(QPointF(150, 300));
    const bool shown = rightClickWithMenu(bed, at, [&](QMenu &menu) {
        // The pointer moves away before the item is chosen.
        QCursor::setPos(bed.view().mapToGlobal(bed.viewPoint(QPointF(500, 50))).toPoint());
        choose(menu, "Paste");
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(countOfKind(bed.shapes(), "text"), 1);
    const QJsonObject box = bed.shapes().last().toObject();
    EXPECT_EQ(box.value("text").toString(), "Pasted here");
    EXPECT_NEAR(box.value("x").toDouble(), 150, 40);
    EXPECT_NEAR(box.value("y").toDouble(), 300, 60);
}

TEST(CanvasContextMenusTest, theCanvasMenuOffersCopyAndSaveOnlyWithTheWindowsClosures)
{
    CanvasInputBed bed;
    QMap<QString, bool> enabled;
    for (const ContextMenuItem &item : bed.view().canvasMenuItems())
        enabled[item.title] = item.enabled;
    EXPECT_FALSE(enabled.value("Copy Image", true));
    EXPECT_FALSE(enabled.value("Save…", true));
    EXPECT_FALSE(enabled.value("Paste", true)) << "nothing to paste";

    int saves = 0;
    bed.tools.copyImage = [] {};
    bed.tools.saveImage = [&] { ++saves; };
    const bool shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(50, 50)), [&](QMenu &menu) {
        EXPECT_TRUE(actionTitled(menu, "Copy Image")->isEnabled());
        choose(menu, "Save…");
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(saves, 1);
}

TEST(CanvasContextMenusTest, theSpaceBarIsReadFromTheKeyboardAfterTheMenu)
{
    struct Row {
        const char *name;
        bool downAfter;
    };
    for (const Row row : {Row{"released while the menu was up", false}, Row{"still held", true}}) {
        SCOPED_TRACE(row.name);
        CanvasInputBed bed;
        bed.keyState.setKeyDown(vantle::platform::KeyState::spaceBar, true);
        bed.press(Qt::Key_Space);
        ASSERT_TRUE(bed.view().isSpaceHeld());
        const bool shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(50, 50)), [&](QMenu &menu) {
            bed.keyState.setKeyDown(vantle::platform::KeyState::spaceBar, row.downAfter);
            dismiss(menu);
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(bed.view().isSpaceHeld(), row.downAfter);
        bed.release(Qt::Key_Space);
    }
}

TEST(CanvasContextMenusTest, theTextMenuCutsAndPastesInTheEditedBox)
{
    CanvasInputBed bed;
    const QByteArray text = "Hello";
    ASSERT_TRUE(vantle_doc_paste_text(bed.doc(), text.constData(), size_t(text.size()), 300, 200, true));
    ASSERT_TRUE(vantle_text_begin_at_point(bed.doc(), 300, 200));
    vantle_text_select_all(bed.doc());
    bool shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(300, 200)), [&](QMenu &menu) {
        EXPECT_TRUE(actionTitled(menu, "Cut")->isEnabled());
        EXPECT_FALSE(actionTitled(menu, "Paste")->isEnabled()) << "the clipboard holds no text yet";
        choose(menu, "Cut");
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(bed.clipboard.plainText(), "Hello");
    EXPECT_EQ(vantle_text_get_length(bed.doc()), 0u);

    shown = rightClickWithMenu(bed, bed.viewPoint(QPointF(300, 200)), [&](QMenu &menu) {
        EXPECT_FALSE(actionTitled(menu, "Cut")->isEnabled());
        choose(menu, "Paste");
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(vantle_text_get_length(bed.doc()), 5u);
}

}

// The menus enable Copy and Paste by the same tests the keys use: a bare caret copies the image, rich text pastes,
// copied files never do, and nothing pastes onto the canvas while a crop is drawn.
TEST(CanvasContextMenusTest, copyAndPasteAreEnabledAsTheKeysWouldAct)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 rich}";
    using Forms = vantle::platform::Clipboard::Forms;
    enum class Menu { Text, Canvas };
    struct Row {
        const char *name;
        Menu menu;
        Forms clipboard;
        bool composing;
        bool cropping;
        bool copyEnabled;
        bool pasteEnabled;
    };
    const Row rows[] = {
        {"a bare caret copies the image", Menu::Text, {{"text/plain", "word"}}, false, false, true, true},
        {"a composition blocks the copy", Menu::Text, {{"text/plain", "word"}}, true, false, false, true},
        {"rich text alone pastes", Menu::Text, {{"text/rtf", rtf}}, false, false, true, true},
        {"copied files are not text", Menu::Text,
         {{"text/uri-list", "file:///tmp/a.png\r\n"}, {"text/plain", "/tmp/a.png"}}, false, false, true, false},
        {"rich text pastes onto the canvas", Menu::Canvas, {{"text/rtf", rtf}}, false, false, false, true},
        {"nothing pastes onto the canvas while cropping", Menu::Canvas, {{"text/plain", "word"}}, false, true, false,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CanvasInputBed bed;
        bed.clipboard.writeForms(row.clipboard);
        if (row.menu == Menu::Text) {
            const QByteArray text = "Hello";
            ASSERT_TRUE(vantle_doc_paste_text(bed.doc(), text.constData(), size_t(text.size()), 300, 200, true));
            ASSERT_TRUE(vantle_text_begin_at_point(bed.doc(), 300, 200));
            if (row.composing) {
                QInputMethodEvent composition(QStringLiteral("ka"), {{QInputMethodEvent::Cursor, 2, 1}});
                QApplication::sendEvent(&bed.view(), &composition);
            }
        }
        if (row.cropping)
            bed.view().beginCropFromKey();
        QMap<QString, bool> enabled;
        const auto items = row.menu == Menu::Text ? bed.view().textMenuItems() : bed.view().canvasMenuItems();
        for (const ContextMenuItem &item : items)
            enabled[item.title] = item.enabled;
        if (row.menu == Menu::Text) {
            ASSERT_TRUE(enabled.contains("Copy"));
            EXPECT_EQ(enabled.value("Copy"), row.copyEnabled);
            EXPECT_FALSE(enabled.value("Cut", true)) << "no text is selected";
        }
        ASSERT_TRUE(enabled.contains("Paste"));
        EXPECT_EQ(enabled.value("Paste"), row.pasteEnabled);
    }
}
