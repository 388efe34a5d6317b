#include "ProgressDots.h"

#include "BlueprintEnvironment.h"

#include <QPainter>
#include <algorithm>

ProgressDots::ProgressDots(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProgressDots::setSteps(std::vector<OnboardingStep> steps, OnboardingStep step)
{
    stepList = std::move(steps);
    current = step;
    updateGeometry();
    update();
}

std::vector<ProgressDots::Dot> ProgressDots::dots() const
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    const auto found = std::find(stepList.begin(), stepList.end(), current);
    const int currentIndex = found == stepList.end() ? 0 : int(found - stepList.begin());
    QColor later = bp.txt2.toQColor();
    later.setAlphaF(float(laterOpacity));
    std::vector<Dot> result;
    double x = (width() - sizeHint().width()) / 2.0;
    const double y = (height() - dotHeight) / 2.0;
    for (int index = 0; index < int(stepList.size()); ++index) {
        const double dotWide = index == currentIndex ? currentWidth : dotWidth;
        result.push_back({QRectF(x, y, dotWide, dotHeight), index <= currentIndex ? bp.acc.toQColor() : later});
        x += dotWide + spacing;
    }
    return result;
}

QSize ProgressDots::sizeHint() const
{
    if (stepList.empty())
        return {0, dotHeight};
    const int count = int(stepList.size());
    return {currentWidth + (count - 1) * dotWidth + (count - 1) * spacing, dotHeight};
}

void ProgressDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Dot &dot : dots())
        painter.fillRect(dot.rect, dot.colour);
}
