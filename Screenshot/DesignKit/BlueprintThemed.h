// Keeps a container's kit palette in step with the desktop's light or dark appearance. Subclasses apply the
// palette in their own way (BlueprintTinted sets the accent of Qt's own widgets).
#pragma once

#include "BlueprintPalette.h"

#include <QObject>

class QWidget;

class BlueprintThemed : public QObject {
    Q_OBJECT

public:
    // Applies the desktop's palette to the widget now and whenever the appearance changes; owned by the widget.
    static BlueprintThemed *apply(QWidget *widget);

protected:
    explicit BlueprintThemed(QWidget *widget);
    void follow();
    virtual void applyPalette(QWidget *widget, const BlueprintPalette &palette);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *target;
};
