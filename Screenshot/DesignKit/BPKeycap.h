// One key's name on a small cap, in the accent colour when the key is active.
#pragma once

#include <QWidget>

class BPKeycap : public QWidget {
    Q_OBJECT

public:
    explicit BPKeycap(const QString &key, bool active = false, QWidget *parent = nullptr);

    QString key() const { return keyName; }
    bool isActive() const { return active; }
    void setActive(bool active);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString keyName;
    bool active;
};
