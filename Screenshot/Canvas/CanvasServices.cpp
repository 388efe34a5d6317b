// Which colour dialog link a canvas and its window use.
#include "CanvasServices.h"

#include "ColorPanelLink.h"

#include <QWidget>

ColorPanelLink &CanvasServices::colorPanelLink() const
{
    return colorPanel ? *colorPanel : ColorPanelLink::shared();
}
