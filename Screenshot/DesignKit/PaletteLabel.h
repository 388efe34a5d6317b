// Plain text in a font of its own and a colour taken from the palette in effect where it sits, so it follows a
// change of palette without being rebuilt. Never rich text: names from outside show literally.
#pragma once

#include "BlueprintPalette.h"

#include <QLabel>
#include <functional>

class PaletteLabel : public QLabel {
    Q_OBJECT

public:
    using Colour = std::function<QColor(const BlueprintPalette &)>;

    PaletteLabel(const QString &text, const QFont &font, Colour colour, bool wraps, QWidget *parent = nullptr);

    // The colour it draws in now.
    QColor colour() const;

    // The palette's secondary text colour, for words of lesser weight.
    static QColor secondaryText(const BlueprintPalette &bp);
    // Gives a plain label a text colour, touching its palette only when the colour changes: a new palette
    // makes the label repaint.
    static void setTextColour(QLabel *label, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour role;
};
