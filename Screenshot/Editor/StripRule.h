// The short vertical rule between groups of the toolbar; a bordered well after it stands 6.5 pixels further off.
#pragma once

#include <QWidget>

class StripRule : public QWidget {
    Q_OBJECT

public:
    static constexpr double wellGap = 6.5;

    explicit StripRule(bool wellAfter = false, QWidget *parent = nullptr);

    bool wellAfter() const { return gapAfter; }
    void setWellAfter(bool wellAfter);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool gapAfter;
};
