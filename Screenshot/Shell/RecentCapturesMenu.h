// The Recent Captures submenu: filled each time it opens with the newest captures, one row each, or a disabled
// "Nothing captured yet". Thumbnails not in the store's memo are fetched on the thread pool; a thumbnail
// arriving after the menu was rebuilt or closed finds its row gone and is dropped.
#pragma once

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
    void thumbnailUpdated(const QString &id);

    QMenu &menu;
    RecentsStore &store;
    std::function<void(const QString &id)> reopen;
    std::map<QString, QPointer<RecentCaptureRow>> rows;
};
