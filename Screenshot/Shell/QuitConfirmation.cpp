#include "QuitConfirmation.h"

#include "CanvasView.h"

void confirmUnsavedOnQuit(QObject *editor, std::function<void(bool)> reply)
{
    if (auto *canvas = qobject_cast<CanvasView *>(editor))
        return canvas->confirmUnsavedOnQuit(std::move(reply));
    reply(true);
}

bool hasUnsavedWork(QObject *editor)
{
    const auto *canvas = qobject_cast<CanvasView *>(editor);
    return canvas && canvas->hasUnsavedChanges();
}
