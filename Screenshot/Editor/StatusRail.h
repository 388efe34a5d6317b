// The 24-point rail under the canvas: Fit, the zoom steppers around the zoom percent (which opens a menu of
// exact sizes above it), the capture's size in pixels with its scale, and the pointer position in image pixels.
// It reads the canvas's readout and drives the canvas through the tool model's zoom closures.
#pragma once

#include "Popover.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class CanvasReadout;
struct BlueprintPalette;

class QLabel;
class Readout;
class ToolState;

// A plain rail button: a symbol or a short text, a hover fill, and a line around it when asked.
class RailButton : public QAbstractButton {
    Q_OBJECT

public:
    RailButton(const QString &symbolOrText, bool isSymbol, bool outlined, QSize size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return fixedSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isSymbol;
    bool outlined;
    QSize fixedSize;
};

class StatusRail : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr std::array<int, 8> zoomStops{25, 50, 75, 100, 150, 200, 400, 800};
    static const QString &pointerHelp();

    // The fit closure runs when Fit finds the image already fitted, or no canvas to ask.
    StatusRail(CanvasReadout &readout, ToolState &tools, std::function<void()> onAlreadyFit,
               QWidget *parent = nullptr);

    // The largest stop below, and the smallest above, the percent; nothing at the ends.
    static std::optional<int> zoomOutTarget(int percent);
    static std::optional<int> zoomInTarget(int percent);
    // "2×", "1.5×"; empty at one pixel a point or less.
    static QString scaleText(double scale);
    // The coordinate with its fraction dropped, or "—" while the pointer is off the canvas.
    static QString axisText(std::optional<int> value);

    // The Fit button's action.
    void fit();
    void zoomOut();
    void zoomIn();
    // Opens the exact-size menu, or closes it when open.
    void toggleStops();
    Popover *stopsMenu() const { return menu; }

    RailButton *fitButton() const { return fitControl; }
    RailButton *zoomOutButton() const { return minus; }
    RailButton *zoomInButton() const { return plus; }
    RailButton *percentButton() const { return percent; }
    QWidget *sizeGroup() const { return size; }
    QString sizeText() const;
    QString scaleLabelText() const;
    QString pointerText() const;
    // The x and y values of the pointer readout, each in a column of its own width.
    std::array<QLabel *, 2> pointerValues() const { return {xValue, yValue}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QColor pointerInk(const BlueprintPalette &bp) const;
    // Moves the ticks of the exact-size menu's rows to the zoom the readout holds now.
    void tickStops();
    QWidget *makeStopsMenu();
    void pick(std::function<void()> action);

    CanvasReadout &readout;
    ToolState &tools;
    std::function<void()> onAlreadyFit;
    RailButton *fitControl;
    RailButton *minus;
    RailButton *percent;
    RailButton *plus;
    QWidget *size;
    Readout *sizeReadout;
    QWidget *scaleGroup;
    QLabel *scaleLabel;
    QLabel *xValue;
    QLabel *yValue;
    QPointer<Popover> menu;
    QList<QPointer<QAbstractButton>> stopRows;
};
