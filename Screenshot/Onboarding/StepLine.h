// One instruction line of a numbered step: 13 points in the primary text colour, wrapped.
#pragma once

#include <QLabel>

class StepLine : public QLabel {
    Q_OBJECT

public:
    explicit StepLine(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
