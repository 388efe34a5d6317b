// One line of the Recent Captures submenu: the thumbnail in its rounded box, the time label, the size when
// known and a pencil when the capture was edited. Highlighted while its menu action is active (mouse or keys).
#pragma once

#include "RecentCapture.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAction;

class RecentCaptureRow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSizeF thumbnailBox{102.4, 64};

    RecentCaptureRow(const RecentCapture &record, QWidget *parent = nullptr);

    const RecentCapture &record() const { return capture; }
    // The row's thumbnail; a null image leaves the placeholder. The row keeps it at the size it draws it.
    void setThumbnail(const QImage &image);
    // What the row draws: the thumbnail as given when it is drawn enlarged, else its fitted copy.
    const QImage &thumbnail() const { return image; }
    // The action a click triggers.
    void setAction(QAction *action) { owner = action; }
    // Set while the menu's active action is the row's, by mouse or keys.
    void setHighlighted(bool on);

    QSize sizeHint() const override;

    // Where a thumbnail of w × h pixels goes in the box at the scale: enlarged by a whole factor when it is
    // smaller than the box (drawn without smoothing), otherwise fitted with its aspect kept.
    struct Fit {
        QSizeF points;
        bool smooth = true;
    };
    static Fit fitThumbnail(QSize pixels, double scale);
    // The thumbnail at the size it takes in the box at the scale: a smoothly reduced copy when the box shrinks
    // it, otherwise the thumbnail itself.
    static QImage fittedThumbnail(const QImage &thumbnail, double scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RecentCapture capture;
    QImage image;
    QPointer<QAction> owner;
    bool highlighted = false;
};
