// The palette travels as a dynamic property on the container it was set on.
#include "BlueprintEnvironment.h"

#include <QVariant>
#include <QWidget>

namespace {

// Stores only the dark flag on a container; a reader climbs its parents to the nearest flag and
// gets the matching built-in palette, so other colours in the palette passed in are not kept.
constexpr const char *darkProperty = "blueprintIsDark";

}

void BlueprintEnvironment::setPalette(QWidget *widget, const BlueprintPalette &palette)
{
    widget->setProperty(darkProperty, palette.isDark);
    widget->update();
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->update();
}

const BlueprintPalette &BlueprintEnvironment::palette(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        const QVariant dark = current->property(darkProperty);
        // A stored false is still valid and ends the climb.
        if (dark.isValid())
            return dark.toBool() ? BlueprintPalette::dark() : BlueprintPalette::light();
    }
    return BlueprintPalette::dark();
}
