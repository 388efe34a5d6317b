// The Redact tool's glyph: an n × n grid of grey cells, 17 pixels square with rounded corners.
#pragma once

#include <QPointF>
#include <span>

class QPainter;

class MosaicGlyph {
public:
    static constexpr double side = 17;
    // The Redact button's nine shades, row by row.
    static constexpr double redactShades[9] = {0.55, 1.0, 0.45, 0.95, 0.5, 0.8, 0.6, 0.85, 1.0};

    // shades holds at least n × n grey levels from 0 to 1; fewer draw nothing.
    static void paint(QPainter &painter, const QPointF &topLeft, int n, std::span<const double> shades);
};
