// How a kit button draws its label and background; BPButton asks its style for each part.
#pragma once

#include "BlueprintPalette.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <optional>

class QPainter;

class BPButtonStyle {
public:
    virtual ~BPButtonStyle() = default;

    virtual QFont font() const = 0;
    virtual QMarginsF padding() const = 0;
    // A fixed height overrides the label's height and the vertical padding.
    virtual std::optional<double> height() const { return std::nullopt; }
    virtual QColor labelColor(const BlueprintPalette &bp, bool pressed) const = 0;
    virtual void paintBackground(QPainter &painter, const QRectF &rect, const BlueprintPalette &bp,
                                 bool pressed) const = 0;
    // The ring a button with the keyboard focus draws along its edge.
    virtual QColor focusRingColor(const BlueprintPalette &bp) const { return bp.acc.toQColor(); }

    // The opacity of the whole button: disabled buttons fade.
    static double opacity(bool enabled) { return enabled ? 1.0 : 0.4; }
    static constexpr double cornerRadius = 5;
};
