// The items of the context menus, in order. Key labels use the desktop's key names: Ctrl for the command key.
#include "ContextMenuModel.h"

namespace {

ContextMenuItem item(const QString &title, ContextMenuAction action, const QString &keyLabel, bool enabled = true)
{
    ContextMenuItem made;
    made.title = title;
    made.action = action;
    made.keyLabel = keyLabel;
    made.enabled = enabled;
    return made;
}

ContextMenuItem separatorItem()
{
    ContextMenuItem made;
    made.separator = true;
    return made;
}

ContextMenuItem shadowItem(const ContextMenuFacts &facts)
{
    return facts.hasShadow ? item(QStringLiteral("Remove Shadow"), ContextMenuAction::RemoveShadow, QStringLiteral("H"))
                           : item(QStringLiteral("Add Shadow Back"), ContextMenuAction::AddShadow, QStringLiteral("H"));
}

}

QList<ContextMenuItem> ContextMenuModel::textMenu(const ContextMenuFacts &facts)
{
    QList<ContextMenuItem> items{
        item(QStringLiteral("Cut"), ContextMenuAction::Cut, QStringLiteral("Ctrl+X"), facts.canCut),
        item(QStringLiteral("Copy"), ContextMenuAction::Copy, QStringLiteral("Ctrl+C"), facts.canCopy),
        item(QStringLiteral("Paste"), ContextMenuAction::Paste, QStringLiteral("Ctrl+V"), facts.canPaste),
    };
    if (facts.canShadow)
        items << separatorItem() << shadowItem(facts);
    return items;
}

QList<ContextMenuItem> ContextMenuModel::annotationMenu(const ContextMenuFacts &facts)
{
    QList<ContextMenuItem> items{
        item(QStringLiteral("Bring to Front"), ContextMenuAction::BringToFront, QStringLiteral("Ctrl+Shift+]"),
             facts.canBringForward),
        item(QStringLiteral("Bring Forward"), ContextMenuAction::BringForward, QStringLiteral("Ctrl+]"),
             facts.canBringForward),
        item(QStringLiteral("Send Backward"), ContextMenuAction::SendBackward, QStringLiteral("Ctrl+["),
             facts.canSendBackward),
        item(QStringLiteral("Send to Back"), ContextMenuAction::SendToBack, QStringLiteral("Ctrl+Shift+["),
             facts.canSendBackward),
        separatorItem(),
    };
    if (facts.canShadow)
        items << shadowItem(facts) << separatorItem();
    if (facts.hasText)
        items << item(QStringLiteral("Copy Text"), ContextMenuAction::CopyText, QString());
    items << item(QStringLiteral("Duplicate"), ContextMenuAction::Duplicate, QStringLiteral("Ctrl+D"))
          << item(QStringLiteral("Delete"), ContextMenuAction::Delete, QStringLiteral("Del"));
    return items;
}

QList<ContextMenuItem> ContextMenuModel::canvasMenu(const ContextMenuFacts &facts)
{
    return {
        item(QStringLiteral("Copy Image"), ContextMenuAction::CopyImage, QStringLiteral("Ctrl+C"), facts.canCopyImage),
        item(QStringLiteral("Save…"), ContextMenuAction::SaveImage, QStringLiteral("Ctrl+S"), facts.canSaveImage),
        item(QStringLiteral("Paste"), ContextMenuAction::PasteHere, QStringLiteral("Ctrl+V"), facts.canPaste),
        separatorItem(),
        item(QStringLiteral("Zoom to Fit"), ContextMenuAction::ZoomToFit, QStringLiteral("Shift+1")),
        item(QStringLiteral("Actual Size"), ContextMenuAction::ActualSize, QStringLiteral("Shift+0")),
    };
}

QString ContextMenuModel::menuText(const ContextMenuItem &item)
{
    return item.keyLabel.isEmpty() ? item.title : item.title + u'\t' + item.keyLabel;
}
