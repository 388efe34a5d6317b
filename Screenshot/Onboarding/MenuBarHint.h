// The welcome card's closing hint: the tray icon in the accent colour beside a line saying the program lives in
// the system tray, on a flat panel.
#pragma once

#include "BPPanel.h"
#include "BlueprintPalette.h"

class QLabel;

class MenuBarHint : public BPPanel {
    Q_OBJECT

public:
    static const QString &text();

    explicit MenuBarHint(QWidget *parent = nullptr);

    QLabel *label() const { return line; }
    // The tray icon with its alpha filled in the colour.
    static QImage tintedIcon(const QColor &colour);

protected:
    // The palette is read where it is painted: an ancestor may set it after the hint is made.
    void paintEvent(QPaintEvent *event) override;

private:
    void applyPalette();

    const BlueprintPalette *applied = nullptr;

    QLabel *icon;
    QLabel *line;
};
