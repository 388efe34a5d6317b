// The editor's view transform: how many drawable pixels one base-image pixel covers and where the image's origin
// lies in the drawable. It outlives every capture the editor window shows and announces nothing when it changes:
// the canvas redraws from its own render key, not from a signal.
#pragma once

#include "ViewTransform.h"

#include <QObject>
#include <QPointF>

class CanvasState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    ViewTransform transform() const { return {scale, pan}; }
    void setTransform(const ViewTransform &transform)
    {
        scale = transform.scale;
        pan = transform.pan;
    }

    // Drawable pixels per base-image pixel.
    double scale = 1.0;
    // The drawable-pixel position of the base image's top-left corner.
    QPointF pan;
};
