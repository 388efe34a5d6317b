// The row of progress dots at the top of the guide: one per step, the current one wide; the dots up to it in
// the accent colour, the later ones in the secondary text colour, dimmed.
#pragma once

#include "OnboardingStep.h"

#include <QColor>
#include <QWidget>
#include <vector>

class ProgressDots : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotHeight = 3;
    static constexpr int dotWidth = 6;
    static constexpr int currentWidth = 16;
    static constexpr int spacing = 6;
    static constexpr double laterOpacity = 0.35;

    explicit ProgressDots(QWidget *parent = nullptr);

    void setSteps(std::vector<OnboardingStep> steps, OnboardingStep step);

    // Each dot's rectangle and colour, left to right, as painted.
    struct Dot {
        QRectF rect;
        QColor colour;
    };
    std::vector<Dot> dots() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<OnboardingStep> stepList;
    OnboardingStep current = OnboardingStep::Welcome;
};
