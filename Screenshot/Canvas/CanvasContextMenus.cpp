// The canvas's context menus: each is built from the model with the document's facts of the moment, shown where
// the secondary click was, and runs the chosen item's action before it returns. The key labels are text after a
// tab, so the menu registers no shortcut of its own. While the menu was up the pointer and the keyboard belonged
// to it, so afterwards the hover and cursor are reset and the space bar is asked of the keyboard again.
#include "CanvasView.h"

#include "ClipboardCue.h"

#include "ToolState.h"

#include "platform/Clipboard.h"
#include "platform/KeyState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <vector>

namespace {

// The engine's "replace the selection" range for an insert.
constexpr uint64_t selectionRange = ~uint64_t(0);

}

ContextMenuFacts CanvasView::menuFacts() const
{
    ContextMenuFacts facts;
    facts.canCopyImage = toolState && toolState->copyImage;
    facts.canSaveImage = toolState && toolState->saveImage;
    if (!annotationDoc)
        return facts;
    // The menu offers what the keys would do: Copy of a bare caret copies the image, and Paste takes what the
    // paste itself would read (rich text too, never copied files), not only plain text.
    facts.canCut = selectedText().has_value();
    facts.canCopy = canCopy();
    facts.canPaste = canPaste();
    facts.canShadow = vantle_doc_can_shadow(annotationDoc);
    facts.hasShadow = vantle_doc_get_shadow(annotationDoc);
    facts.canBringForward = vantle_doc_can_bring_forward(annotationDoc);
    facts.canSendBackward = vantle_doc_can_send_backward(annotationDoc);
    facts.hasText = vantle_doc_get_selected_text(annotationDoc, nullptr, 0) > 0;
    return facts;
}

QList<ContextMenuItem> CanvasView::textMenuItems() const
{
    return ContextMenuModel::textMenu(menuFacts());
}

QList<ContextMenuItem> CanvasView::annotationMenuItems() const
{
    return ContextMenuModel::annotationMenu(menuFacts());
}

QList<ContextMenuItem> CanvasView::canvasMenuItems() const
{
    return ContextMenuModel::canvasMenu(menuFacts());
}

void CanvasView::showTextMenu(QPoint globalPosition)
{
    popUpContextMenu(textMenuItems(), globalPosition);
}

void CanvasView::showAnnotationMenu(QPointF viewPoint, QPoint globalPosition)
{
    if (!annotationDoc)
        return;
    const QList<ContextMenuItem> items = annotationMenuItems();
    menuPoint = viewPoint;
    popUpContextMenu(items, globalPosition);
}

void CanvasView::showCanvasMenu(QPointF viewPoint, QPoint globalPosition)
{
    const QList<ContextMenuItem> items = canvasMenuItems();
    menuPoint = viewPoint;
    popUpContextMenu(items, globalPosition);
}

void CanvasView::popUpContextMenu(const QList<ContextMenuItem> &items, QPoint globalPosition)
{
    // The menu is the view's child: should the view go while the menu runs, the menu goes with it.
    QPointer<CanvasView> self(this);
    QPointer<QMenu> menu = new QMenu(this);
    std::vector<std::pair<QAction *, ContextMenuAction>> actions;
    for (const ContextMenuItem &item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(ContextMenuModel::menuText(item));
        action->setEnabled(item.enabled);
        actions.emplace_back(action, item.action);
    }
    // Our own menu taking the focus never ends a text edit, whatever reason the platform gives for it.
    contextMenuUp = true;
    const QAction *chosen = menu->exec(globalPosition);
    if (!self)
        return;
    contextMenuUp = false;
    std::optional<ContextMenuAction> chosenAction;
    for (const auto &[action, kind] : actions) {
        if (action == chosen)
            chosenAction = kind;
    }
    delete menu;
    if (chosenAction)
        runMenuAction(*chosenAction);
    // The pointer may have left the shape while the menu had it.
    if (annotationDoc)
        vantle_doc_clear_hover(annotationDoc);
    if (lastCursor != VantleCursorArrow) {
        lastCursor = VantleCursorArrow;
        showCursor(VantleCursorArrow);
    }
    // A space bar let go while the menu had the keyboard sent its release to the menu.
    spaceHeld = services.keyState && services.keyState->isKeyDown(vantle::platform::KeyState::spaceBar);
}

void CanvasView::runMenuAction(ContextMenuAction action)
{
    switch (action) {
    case ContextMenuAction::ZoomToFit:
        zoomToFit();
        return;
    case ContextMenuAction::ActualSize:
        zoomToActualSize();
        return;
    case ContextMenuAction::CopyImage:
        if (toolState && toolState->copyImage)
            toolState->copyImage();
        return;
    case ContextMenuAction::SaveImage:
        if (toolState && toolState->saveImage)
            toolState->saveImage();
        return;
    default:
        break;
    }
    if (!annotationDoc)
        return;
    switch (action) {
    case ContextMenuAction::Cut:
        return cut();
    case ContextMenuAction::Copy:
        return copy();
    case ContextMenuAction::Paste:
        return paste();
    case ContextMenuAction::RemoveShadow:
        return vantle_doc_set_shadow(annotationDoc, false);
    case ContextMenuAction::AddShadow:
        return vantle_doc_set_shadow(annotationDoc, true);
    case ContextMenuAction::BringToFront:
        return vantle_doc_bring_to_front(annotationDoc);
    case ContextMenuAction::BringForward:
        return vantle_doc_bring_forward(annotationDoc);
    case ContextMenuAction::SendBackward:
        return vantle_doc_send_backward(annotationDoc);
    case ContextMenuAction::SendToBack:
        return vantle_doc_send_to_back(annotationDoc);
    case ContextMenuAction::CopyText:
        return copySelectedShapeText();
    case ContextMenuAction::Duplicate:
        return vantle_doc_duplicate_selection(annotationDoc);
    case ContextMenuAction::Delete:
        return vantle_doc_delete_selection(annotationDoc);
    case ContextMenuAction::PasteHere:
        return pasteOntoCanvas(menuPoint);
    default:
        return;
    }
}

void CanvasView::copySelectedShapeText()
{
    const size_t length = vantle_doc_get_selected_text(annotationDoc, nullptr, 0);
    if (length == 0 || !services.clipboard)
        return;
    std::vector<char> bytes(length + 1, 0);
    vantle_doc_get_selected_text(annotationDoc, bytes.data(), bytes.size());
    // Read up to the terminator; invalid sequences come out as replacement characters.
    services.clipboard->writeText(QString::fromUtf8(bytes.data()));
    if (menuPoint)
        clipboardCue().show(QStringLiteral("Copied"), QRectF(*menuPoint, QSizeF(0, 0)));
}

