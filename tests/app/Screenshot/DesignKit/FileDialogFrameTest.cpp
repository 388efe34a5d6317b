// The file dialogs' frame: a title, the sentence as a line above the dialog's own rows, and a detail list whose
// columns show a folder of captures whole: sizes in KiB and MiB, "PNG image", the dates.
#include "FileDialogFrame.h"

#include "TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

void writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

}

TEST(FileDialogFrameTest, theDialogHasATitleItsSentenceAboveAndColumnsShownWhole)
{
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString longName = QStringLiteral("Screenshot 2026-01-01 at 09.03.04.png");
    writeBytes(QDir(folder.path()).filePath(longName), 603'648);
    writeBytes(QDir(folder.path()).filePath(QStringLiteral("Wide.webp")), 12'345'678);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Edited")));

    QFileDialog dialog(nullptr, QString(), folder.path());
    FileDialogFrame::apply(dialog, QStringLiteral("Open Image"), QStringLiteral("Choose an image to annotate."));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Image"));
    EXPECT_GE(dialog.width(), FileDialogFrame::preferredSize.width());
    EXPECT_GE(dialog.height(), FileDialogFrame::preferredSize.height());

    QLabel *message = FileDialogFrame::messageLabel(dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Choose an image to annotate."));
    QTreeView *list = FileDialogFrame::detailList(dialog);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 3; }, 10000));
    QTest::qWait(50);
    const QRect messagePlace(message->mapTo(&dialog, QPoint()), message->size());
    const QRect listPlace(list->mapTo(&dialog, QPoint()), list->size());
    EXPECT_TRUE(message->isVisible());
    EXPECT_LT(messagePlace.bottom(), listPlace.top()) << "the sentence is above the list";

    // Every cell's text fits its column (with the margin the style keeps on each side of a cell's text), and the
    // columns fit the list without scrolling sideways.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    QHeaderView *header = list->header();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(header->isSectionHidden(column));
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex cell = list->model()->index(row, column, list->rootIndex());
            const QString text = cell.data().toString();
            // The name column also holds the file's icon.
            const int room = header->sectionSize(column) - (column == 0 ? list->iconSize().width() + 8 : 0);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + margins, room) << text.toStdString();
        }
        total += header->sectionSize(column);
    }
    EXPECT_LE(total, list->viewport()->width());
}
