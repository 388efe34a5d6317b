// The row of progress dots at the top of the guide: one per step, the current one wide; the dots up to it in
// the accent colour, the later ones in the secondary text colour, dimmed. A change of step eases out over
// 0.18 s while the row is on screen.
#pragma once

#include "OnboardingStep.h"

#include <QColor>
#include <QVariantAnimation>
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
    static constexpr int changeMilliseconds = 180;

    explicit ProgressDots(QWidget *parent = nullptr);

    void setSteps(std::vector<OnboardingStep> steps, OnboardingStep step);

    // Each dot's rectangle and colour, left to right, as painted.
    struct Dot {
        QRectF rect;
        QColor colour;
    };
    std::vector<Dot> dots() const;
    // True while a change of step is still easing in.
    bool isChanging() const { return change.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The dots as they stand once the change is over.
    std::vector<Dot> settledDots() const;

    std::vector<OnboardingStep> stepList;
    OnboardingStep current = OnboardingStep::Welcome;
    // Where the dots stood when the change began.
    std::vector<Dot> from;
    QVariantAnimation change;
};
