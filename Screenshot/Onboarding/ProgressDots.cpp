#include "ProgressDots.h"

#include "BlueprintEnvironment.h"

#include <QPainter>
#include <algorithm>

namespace {

double between(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

QColor between(const QColor &from, const QColor &to, double progress)
{
    return QColor::fromRgbF(float(between(from.redF(), to.redF(), progress)),
                            float(between(from.greenF(), to.greenF(), progress)),
                            float(between(from.blueF(), to.blueF(), progress)),
                            float(between(from.alphaF(), to.alphaF(), progress)));
}

}

ProgressDots::ProgressDots(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    change.setDuration(changeMilliseconds);
    change.setEasingCurve(QEasingCurve::OutCubic);
    change.setStartValue(0.0);
    change.setEndValue(1.0);
    connect(&change, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressDots::setSteps(std::vector<OnboardingStep> steps, OnboardingStep step)
{
    // Only a change of step among the same steps on screen moves; anything else is drawn at once.
    const bool eases = isVisible() && steps == stepList && step != current;
    from = eases ? dots() : std::vector<Dot>{};
    stepList = std::move(steps);
    current = step;
    change.stop();
    if (eases)
        change.start();
    updateGeometry();
    update();
}

std::vector<ProgressDots::Dot> ProgressDots::dots() const
{
    std::vector<Dot> settled = settledDots();
    if (!isChanging() || from.size() != settled.size())
        return settled;
    const double progress = change.currentValue().toDouble();
    for (size_t index = 0; index < settled.size(); ++index) {
        const QRectF start = from[index].rect;
        const QRectF end = settled[index].rect;
        settled[index].rect = QRectF(between(start.x(), end.x(), progress), end.y(),
                                     between(start.width(), end.width(), progress), end.height());
        settled[index].colour = between(from[index].colour, settled[index].colour, progress);
    }
    return settled;
}

std::vector<ProgressDots::Dot> ProgressDots::settledDots() const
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
