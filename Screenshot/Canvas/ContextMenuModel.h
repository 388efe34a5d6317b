// The canvas's three context menus as plain lists: the text menu over the box being edited, the annotation menu
// over a selected shape and the canvas menu anywhere else. Built from a few facts about the document and the
// editor window, so the menus' contents are decided without a document or a widget.
#pragma once

#include <QList>
#include <QString>

enum class ContextMenuAction {
    Cut,
    Copy,
    Paste,
    RemoveShadow,
    AddShadow,
    BringToFront,
    BringForward,
    SendBackward,
    SendToBack,
    CopyText,
    Duplicate,
    Delete,
    CopyImage,
    SaveImage,
    PasteHere,
    ZoomToFit,
    ActualSize,
};

struct ContextMenuItem {
    // A separator has no title, action or key label.
    bool separator = false;
    QString title;
    ContextMenuAction action = ContextMenuAction::Cut;
    // The key that does the same, as text only: the keys themselves are handled by the canvas and the menus.
    QString keyLabel;
    bool enabled = true;

    bool operator==(const ContextMenuItem &) const = default;
};

// What the menus depend on, read when a menu is about to open.
struct ContextMenuFacts {
    // The edited box: a selection without marked text, and what copy and paste would do now.
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    // The selected shape (or edited box) can carry a shadow, and has it on.
    bool canShadow = false;
    bool hasShadow = false;
    bool canBringForward = false;
    bool canSendBackward = false;
    // The selected shape holds text.
    bool hasText = false;
    // The editor window's copy and save are there to call.
    bool canCopyImage = false;
    bool canSaveImage = false;
};

class ContextMenuModel {
public:
    static QList<ContextMenuItem> textMenu(const ContextMenuFacts &facts);
    static QList<ContextMenuItem> annotationMenu(const ContextMenuFacts &facts);
    static QList<ContextMenuItem> canvasMenu(const ContextMenuFacts &facts);

    // The item's text for a menu: the title, then a tab and the key label when there is one.
    static QString menuText(const ContextMenuItem &item);
};
