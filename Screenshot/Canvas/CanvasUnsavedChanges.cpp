// Before the editor window closes or the application quits, annotations that are in no saved image are settled:
// written silently when auto-save can run, let go when the latest edit is on the clipboard, and otherwise asked
// about on the editor window. The quit and the close share the check; each request is answered exactly once,
// and a capture replaced while the question waited is answered no.
#include "CanvasView.h"

#include "CloseGuard.h"
#include "ToolState.h"
#include "UnsavedDecision.h"
#include "WindowPresentation.h"

#include <QMessageBox>
#include <QPushButton>

struct CanvasView::UnsavedCheck {
    QPointer<CanvasView> view;
    // The window the question and the Save As panel go on.
    QPointer<QWidget> window;
    std::optional<QString> recordID;
    bool copiedLatest = false;
    std::function<void(bool)> answer;

    // Ends the check; later calls do nothing.
    void finish(bool ok)
    {
        if (!answer)
            return;
        const std::function<void(bool)> reply = std::move(answer);
        answer = nullptr;
        if (!view)
            return reply(ok);
        view->closeConfirming = false;
        reply(ok && view->currentRecordID == recordID);
    }
};

bool CanvasView::isWindowOpen() const
{
    const QWidget *own = window();
    // Nothing hides the whole application on X11, so there is no hidden-but-open state to remember.
    return own != this && (own->isVisible() || own->isMinimized());
}

void CanvasView::confirmUnsavedOnQuit(std::function<void(bool)> reply)
{
    checkUnsaved(window(), std::move(reply));
}

void CanvasView::confirmUnsavedOnClose(QWidget *closing, std::function<void(bool)> decide)
{
    checkUnsaved(closing ? closing : window(), std::move(decide));
}

void CanvasView::checkUnsaved(QWidget *sheetWindow, std::function<void(bool)> answer)
{
    const UnsavedDecision::Entry entry{window() != this, isWindowOpen(), annotationDoc != nullptr, closeConfirming};
    if (const std::optional<bool> early = UnsavedDecision::admit(entry))
        return answer(*early);
    // An open text box counts as an edit.
    if (vantle_text_is_editing(annotationDoc)) {
        vantle_text_commit(annotationDoc);
        discardMarkedText();
    }
    const bool copiedLatest = lastCopiedRevision == vantle_doc_get_edit_revision(annotationDoc);
    UnsavedDecision::Facts facts;
    facts.isSample = originalImage && originalImage->isSample;
    facts.unsavedChanges = hasUnsavedChanges();
    facts.canSaveBeforeClose = toolState && toolState->saveBeforeClose;
    facts.copiedLatest = copiedLatest;
    if (toolState && toolState->autoSaveReady)
        facts.autoSaveReady = toolState->autoSaveReady();
    const UnsavedDecision::Outcome outcome = UnsavedDecision::decide(facts);
    if (outcome == UnsavedDecision::Outcome::Yes)
        return answer(true);

    closeConfirming = true;
    auto check = std::make_shared<UnsavedCheck>();
    check->view = this;
    check->window = sheetWindow;
    check->recordID = currentRecordID;
    check->copiedLatest = copiedLatest;
    check->answer = std::move(answer);
    if (outcome == UnsavedDecision::Outcome::Ask)
        return askToSave(check);
    toolState->saveBeforeClose(nullptr, [check](bool saved) {
        if (UnsavedDecision::afterSilentSave(saved, check->copiedLatest) == UnsavedDecision::Outcome::Yes
            || !check->view)
            return check->finish(true);
        check->view->askToSave(check);
    });
}

void CanvasView::askToSave(std::shared_ptr<UnsavedCheck> check)
{
    auto present = [check] {
        if (!check->view || check->view->currentRecordID != check->recordID || !check->window)
            return check->finish(false);
        check->view->presentSaveQuestion(check);
    };
    if (services.presentation)
        services.presentation->bringToFront(present);
    else
        present();
}

void CanvasView::presentSaveQuestion(std::shared_ptr<UnsavedCheck> check)
{
    QWidget *editorWindow = check->window;
    if (editorWindow->isMinimized())
        editorWindow->showNormal();
    editorWindow->raise();
    editorWindow->activateWindow();

    auto *box = new QMessageBox(editorWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Do you want to save the changes to this capture?"));
    box->setInformativeText(QStringLiteral("Your annotations are not in a saved image yet. If you don't save, the "
                                           "capture stays in Recent Captures with them until newer captures push "
                                           "it out."));
    // The desktop's style orders the buttons by their roles.
    QPushButton *save = box->addButton(QStringLiteral("Save…"), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *discard = box->addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);

    connect(box, &QDialog::finished, box, [check, box, save, discard] {
        const QAbstractButton *clicked = box->clickedButton();
        if (clicked == save) {
            box->hide();
            CanvasView *view = check->view;
            if (!view || !view->toolState || !view->toolState->saveBeforeClose)
                return check->finish(false);
            return view->toolState->saveBeforeClose(check->window, [check](bool saved) { check->finish(saved); });
        }
        if (clicked == discard) {
            CanvasView *view = check->view;
            if (view && view->annotationDoc) {
                const quint64 revision = vantle_doc_get_edit_revision(view->annotationDoc);
                if (revision != view->lastPersistedRevision)
                    view->persistScene(revision);
            }
            return check->finish(true);
        }
        check->finish(false);
    });
    // A question that goes without an answer (its window destroyed) keeps the capture.
    connect(box, &QObject::destroyed, [check] { check->finish(false); });
    box->open();
}

void CanvasView::guardWindow()
{
    QWidget *own = window();
    // A guard already on this window keeps its state (a close let through after a later yes).
    if (closeGuard && closeGuard->guardedWindow() == own)
        return;
    closeGuard.reset();
    if (own == this)
        return;
    const QPointer<CanvasView> view(this);
    closeGuard = std::make_unique<CloseGuard>(own, [view](QWidget *closing, std::function<void(bool)> decide) {
        if (!view)
            return decide(true);
        view->confirmUnsavedOnClose(closing, std::move(decide));
    });
}
