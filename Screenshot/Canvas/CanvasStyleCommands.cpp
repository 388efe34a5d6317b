// The canvas's tool and style commands: the setters that apply one value to the document and mirror it into the
// tool model, the colour ring, the size, font, fill and alignment steps, the shadow, the eyedropper and the
// colour dialog. Every style change is also stored as the user's tool style, so the next capture starts with it.
#include "CanvasView.h"

#include "AppSettings.h"
#include "ColorPanelLink.h"
#include "ColorSampler.h"
#include "EditorToolStyle.h"
#include "ToolState.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<TextAlign, 3> alignOrder{TextAlign::Left, TextAlign::Center, TextAlign::Right};

// A font size in whole points, halves away from zero; a size that is not finite or does not fit an int is no
// stop at all (0), so stepping starts over at the first or the last stop.
int wholePoints(float points)
{
    const double rounded = std::round(double(points));
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<int>::min())
        || rounded > double(std::numeric_limits<int>::max()))
        return 0;
    return int(rounded);
}

int wrapped(int index, int count)
{
    return ((index % count) + count) % count;
}

}

void CanvasView::selectTool(VantleTool tool)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_tool(annotationDoc, tool);
    if (toolState)
        toolState->setTool(vantle_doc_get_tool(annotationDoc));
    refreshToolColor();
}

void CanvasView::refreshToolColor()
{
    if (!annotationDoc || !toolState)
        return;
    ToolColor colour;
    vantle_doc_get_color(annotationDoc, &colour.r, &colour.g, &colour.b, &colour.a);
    toolState->setColor(colour);
}

void CanvasView::syncDefaultColors()
{
    if (!annotationDoc || !toolState)
        return;
    uint32_t shape = 0;
    uint32_t text = 0;
    vantle_doc_get_default_style(annotationDoc, &shape, &text, nullptr, nullptr, nullptr);
    toolState->setTextColor(ToolColor::fromRgba(text));
    toolState->setShapeColor(ToolColor::fromRgba(shape));
}

void CanvasView::saveToolStyle()
{
    if (!annotationDoc)
        return;
    uint32_t shape = 0;
    uint32_t text = 0;
    uint32_t highlight = 0;
    float strokeWidth = 0;
    float fontSize = 0;
    vantle_doc_get_default_style(annotationDoc, &shape, &text, &highlight, &strokeWidth, &fontSize);
    int32_t redaction = 0;
    uint32_t redactionColour = 0;
    vantle_doc_get_default_redaction(annotationDoc, &redaction, &redactionColour);
    const float scale = std::max(float(captureScale()), 0.01f);

    EditorToolStyle style;
    style.shape = ToolColor::fromRgba(shape);
    style.text = ToolColor::fromRgba(text);
    style.highlight = ToolColor::fromRgba(highlight);
    style.strokeWidthPt = strokeWidth / scale;
    style.fontSizePt = fontSize / scale;
    style.fontFamily = toolState ? toolState->fontFamily() : EditorToolStyle::defaultFontFamily();
    style.fillShapes = vantle_doc_get_default_filled(annotationDoc);
    style.redactBox = redaction == 1;
    style.redactColor = ToolColor::fromRgba(redactionColour);
    style.textAlign = qint32(vantle_doc_get_default_text_align(annotationDoc));
    AppSettings::saveToolStyle(style, services.defaults);
}

void CanvasView::applyColor(ToolColor colour)
{
    if (!annotationDoc || !toolState)
        return;
    // A colour from elsewhere ends the dialog's open run first, so the run and this colour are separate steps.
    settleColorPanel();
    vantle_doc_set_all_colors(annotationDoc, colour.r, colour.g, colour.b, colour.a);
    syncDefaultColors();
    refreshToolColor();
    saveToolStyle();
}

void CanvasView::settleColorPanel()
{
    services.colorPanelLink().settle();
}

void CanvasView::setStrokeWidth(float pixels)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_stroke_width(annotationDoc, pixels);
    if (toolState)
        toolState->setStrokeWidth(pixels);
    saveToolStyle();
}

void CanvasView::setFontSize(float pixels)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_font_size(annotationDoc, pixels);
    if (toolState)
        toolState->setFontSize(pixels);
    saveToolStyle();
}

void CanvasView::setFilled(bool filled)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_filled(annotationDoc, filled);
    if (toolState) {
        toolState->setFill(filled);
        toolState->setToolFill(filled);
    }
    saveToolStyle();
}

void CanvasView::setTextAlign(TextAlign align)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_text_align(annotationDoc, uint32_t(align));
    if (toolState)
        toolState->setTextAlign(align);
    saveToolStyle();
}

void CanvasView::setFontFamily(const QString &family)
{
    if (!annotationDoc)
        return;
    vantle_doc_set_font_family(annotationDoc, family.toUtf8().constData());
    if (toolState)
        toolState->setFontFamily(family);
    saveToolStyle();
}

void CanvasView::stepColorRing(int step)
{
    if (!annotationDoc || !toolState)
        return;
    const QList<ToolColor> recents = AppSettings::readCRingIncludesRecents(services.defaults)
        ? AppSettings::loadRecentColors(toolState->recentsDefaults())
        : QList<ToolColor>{};
    const QList<ToolColor> ring = ToolState::colorRing(recents);
    const ToolColor current = toolState->color();
    const auto found = std::find_if(ring.begin(), ring.end(), [&](const ToolColor &entry) {
        return entry.sameRgb(current);
    });
    ToolColor next;
    if (found != ring.end())
        next = ring[wrapped(int(found - ring.begin()) + step, int(ring.size()))];
    else
        next = step <= 0 ? ring.last() : ring.first();
    applyColor(next);
}

void CanvasView::stepStrokeWidth(int step)
{
    if (!annotationDoc || !toolState)
        return;
    const float scale = std::max(float(captureScale()), 0.01f);
    const float next = ToolState::nextStrokeWidth(toolState->strokeWidth() / scale, step);
    setStrokeWidth(next * scale);
}

void CanvasView::stepFontSize(int step)
{
    if (!annotationDoc || !toolState)
        return;
    const float scale = std::max(float(captureScale()), 0.01f);
    const int next = ToolState::nextFontSize(wholePoints(toolState->fontSize() / scale), step);
    setFontSize(scale * float(next));
}

void CanvasView::stepTextAlign(int step)
{
    if (!annotationDoc || !toolState || toolState->styleKind() != ToolState::StyleKind::Text)
        return;
    const auto at = std::find(alignOrder.begin(), alignOrder.end(), toolState->textAlign());
    const int index = at == alignOrder.end() ? 0 : int(at - alignOrder.begin());
    setTextAlign(alignOrder[size_t(wrapped(index + step, int(alignOrder.size())))]);
}

void CanvasView::stepFontOrFill(int step)
{
    if (!annotationDoc || !toolState)
        return;
    if (toolState->styleKind() == ToolState::StyleKind::Text)
        setFontFamily(ToolState::nextFontFamily(toolState->fontFamily(), step));
    else if (toolState->fillable())
        setFilled(!toolState->fill());
}

void CanvasView::toggleShadow()
{
    if (annotationDoc && vantle_doc_can_shadow(annotationDoc))
        vantle_doc_set_shadow(annotationDoc, !vantle_doc_get_shadow(annotationDoc));
}

void CanvasView::pickColorFromScreen()
{
    if (!annotationDoc || vantle_doc_is_cropping(annotationDoc) || vantle_doc_is_dragging(annotationDoc)
        || toolDragActive || !services.colorSampler)
        return;
    services.colorSampler->sample([view = QPointer<CanvasView>(this)](std::optional<QColor> sampled) {
        if (!view || !sampled)
            return;
        const std::optional<ToolColor> colour = ToolColor::fromColor(*sampled);
        if (!colour)
            return;
        view->applyColor(*colour);
        if (view->toolState)
            view->toolState->recordRecentColor(*colour);
    });
}

void CanvasView::openColorPanel()
{
    if (!annotationDoc || vantle_doc_is_cropping(annotationDoc) || vantle_doc_is_dragging(annotationDoc)
        || toolDragActive || !toolState)
        return;
    services.colorPanelLink().open(toolState->color(), window(), *toolState,
                                   [view = QPointer<CanvasView>(this)](ToolColor colour) {
                                       if (view)
                                           view->applyColor(colour);
                                   });
}

void CanvasView::beginCropFromKey()
{
    if (!annotationDoc || vantle_doc_is_cropping(annotationDoc))
        return;
    const bool wasEditing = vantle_text_is_editing(annotationDoc);
    vantle_doc_begin_crop(annotationDoc);
    if (wasEditing && !vantle_text_is_editing(annotationDoc))
        discardMarkedText();
}
