// The message goes in as a first row of the dialog's own grid: every item already there moves down a row. The
// detail list's size, type and date columns follow their contents; Qt sizes them once from sample texts
// ("128.88 GB", "mp3Folder"), which cut "589.5 KiB" and "PNG image" short.
#include "FileDialogFrame.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <vector>

namespace {

const char *const fileDialogMessageName = "fileDialogMessage";

struct GridPlace {
    QLayoutItem *item;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

void putMessageFirst(QFileDialog &dialog, const QString &message)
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

void FileDialogFrame::apply(QFileDialog &dialog, const QString &title, const QString &message)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setViewMode(QFileDialog::Detail);
    if (!message.isEmpty())
        putMessageFirst(dialog, message);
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

QLabel *FileDialogFrame::messageLabel(const QFileDialog &dialog)
{
    return dialog.findChild<QLabel *>(QString::fromLatin1(fileDialogMessageName));
}

QTreeView *FileDialogFrame::detailList(const QFileDialog &dialog)
{
    return dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
}
