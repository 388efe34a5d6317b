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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour role;
};
