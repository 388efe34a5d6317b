// Published state, recent colours and the stepping functions of the tool model.
#include "ToolState.h"

#include "AppSettings.h"

#include <algorithm>

namespace {

// The index of the value in the table, stepped and wrapped into the table; nothing when the value is not in it.
template <typename Table, typename Value>
std::optional<qsizetype> steppedIndex(const Table &table, const Value &value, int step)
{
    const auto found = std::find(std::begin(table), std::end(table), value);
    if (found == std::end(table))
        return std::nullopt;
    // Signed on purpose: an unsigned count would turn a negative index into a huge number before
    // the remainder is taken.
    const qsizetype count = static_cast<qsizetype>(std::size(table));
    const qsizetype index = std::distance(std::begin(table), found);
    // The C++ remainder takes the sign of its left side, so count is added and a second remainder
    // taken. With 4 entries, index 0 and step -1 give -1, then 3; index 3 and step 1 give 4, then
    // 0. Steps longer than the table wrap as well.
    return ((index + step) % count + count) % count;
}

}

const QStringList &ToolState::fontRing()
{
    // Built at the first call and kept, so the returned reference stays valid. A null QString
    // equals an empty one, so a family of either kind is found at index 0.
    static const QStringList ring{QString(),
                                  QStringLiteral("Helvetica Neue"),
                                  QStringLiteral("Avenir Next"),
                                  QStringLiteral("Arial"),
                                  QStringLiteral("Georgia"),
                                  QStringLiteral("Times New Roman"),
                                  QStringLiteral("Verdana"),
                                  QStringLiteral("Menlo"),
                                  QStringLiteral("Courier New"),
                                  QStringLiteral("Futura"),
                                  QStringLiteral("Impact"),
                                  QStringLiteral("Marker Felt")};
    return ring;
}

// The store is held by reference and must outlive this object. The first list is set without a
// signal, as nothing can be connected yet.
ToolState::ToolState(vantle::platform::SettingsStore &recentsDefaults, QObject *parent)
    : QObject(parent)
    , recentsStore(recentsDefaults)
    , recents(AppSettings::loadRecentColors(recentsDefaults))
{
}

// The one path by which the published fields change. The field is written before its signal goes
// out, so a slot that calls the getter sees the new value. showsStrokeWidth has no field of its
// own, so its result is compared before and after: going from Text to Stroked with
// filledHidesWidth false turns it from false to true and emits both signals.
template <typename T>
void ToolState::assign(T &field, const T &value, void (ToolState::*changed)())
{
    if (field == value)
        return;
    const bool showedStrokeWidth = showsStrokeWidth();
    field = value;
    emit(this->*changed)();
    if (showsStrokeWidth() != showedStrokeWidth)
        emit showsStrokeWidthChanged();
}

void ToolState::setTool(VantleTool tool) { assign(currentTool, tool, &ToolState::toolChanged); }
void ToolState::setCropping(bool value) { assign(cropping, value, &ToolState::isCroppingChanged); }
void ToolState::setTextEditing(bool value) { assign(textEditing, value, &ToolState::isTextEditingChanged); }
// One of the two inputs of showsStrokeWidth, with setFillHidesWidth, so this may emit a second
// signal.
void ToolState::setStyleKind(StyleKind value) { assign(kind, value, &ToolState::styleKindChanged); }
void ToolState::setColor(ToolColor value) { assign(currentColor, value, &ToolState::colorChanged); }
void ToolState::setTextColor(ToolColor value) { assign(defaultTextColor, value, &ToolState::textColorChanged); }
void ToolState::setShapeColor(ToolColor value) { assign(defaultShapeColor, value, &ToolState::shapeColorChanged); }
// Compared exactly, so a width that differs only by rounding still signals.
void ToolState::setStrokeWidth(float value) { assign(currentStrokeWidth, value, &ToolState::strokeWidthChanged); }
void ToolState::setFontSize(float value) { assign(currentFontSize, value, &ToolState::fontSizeChanged); }
void ToolState::setFontFamily(const QString &value) { assign(currentFontFamily, value, &ToolState::fontFamilyChanged); }
void ToolState::setTextAlign(TextAlign value) { assign(currentTextAlign, value, &ToolState::textAlignChanged); }
void ToolState::setFillable(bool value) { assign(canFill, value, &ToolState::fillableChanged); }
void ToolState::setFill(bool value) { assign(filled, value, &ToolState::fillChanged); }
void ToolState::setFillHidesWidth(bool value) { assign(filledHidesWidth, value, &ToolState::fillHidesWidthChanged); }
void ToolState::setWidthIsArrow(bool value) { assign(arrowWidth, value, &ToolState::widthIsArrowChanged); }
void ToolState::setToolFill(bool value) { assign(toolFilled, value, &ToolState::toolFillChanged); }
void ToolState::setRedactBox(bool value) { assign(boxRedaction, value, &ToolState::redactBoxChanged); }
void ToolState::setRedactColor(ToolColor value) { assign(boxRedactionColor, value, &ToolState::redactColorChanged); }
void ToolState::setHasUnsavedEdits(bool value) { assign(unsavedEdits, value, &ToolState::hasUnsavedEditsChanged); }

// The cast relies on the order of StyleKind, with Redaction last: 0 to 4 pass, -1 and 5 become
// Other. A kind added after Redaction needs the bound moved.
ToolState::StyleKind ToolState::styleKindFromEngine(int number)
{
    if (number < 0 || number > static_cast<int>(StyleKind::Redaction))
        return StyleKind::Other;
    return static_cast<StyleKind>(number);
}

void ToolState::recordRecentColor(ToolColor color)
{
    // Starts from the stored list rather than the published one, so colours saved elsewhere since
    // the last load are not overwritten.
    const QList<ToolColor> updated = recentColorsAdding(color, AppSettings::loadRecentColors(recentsStore));
    AppSettings::saveRecentColors(updated, recentsStore);
    publishRecentColors(updated);
}

void ToolState::reloadRecentColors()
{
    publishRecentColors(AppSettings::loadRecentColors(recentsStore));
}

void ToolState::publishRecentColors(const QList<ToolColor> &colors)
{
    assign(recents, colors, &ToolState::recentColorsChanged);
}

QList<ToolColor> ToolState::recentColorsAdding(ToolColor color, const QList<ToolColor> &list)
{
    // Alpha is ignored, so a half-transparent white still counts as the white swatch.
    const bool isSwatch = std::any_of(swatches.begin(), swatches.end(),
                                      [color](const ToolColor &swatch) { return swatch.sameRgb(color); });
    if (isSwatch)
        return list;
    QList<ToolColor> result{color.opaque()};
    for (const ToolColor &entry : list) {
        if (!entry.sameRgb(color))
            result.append(entry);
    }
    // Cut only after the duplicate is gone: picking a colour again from a full list moves it to
    // the front and loses no other, while a new colour pushes out the last entry.
    return result.mid(0, AppSettings::maximumRecentColors);
}

QList<ToolColor> ToolState::colorRing(const QList<ToolColor> &recentColors)
{
    QList<ToolColor> ring(swatches.begin(), swatches.end());
    for (const ToolColor &color : recentColors) {
        // Checked against the ring as it grows, so a recent colour that repeats an earlier recent
        // one is left out too.
        const bool present = std::any_of(ring.begin(), ring.end(),
                                         [color](const ToolColor &entry) { return entry.sameRgb(color); });
        if (!present)
            ring.append(color);
    }
    return ring;
}

// Matches the width exactly against 2, 4, 7 and 11: a step of 1 from 11 wraps to 2. A width of 8
// is no preset, so it goes to 2 on a step of 1 and to 11 on a step of -1.
float ToolState::nextStrokeWidth(float widthPoints, int step)
{
    std::array<float, strokePresets.size()> widths{};
    std::transform(strokePresets.begin(), strokePresets.end(), widths.begin(),
                   [](const StrokePreset &preset) { return preset.widthPoints; });
    if (const auto index = steppedIndex(widths, widthPoints, step))
        return widths[*index];
    return step > 0 ? widths.front() : widths.back();
}

int ToolState::nextFontSize(int sizePoints, int step)
{
    // From 52 a step of 1 gives 72, and from 96 it wraps to 18. A size between stops does not go
    // to its neighbour: 40 stepped forward gives 18.
    if (const auto index = steppedIndex(fontSizeStops, sizePoints, step))
        return fontSizeStops[*index];
    return step > 0 ? fontSizeStops.front() : fontSizeStops.back();
}

QString ToolState::nextFontFamily(const QString &family, int step)
{
    const QStringList &ring = fontRing();
    if (const auto index = steppedIndex(ring, family, step))
        return ring[*index];
    // An unlisted family stepped forward lands on the empty name, the first entry.
    return step >= 1 ? ring.front() : ring.back();
}

std::optional<QString> ToolState::keyLetter(VantleTool tool)
{
    for (const auto &[key, keyTool] : toolKeys) {
        if (keyTool == tool)
            return QString(QChar::fromLatin1(key)).toUpper();
    }
    return std::nullopt;
}

std::optional<VantleTool> ToolState::toolForKey(char key)
{
    // The table holds lower-case letters and the match is exact, so 'T' finds nothing; a caller
    // must pass the lower-case key.
    for (const auto &[candidate, tool] : toolKeys) {
        if (candidate == key)
            return tool;
    }
    return std::nullopt;
}
