// The context menus' items from plain facts: order, titles, key labels, separators and enabling.
#include "ContextMenuModel.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<ContextMenuItem> &items)
{
    QStringList list;
    for (const ContextMenuItem &item : items)
        list << (item.separator ? QStringLiteral("—") : item.title);
    return list;
}

const ContextMenuItem *find(const QList<ContextMenuItem> &items, const QString &title)
{
    for (const ContextMenuItem &item : items) {
        if (!item.separator && item.title == title)
            return &item;
    }
    return nullptr;
}

TEST(ContextMenuModelTest, annotationMenuTable)
{
    struct Row {
        const char *name;
        ContextMenuFacts facts;
        QStringList expected;
    };
    ContextMenuFacts rectangle;
    rectangle.canShadow = true;
    rectangle.hasShadow = true;
    ContextMenuFacts shadowOff = rectangle;
    shadowOff.hasShadow = false;
    ContextMenuFacts text;
    text.canShadow = true;
    text.hasShadow = true;
    text.hasText = true;
    const Row rows[] = {
        // A highlight or a redaction: no shadow item and no separator for it.
        {"no shadow possible", ContextMenuFacts{},
         {"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "—", "Duplicate", "Delete"}},
        {"rectangle with its shadow", rectangle,
         {"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "—", "Remove Shadow", "—",
          "Duplicate", "Delete"}},
        {"rectangle without its shadow", shadowOff,
         {"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "—", "Add Shadow Back", "—",
          "Duplicate", "Delete"}},
        {"text shape", text,
         {"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "—", "Remove Shadow", "—",
          "Copy Text", "Duplicate", "Delete"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(titles(ContextMenuModel::annotationMenu(row.facts)), row.expected);
    }
}

TEST(ContextMenuModelTest, reorderItemsFollowTheirMoves)
{
    struct Row {
        bool forward;
        bool backward;
    };
    for (const Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(testing::Message() << "forward " << row.forward << " backward " << row.backward);
        ContextMenuFacts facts;
        facts.canBringForward = row.forward;
        facts.canSendBackward = row.backward;
        const auto items = ContextMenuModel::annotationMenu(facts);
        EXPECT_EQ(find(items, "Bring to Front")->enabled, row.forward);
        EXPECT_EQ(find(items, "Bring Forward")->enabled, row.forward);
        EXPECT_EQ(find(items, "Send Backward")->enabled, row.backward);
        EXPECT_EQ(find(items, "Send to Back")->enabled, row.backward);
        // The rest are always enabled.
        EXPECT_TRUE(find(items, "Duplicate")->enabled);
        EXPECT_TRUE(find(items, "Delete")->enabled);
    }
}

TEST(ContextMenuModelTest, canvasMenuEnablesCopyAndSaveOnlyWithTheWindowsClosures)
{
    ContextMenuFacts facts;
    auto items = ContextMenuModel::canvasMenu(facts);
    EXPECT_EQ(titles(items),
              QStringList({"Copy Image", "Save…", "Paste", "—", "Zoom to Fit", "Actual Size"}));
    EXPECT_FALSE(find(items, "Copy Image")->enabled);
    EXPECT_FALSE(find(items, "Save…")->enabled);
    EXPECT_FALSE(find(items, "Paste")->enabled);
    EXPECT_TRUE(find(items, "Zoom to Fit")->enabled);
    EXPECT_TRUE(find(items, "Actual Size")->enabled);

    facts.canCopyImage = true;
    facts.canSaveImage = true;
    facts.canPaste = true;
    items = ContextMenuModel::canvasMenu(facts);
    EXPECT_TRUE(find(items, "Copy Image")->enabled);
    EXPECT_TRUE(find(items, "Save…")->enabled);
    EXPECT_TRUE(find(items, "Paste")->enabled);
}

TEST(ContextMenuModelTest, textMenuTable)
{
    ContextMenuFacts selection;
    selection.canCut = true;
    selection.canCopy = true;
    ContextMenuFacts shadowed = selection;
    shadowed.canShadow = true;
    shadowed.hasShadow = false;
    auto items = ContextMenuModel::textMenu(selection);
    EXPECT_EQ(titles(items), QStringList({"Cut", "Copy", "Paste"}));
    EXPECT_TRUE(find(items, "Cut")->enabled);
    EXPECT_FALSE(find(items, "Paste")->enabled);
    items = ContextMenuModel::textMenu(shadowed);
    EXPECT_EQ(titles(items), QStringList({"Cut", "Copy", "Paste", "—", "Add Shadow Back"}));
    EXPECT_EQ(find(items, "Add Shadow Back")->action, ContextMenuAction::AddShadow);
}

TEST(ContextMenuModelTest, keyLabelsAreLinuxKeyNamesAfterATab)
{
    ContextMenuFacts all;
    all.canShadow = true;
    all.hasShadow = true;
    all.hasText = true;
    struct Row {
        QList<ContextMenuItem> items;
        const char *title;
        const char *text;
    };
    const auto text = ContextMenuModel::textMenu(all);
    const auto annotation = ContextMenuModel::annotationMenu(all);
    const auto canvas = ContextMenuModel::canvasMenu(all);
    const Row rows[] = {
        {text, "Cut", "Cut\tCtrl+X"},
        {text, "Copy", "Copy\tCtrl+C"},
        {text, "Paste", "Paste\tCtrl+V"},
        {text, "Remove Shadow", "Remove Shadow\tH"},
        {annotation, "Bring to Front", "Bring to Front\tCtrl+Shift+]"},
        {annotation, "Bring Forward", "Bring Forward\tCtrl+]"},
        {annotation, "Send Backward", "Send Backward\tCtrl+["},
        {annotation, "Send to Back", "Send to Back\tCtrl+Shift+["},
        {annotation, "Copy Text", "Copy Text"},
        {annotation, "Duplicate", "Duplicate\tCtrl+D"},
        {annotation, "Delete", "Delete\tDel"},
        {canvas, "Copy Image", "Copy Image\tCtrl+C"},
        {canvas, "Save…", "Save…\tCtrl+S"},
        {canvas, "Paste", "Paste\tCtrl+V"},
        {canvas, "Zoom to Fit", "Zoom to Fit\tShift+1"},
        {canvas, "Actual Size", "Actual Size\tShift+0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        const ContextMenuItem *item = find(row.items, row.title);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ContextMenuModel::menuText(*item), QString::fromUtf8(row.text));
    }
}

}
