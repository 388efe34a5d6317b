// The program's file dialogs (open an image, choose the auto-save folder, save a copy) drawn alike: a short
// title, the sentence that says what the dialog is for as a line at its top, and a size at which the detail
// list shows its columns whole. Qt's own dialog is used, so the sentence has a place and the columns can be sized.
// The few lines the three dialogs share live in this header alone.
#pragma once

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QTreeView>
#include <vector>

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

// The message goes in as a first row of the dialog's own grid: every item already there moves down a row. The
// detail list's size, type and date columns follow their contents; Qt sizes them once from sample texts
// ("128.88 GB", "mp3Folder"), which cut "589.5 KiB" and "PNG image" short.

namespace file_dialog_frame_detail {

inline const char *const fileDialogMessageName = "fileDialogMessage";

struct GridPlace {
    QLayoutItem *item;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

inline void putMessageFirst(QFileDialog &dialog, const QString &message)
{
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid)
        return;
    std::vector<GridPlace> places;
    for (int index = grid->count() - 1; index >= 0; --index) {
        GridPlace place{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(index, &place.row, &place.column, &place.rowSpan, &place.columnSpan);
        place.item = grid->takeAt(index);
        places.push_back(place);
    }
    for (auto place = places.rbegin(); place != places.rend(); ++place)
        grid->addItem(place->item, place->row + 1, place->column, place->rowSpan, place->columnSpan);
    auto *label = new QLabel(message, &dialog);
    label->setObjectName(QString::fromLatin1(fileDialogMessageName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, grid->columnCount());
}

}

inline void FileDialogFrame::apply(QFileDialog &dialog, const QString &title, const QString &message)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setViewMode(QFileDialog::Detail);
    if (!message.isEmpty())
        file_dialog_frame_detail::putMessageFirst(dialog, message);
    if (QTreeView *list = detailList(dialog)) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.setMinimumSize(leastSize);
    dialog.resize(preferredSize);
}

inline QLabel *FileDialogFrame::messageLabel(const QFileDialog &dialog)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(file_dialog_frame_detail::fileDialogMessageName));
}

inline QTreeView *FileDialogFrame::detailList(const QFileDialog &dialog)
{
    return dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
}
