// The program's file dialogs (open an image, choose the auto-save folder, save a copy) drawn alike: a short
// title, the sentence that says what the dialog is for as a line at its top, and a size at which the detail
// list shows its columns whole. Qt's own dialog is used, so the sentence has a place and the columns can be sized.
#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QLabel;
class QTreeView;

class FileDialogFrame {
public:
    // Room for the side bar and the name, size, type and date columns of a folder of captures.
    static constexpr QSize preferredSize{900, 560};
    static constexpr QSize leastSize{640, 420};

    // Titles the dialog and sizes it; with a message, puts it above everything else in the dialog.
    static void apply(QFileDialog &dialog, const QString &title, const QString &message = {});
    // The line that holds the message, if the dialog has one.
    static QLabel *messageLabel(const QFileDialog &dialog);
    // The dialog's detail list.
    static QTreeView *detailList(const QFileDialog &dialog);
};
