// A key's name as plain text, with no cap behind it: for tight places such as menu rows.
#pragma once

#include "BPColor.h"

#include <QWidget>
#include <optional>

class BPKeyLabel : public QWidget {
    Q_OBJECT

public:
    // Without an ink the label takes the palette's secondary text colour at 90 % opacity.
    explicit BPKeyLabel(const QString &key, std::optional<BPColor> ink = std::nullopt, QWidget *parent = nullptr);

    // The label's type, for views that draw a key label themselves.
    static QFont labelFont();

    QString key() const { return keyName; }
    QColor textColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString keyName;
    std::optional<BPColor> ink;
};
