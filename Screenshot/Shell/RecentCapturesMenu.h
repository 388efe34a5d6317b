// The Recent Captures submenu: filled each time it opens with the newest captures, one row each, or a disabled
// "Nothing captured yet". A thumbnail not in the store's memo is asked of the store, which makes it on its queue
// and announces it; meanwhile the row shows its placeholder, so opening the menu never waits for that work. A
// thumbnail arriving after the menu was rebuilt or closed finds its row gone and is dropped.
// The store's memo holds its thumbnails encoded; the menu keeps each of them at the size a row draws it (a
// twenty-fifth of its pixels), made on the thread pool as soon as the store announces it, so opening the menu
// decodes nothing.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QMenu;
class RecentCaptureRow;
class RecentsStore;

class RecentCapturesMenu : public QObject {
    Q_OBJECT

public:
    static constexpr int limit = 10;

    RecentCapturesMenu(QMenu &menu, RecentsStore &store, std::function<void(const QString &id)> reopen,
                       QObject *parent = nullptr);

    void fill();
    // The row showing the record, while the menu holds one.
    RecentCaptureRow *row(const QString &id) const;

private:
    void loadThumbnail(RecentCaptureRow *row);
    void show(RecentCaptureRow *row, const QImage &thumbnail);
    void thumbnailUpdated(const QString &id);
    void fitInBackground(const QString &id);
    void fittedInBackground(const QString &id, quint64 update, const QImage &thumbnail);
    // Keeps a fitted thumbnail, for as long as the store's memo holds the record's thumbnail.
    void keep(const QString &id, const QImage &thumbnail);

    QMenu &menu;
    RecentsStore &store;
    std::function<void(const QString &id)> reopen;
    std::map<QString, QPointer<RecentCaptureRow>> rows;
    // Record id → its thumbnail at the size its row draws it.
    std::map<QString, QImage> rowThumbnails;
    // Record id → the number of the update being fitted on the pool; a later update makes an earlier one stale.
    std::map<QString, quint64> fitsInFlight;
    quint64 updates = 0;
};
