// A key combination as a row of large caps, one for each key in order (the same key may appear twice). Screen
// readers see the row as one element named by the keys.
#pragma once

#include <QStringList>
#include <QWidget>

class BPKeyCombo : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 4;

    explicit BPKeyCombo(const QStringList &keys, bool active = false, QWidget *parent = nullptr);

    QStringList keys() const { return keyNames; }
    void setActive(bool active);
    // Where each cap goes, left to right, in the widget's coordinates at its natural size (a narrower widget
    // draws them scaled down to its width).
    QList<QRectF> capRects() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList keyNames;
    bool active;
};
