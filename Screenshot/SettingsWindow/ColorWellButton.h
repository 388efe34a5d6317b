// A swatch of the custom margin colour; clicking it opens a colour dialog without alpha, and the colour chosen
// is stored opaque. An invalid colour (a cancelled dialog) changes nothing.
#pragma once

#include "ToolColor.h"

#include <QAbstractButton>
#include <functional>

class ColorWellButton : public QAbstractButton {
    Q_OBJECT

public:
    // Asks the user for a colour starting from the given one; an invalid colour means no choice.
    using Chooser = std::function<QColor(const QColor &initial, QWidget *parent)>;

    explicit ColorWellButton(QWidget *parent = nullptr);

    ToolColor color() const { return shown; }
    void setColor(const ToolColor &color);
    void setChooser(Chooser chooser) { choose = std::move(chooser); }

    QSize sizeHint() const override;

signals:
    // The user chose a colour that could be stored; always opaque.
    void colorChosen(const ToolColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick();

    ToolColor shown;
    Chooser choose;
};
