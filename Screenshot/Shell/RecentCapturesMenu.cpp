#include "RecentCapturesMenu.h"

#include "RecentCaptureRow.h"
#include "RecentsStore.h"

#include <QApplication>
#include <QMenu>
#include <QThreadPool>
#include <QWidgetAction>

namespace {

// A row is a widget of its own, and Qt's menus close behind a widget's action only the menu it sits in: the
// menus it was opened from would stay up over the editor. Every open menu goes, from the innermost out.
void closeOpenMenus()
{
    // Bounded, in case a menu refuses to close.
    for (int depth = 0; depth < 16; ++depth) {
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!open)
            return;
        open->close();
    }
}

}

RecentCapturesMenu::RecentCapturesMenu(QMenu &menu, RecentsStore &store,
                                       std::function<void(const QString &id)> reopen, QObject *parent)
    : QObject(parent)
    , menu(menu)
    , store(store)
    , reopen(std::move(reopen))
{
    connect(&menu, &QMenu::aboutToShow, this, &RecentCapturesMenu::fill);
    connect(&store, &RecentsStore::thumbUpdated, this, &RecentCapturesMenu::thumbnailUpdated);
    connect(&menu, &QMenu::hovered, this, [this](QAction *active) {
        for (const auto &[id, row] : rows)
            if (row)
                row->setHighlighted(active && active->property("recordID").toString() == id);
    });
}

void RecentCapturesMenu::fill()
{
    menu.clear();
    rows.clear();
    const QList<RecentCapture> records = store.recentCaptures(limit);
    if (records.isEmpty()) {
        menu.addAction(QStringLiteral("Nothing captured yet"))->setEnabled(false);
        return;
    }
    for (const RecentCapture &record : records) {
        auto *action = new QWidgetAction(&menu);
        auto *row = new RecentCaptureRow(record);
        row->setAction(action);
        action->setDefaultWidget(row);
        action->setProperty("recordID", record.id);
        const QString id = record.id;
        connect(action, &QAction::triggered, this, [this, id] {
            menu.close();
            closeOpenMenus();
            if (reopen)
                reopen(id);
        });
        menu.addAction(action);
        rows[record.id] = row;
        loadThumbnail(row);
    }
}

RecentCaptureRow *RecentCapturesMenu::row(const QString &id) const
{
    const auto found = rows.find(id);
    return found == rows.end() ? nullptr : found->second.data();
}

void RecentCapturesMenu::loadThumbnail(RecentCaptureRow *row)
{
    const QString id = row->record().id;
    const QImage cached = store.cachedThumbnail(id);
    if (!cached.isNull()) {
        row->setThumbnail(cached);
        return;
    }
    // The row is looked at on the main thread only; a row gone with its menu drops the thumbnail.
    QPointer<RecentCaptureRow> target(row);
    RecentsStore *source = &store;
    QThreadPool::globalInstance()->start([source, target, id] {
        // The program drains the pool before the store goes.
        const QImage thumbnail = source->thumbnail(id);
        QMetaObject::invokeMethod(
            source,
            [target, thumbnail] {
                if (target)
                    target->setThumbnail(thumbnail);
            },
            Qt::QueuedConnection);
    });
}

void RecentCapturesMenu::thumbnailUpdated(const QString &id)
{
    if (RecentCaptureRow *shown = row(id))
        shown->setThumbnail(store.cachedThumbnail(id));
}
