// The main action of a view: accent-filled, label in the accent's ink colour; large or regular, or of a fixed
// height.
#pragma once

#include "BPButtonStyle.h"

class BPPrimaryButtonStyle final : public BPButtonStyle {
public:
    explicit BPPrimaryButtonStyle(bool large = false, std::optional<double> height = std::nullopt);

    QFont font() const override;
    QMarginsF padding() const override;
    std::optional<double> height() const override { return fixedHeight; }
    QColor labelColor(const BlueprintPalette &bp, bool pressed) const override;
    void paintBackground(QPainter &painter, const QRectF &rect, const BlueprintPalette &bp,
                         bool pressed) const override;
    // The accent is the fill already.
    QColor focusRingColor(const BlueprintPalette &bp) const override { return bp.accInk.toQColor(); }

private:
    bool large;
    std::optional<double> fixedHeight;
};
