// An action that reads as a link: accent-coloured text only, paler while pressed.
#pragma once

#include "BPButtonStyle.h"

class BPLinkButtonStyle final : public BPButtonStyle {
public:
    explicit BPLinkButtonStyle(double size);

    QFont font() const override;
    QMarginsF padding() const override { return {}; }
    QColor labelColor(const BlueprintPalette &bp, bool pressed) const override;
    void paintBackground(QPainter &, const QRectF &, const BlueprintPalette &, bool) const override {}

private:
    double size;
};
