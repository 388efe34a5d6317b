// A small capitalised caption above a section, in the accent colour unless tinted otherwise.
#pragma once

#include "BPColor.h"

#include <QWidget>
#include <optional>

class BPEyebrow : public QWidget {
    Q_OBJECT

public:
    static constexpr double letterSpacing = 1.6;

    BPEyebrow(const QString &text, double size, std::optional<BPColor> tint = std::nullopt, QWidget *parent = nullptr);

    // The caption as shown: the text in capitals.
    QString displayText() const;
    QColor textColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString text;
    double size;
    std::optional<BPColor> tint;
};
