// The tray toast's card: a title line and a wrapping detail on the palette's bar colour; a click dismisses it.
#pragma once

#include "BlueprintPalette.h"

#include <QWidget>
#include <functional>

class ToastCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int textWidth = 260;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 9;
    static constexpr int lineSpacing = 3;
    static constexpr qreal cornerRadius = 8;

    // A top-level window that never takes focus and stays above other windows. When translucent, the rounded
    // corners blend with what lies behind (needs a compositor); otherwise the window is cut to the card's shape.
    ToastCard(const QString &title, const QString &detail, const BlueprintPalette &palette,
              std::function<void()> dismiss, bool translucent);

    QString title() const;
    QString detail() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect detailRect() const;
    int titleHeight() const;

    QString titleText;
    QString detailText;
    const BlueprintPalette &palette;
    std::function<void()> dismiss;
    QFont titleFont;
    QFont detailFont;
};
