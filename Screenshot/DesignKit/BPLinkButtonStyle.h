// An action that reads as a link: accent-coloured text only, paler while pressed.
#pragma once

#include "BPButtonStyle.h"

class BPButton;
class QWidget;

class BPLinkButtonStyle final : public BPButtonStyle {
public:
    explicit BPLinkButtonStyle(double size);

    // A button in this style at the kit's usual 12 points.
    static BPButton *button(const QString &text, QWidget *parent);

    QFont font() const override;
    QMarginsF padding() const override { return {}; }
    QColor labelColor(const BlueprintPalette &bp, bool pressed) const override;
    void paintBackground(QPainter &, const QRectF &, const BlueprintPalette &, bool) const override {}

private:
    double size;
};
