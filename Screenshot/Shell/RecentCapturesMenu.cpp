#include "RecentCapturesMenu.h"

#include "RecentCaptureRow.h"
#include "RecentsStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QThreadPool>
#include <QWidgetAction>
#include <algorithm>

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
    // Thumbnails of records that left the list are not needed again.
    std::erase_if(rowThumbnails, [&records](const auto &entry) {
        return std::none_of(records.begin(), records.end(),
                            [&entry](const RecentCapture &record) { return record.id == entry.first; });
    });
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
    if (const auto kept = rowThumbnails.find(id); kept != rowThumbnails.end()) {
        row->setThumbnail(kept->second);
        return;
    }
    const QImage cached = store.cachedThumbnail(id);
    if (!cached.isNull()) {
        show(row, cached);
        return;
    }
    // Made or read on the store's queue in its own time; the row shows its placeholder until thumbUpdated brings
    // it, so opening the menu never waits for thumbnail work.
    store.requestThumbnail(id);
}

void RecentCapturesMenu::show(RecentCaptureRow *row, const QImage &thumbnail)
{
    row->setThumbnail(thumbnail);
    keep(row->record().id, row->thumbnail());
}

void RecentCapturesMenu::keep(const QString &id, const QImage &thumbnail)
{
    if (!thumbnail.isNull())
        rowThumbnails[id] = thumbnail;
    // Bounded as the memo is: a record whose thumbnail left it is decoded again if it is ever shown.
    std::erase_if(rowThumbnails, [this](const auto &entry) { return !store.hasCachedThumbnail(entry.first); });
}

void RecentCapturesMenu::thumbnailUpdated(const QString &id)
{
    rowThumbnails.erase(id);
    RecentCaptureRow *shown = row(id);
    if (shown && shown->isVisible()) {
        fitsInFlight.erase(id);
        show(shown, store.cachedThumbnail(id));
        return;
    }
    fitInBackground(id);
}

void RecentCapturesMenu::fitInBackground(const QString &id)
{
    const quint64 update = ++updates;
    fitsInFlight[id] = update;
    const double scale = qApp->devicePixelRatio();
    // The task gets the thumbnail's bytes, not the store: it may run after the store and this menu are gone.
    const QByteArray encoded = store.encodedThumbnail(id);
    QPointer<RecentCapturesMenu> menu(this);
    QThreadPool::globalInstance()->start([menu, encoded, id, update, scale] {
        const QImage thumbnail
            = RecentCaptureRow::fittedThumbnail(RecentsStore::decodedThumbnail(encoded), scale);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [menu, id, update, thumbnail] {
                if (menu)
                    menu->fittedInBackground(id, update, thumbnail);
            },
            Qt::QueuedConnection);
    });
}

void RecentCapturesMenu::fittedInBackground(const QString &id, quint64 update, const QImage &thumbnail)
{
    const auto pending = fitsInFlight.find(id);
    if (pending == fitsInFlight.end() || pending->second != update)
        return;
    fitsInFlight.erase(pending);
    // None when the memo let the thumbnail go meanwhile: a row keeps what it shows.
    if (thumbnail.isNull())
        return;
    if (RecentCaptureRow *shown = row(id))
        show(shown, thumbnail);
    else
        keep(id, thumbnail);
}
