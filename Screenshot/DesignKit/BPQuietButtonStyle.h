// A secondary action: a faint accent wash with a border, label in the primary text colour.
#pragma once

#include "BPButtonStyle.h"

class BPQuietButtonStyle final : public BPButtonStyle {
public:
    explicit BPQuietButtonStyle(bool large = false);

    QFont font() const override;
    QMarginsF padding() const override;
    QColor labelColor(const BlueprintPalette &bp, bool pressed) const override;
    void paintBackground(QPainter &painter, const QRectF &rect, const BlueprintPalette &bp,
                         bool pressed) const override;

private:
    bool large;
};
