// Gives Qt's own widgets in a container the kit's accent colour (selection, links, focus) for the desktop's
// light or dark appearance.
#pragma once

#include "BlueprintThemed.h"

class BlueprintTinted : public BlueprintThemed {
    Q_OBJECT

public:
    static BlueprintTinted *apply(QWidget *widget);

protected:
    using BlueprintThemed::BlueprintThemed;
    void applyPalette(QWidget *widget, const BlueprintPalette &palette) override;
};
