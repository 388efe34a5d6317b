// The hub between the editor window's controls and the editor canvas: it publishes what the toolbar shows, and
// carries the closures through which controls act on the canvas and the canvas asks the window to save or copy.
// It never calls the engine itself. Also the editor's fixed tables and the pure functions that step through them.
#pragma once

#include "ArrowHeadStyle.h"
#include "CapturedImage.h"
#include "TextAlign.h"
#include "TextOutlineMode.h"
#include "ToolColor.h"

#include "Sources/Bridge/VantleFiles.h"
#include "Sources/Bridge/VantleTool.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace vantle::platform {
class SettingsStore;
}

class ToolState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tool READ tool WRITE setTool NOTIFY toolChanged)
    Q_PROPERTY(bool isCropping READ isCropping WRITE setCropping NOTIFY isCroppingChanged)
    Q_PROPERTY(bool isTextEditing READ isTextEditing WRITE setTextEditing NOTIFY isTextEditingChanged)
    Q_PROPERTY(StyleKind styleKind READ styleKind WRITE setStyleKind NOTIFY styleKindChanged)
    Q_PROPERTY(ToolColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(ToolColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(ToolColor shapeColor READ shapeColor WRITE setShapeColor NOTIFY shapeColorChanged)
    Q_PROPERTY(ColorUIVariant colorUIVariant READ colorUIVariant CONSTANT)
    Q_PROPERTY(float strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(float fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(TextAlign textAlign READ textAlign WRITE setTextAlign NOTIFY textAlignChanged)
    Q_PROPERTY(bool fillable READ fillable WRITE setFillable NOTIFY fillableChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool fillHidesWidth READ fillHidesWidth WRITE setFillHidesWidth NOTIFY fillHidesWidthChanged)
    Q_PROPERTY(bool widthIsArrow READ widthIsArrow WRITE setWidthIsArrow NOTIFY widthIsArrowChanged)
    Q_PROPERTY(bool toolFill READ toolFill WRITE setToolFill NOTIFY toolFillChanged)
    Q_PROPERTY(bool redactBox READ redactBox WRITE setRedactBox NOTIFY redactBoxChanged)
    Q_PROPERTY(ToolColor redactColor READ redactColor WRITE setRedactColor NOTIFY redactColorChanged)
    Q_PROPERTY(QList<ToolColor> recentColors READ recentColors NOTIFY recentColorsChanged)
    Q_PROPERTY(bool hasUnsavedEdits READ hasUnsavedEdits WRITE setHasUnsavedEdits NOTIFY hasUnsavedEditsChanged)
    Q_PROPERTY(bool showsStrokeWidth READ showsStrokeWidth NOTIFY showsStrokeWidthChanged)

public:
    // Which style the toolbar edits; the position is the engine's style-kind number.
    enum class StyleKind { Other, Text, Stroked, Highlight, Redaction };
    Q_ENUM(StyleKind)
    // How the editor window presents and applies colours; Global for the life of the application.
    enum class ColorUIVariant { Grouped, Global, Glyph, IconPair, Label, Inline };
    Q_ENUM(ColorUIVariant)

    struct StrokePreset {
        const char *label;
        float widthPoints;
    };

    static constexpr std::array<ToolColor, 12> swatches{
        ToolColor::fromRgb(0xFFFFFF), ToolColor::fromRgb(0xB0B0B0), ToolColor::fromRgb(0x505050),
        ToolColor::fromRgb(0x000000), ToolColor::fromRgb(0x00D5BE), ToolColor::fromRgb(0xFF3B30),
        ToolColor::fromRgb(0xFF00FF), ToolColor::fromRgb(0x8A2BE2), ToolColor::fromRgb(0x34C759),
        ToolColor::fromRgb(0xFF9500), ToolColor::fromRgb(0xFFCC00), ToolColor::fromRgb(0x007AFF)};
    static constexpr std::array<StrokePreset, 4> strokePresets{
        {{"Small", 2}, {"Medium", 4}, {"Large", 7}, {"Extra Large", 11}}};
    static constexpr std::array<int, 6> fontSizeStops{18, 24, 36, 52, 72, 96};
    static constexpr std::array<std::pair<char, VantleTool>, 7> toolKeys{{{'t', VantleToolText},
                                                                          {'a', VantleToolArrow},
                                                                          {'l', VantleToolLine},
                                                                          {'p', VantleToolPen},
                                                                          {'r', VantleToolRectangle},
                                                                          {'o', VantleToolEllipse},
                                                                          {'b', VantleToolRedact}}};
    // The curated families the font key cycles through; the empty name is the engine's default font.
    static const QStringList &fontRing();

    // Loads the recent colours from the store, which also keeps them from then on.
    explicit ToolState(vantle::platform::SettingsStore &recentsDefaults, QObject *parent = nullptr);

    VantleTool tool() const { return currentTool; }
    bool isCropping() const { return cropping; }
    bool isTextEditing() const { return textEditing; }
    StyleKind styleKind() const { return kind; }
    ToolColor color() const { return currentColor; }
    ToolColor textColor() const { return defaultTextColor; }
    ToolColor shapeColor() const { return defaultShapeColor; }
    ColorUIVariant colorUIVariant() const { return ColorUIVariant::Global; }
    float strokeWidth() const { return currentStrokeWidth; }
    float fontSize() const { return currentFontSize; }
    QString fontFamily() const { return currentFontFamily; }
    TextAlign textAlign() const { return currentTextAlign; }
    bool fillable() const { return canFill; }
    bool fill() const { return filled; }
    bool fillHidesWidth() const { return filledHidesWidth; }
    bool widthIsArrow() const { return arrowWidth; }
    bool toolFill() const { return toolFilled; }
    bool redactBox() const { return boxRedaction; }
    ToolColor redactColor() const { return boxRedactionColor; }
    QList<ToolColor> recentColors() const { return recents; }
    bool hasUnsavedEdits() const { return unsavedEdits; }
    // The toolbar offers a stroke width: a stroked style not drawn filled.
    bool showsStrokeWidth() const { return kind == StyleKind::Stroked && !filledHidesWidth; }
    vantle::platform::SettingsStore &recentsDefaults() const { return recentsStore; }

    // The canvas writes these after reading the engine's style; each signals only a real change.
    void setTool(VantleTool tool);
    void setCropping(bool cropping);
    void setTextEditing(bool editing);
    void setStyleKind(StyleKind kind);
    void setColor(ToolColor color);
    void setTextColor(ToolColor color);
    void setShapeColor(ToolColor color);
    void setStrokeWidth(float width);
    void setFontSize(float size);
    void setFontFamily(const QString &family);
    void setTextAlign(TextAlign align);
    void setFillable(bool fillable);
    void setFill(bool fill);
    void setFillHidesWidth(bool hides);
    void setWidthIsArrow(bool isArrow);
    void setToolFill(bool fill);
    void setRedactBox(bool box);
    void setRedactColor(ToolColor color);
    void setHasUnsavedEdits(bool unsaved);

    // The engine's style-kind number as a kind; numbers the toolbar does not know are Other.
    static StyleKind styleKindFromEngine(int number);

    // Records a colour the user picked, in the store and, when the list changed, in recentColors.
    void recordRecentColor(ToolColor color);
    // Re-reads the stored list, so lists changed elsewhere show.
    void reloadRecentColors();

    // The list after the user picked the colour: unchanged for a swatch colour, else the colour made opaque
    // first, without entries of the same red, green and blue, at most 4.
    static QList<ToolColor> recentColorsAdding(ToolColor color, const QList<ToolColor> &list);
    // The colours the colour key cycles through: the swatches, then each recent colour not yet among them.
    static QList<ToolColor> colorRing(const QList<ToolColor> &recents);
    // Steps through the presets, stops and ring, wrapping both ways; a value not among them starts at the first
    // entry for a forward step and at the last otherwise.
    static float nextStrokeWidth(float widthPoints, int step);
    static int nextFontSize(int sizePoints, int step);
    static QString nextFontFamily(const QString &family, int step);
    // The tool's key upper-cased, as the tool buttons show it; nothing for a tool without a key.
    static std::optional<QString> keyLetter(VantleTool tool);
    static std::optional<VantleTool> toolForKey(char key);

    // The actions. Each is installed by the canvas when it is created (c) or by the editor view when it is
    // shown (e); a caller finding one unset skips the action. The style ones do nothing while no document is open.
    std::function<void(VantleTool)> apply;                                              // c
    std::function<void(ToolColor)> applyColor;                                          // c
    std::function<void(ToolColor)> applyTextColor;                                      // c
    std::function<void(ToolColor)> applyShapeColor;                                     // c
    std::function<void(ToolColor)> applyAllColors;                                      // c
    std::function<void()> beginRecolorRun;                                              // c
    std::function<void()> endRecolorRun;                                                // c
    std::function<void(float pixels)> applyStrokeWidth;                                 // c
    std::function<void(bool)> applyFill;                                                // c
    std::function<void(bool)> applyRedactBox;                                           // c
    std::function<void(ToolColor)> applyRedactColor;                                    // c
    std::function<void(float pixels)> applyFontSize;                                    // c
    std::function<void(const QString &)> applyFontFamily;                               // c
    std::function<void(TextAlign)> applyTextAlign;                                      // c
    std::function<void(ArrowHeadStyle)> applyArrowHeadStyle;                            // c
    std::function<void(TextOutlineMode)> applyTextOutlineMode;                          // c
    std::function<void(TextOutlineMode)> applyShapeShadowMode;                          // c
    std::function<void(quint32 marginWord)> applyMarginFill;                            // c
    std::function<void()> beginCrop;                                                    // c
    std::function<void()> chromeHeightWillChange;                                       // c
    std::function<void(int percent)> applyZoomPercent;                                  // c
    // False when the canvas no longer exists.
    std::function<bool()> applyZoomToFit;                                               // c
    // Renders the capture with its annotations into the file; the completion gets whether it worked, and if not,
    // why (VantleWriteFailureNone when it worked).
    using ExportFinished = std::function<void(bool ok, VantleWriteFailure failure)>;
    std::function<void(const CapturedImage &, const QString &destination, qint32 quality, bool lossless, float scale,
                       ExportFinished completion)>
        requestExport;                                                                  // c
    std::function<void()> onSceneSettled;                                               // e
    // The document differs from the state it was loaded with.
    std::function<bool()> hasEdits;                                                     // c
    std::function<void()> markSaved;                                                    // c
    std::function<void()> markCopied;                                                   // c
    // Saves before the window closes or the application quits; the completion says whether that may go on.
    std::function<void(QWidget *window, std::function<void(bool)> completion)> saveBeforeClose; // e
    std::function<bool()> autoSaveReady;                                                // e
    std::function<void(const CapturedImage &, std::function<void(bool)> completion)> requestCopyImage; // c
    std::function<void()> saveImage;                                                    // e
    std::function<void()> saveImageAs;                                                  // e
    std::function<void()> copyImage;                                                    // e
    std::function<bool()> captureReady;                                                 // e
    std::function<void()> focusCanvas;                                                  // c

signals:
    void toolChanged();
    void isCroppingChanged();
    void isTextEditingChanged();
    void styleKindChanged();
    void colorChanged();
    void textColorChanged();
    void shapeColorChanged();
    void strokeWidthChanged();
    void fontSizeChanged();
    void fontFamilyChanged();
    void textAlignChanged();
    void fillableChanged();
    void fillChanged();
    void fillHidesWidthChanged();
    void widthIsArrowChanged();
    void toolFillChanged();
    void redactBoxChanged();
    void redactColorChanged();
    void recentColorsChanged();
    void hasUnsavedEditsChanged();
    void showsStrokeWidthChanged();

private:
    template <typename T>
    void assign(T &field, const T &value, void (ToolState::*changed)());
    void publishRecentColors(const QList<ToolColor> &colors);

    vantle::platform::SettingsStore &recentsStore;
    VantleTool currentTool = VantleToolNone;
    bool cropping = false;
    bool textEditing = false;
    StyleKind kind = StyleKind::Text;
    ToolColor currentColor{0, 213, 190, 255};
    ToolColor defaultTextColor{255, 255, 255, 255};
    ToolColor defaultShapeColor{0, 213, 190, 255};
    float currentStrokeWidth = 8;
    float currentFontSize = 52;
    QString currentFontFamily = QStringLiteral("Helvetica Neue");
    TextAlign currentTextAlign = TextAlign::Left;
    bool canFill = false;
    bool filled = false;
    bool filledHidesWidth = false;
    bool arrowWidth = false;
    bool toolFilled = false;
    bool boxRedaction = false;
    ToolColor boxRedactionColor{0, 0, 0, 255};
    QList<ToolColor> recents;
    bool unsavedEdits = false;
};
