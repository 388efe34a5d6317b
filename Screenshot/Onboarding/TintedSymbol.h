// One of the guide's symbols as a small widget: the named icon drawn in a colour taken from the palette in
// effect where it sits, so it follows a change of palette without being rebuilt.
#pragma once

#include "BlueprintPalette.h"

#include <QWidget>
#include <functional>

class TintedSymbol : public QWidget {
    Q_OBJECT

public:
    using Tint = std::function<QColor(const BlueprintPalette &)>;

    TintedSymbol(const QString &name, const QSize &size, Tint tint, QWidget *parent = nullptr);

    QString name() const { return symbol; }
    // The colour it draws in now.
    QColor colour() const;
    QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol;
    QSize frame;
    Tint tint;
};
