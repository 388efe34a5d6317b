// One of the permission card's numbered instructions: a small accent badge with the number, inset from the top
// to sit level with the step's first control, beside the step's content.
#pragma once

#include <QWidget>

class QVBoxLayout;

class NumberedStep : public QWidget {
    Q_OBJECT

public:
    static constexpr int badgeSize = 17;
    // Between the badge and the step's views.
    static constexpr int spacing = 9;

    NumberedStep(int number, int badgeTop, QWidget *parent = nullptr);

    // The step's views go into this column (spacing 9).
    QVBoxLayout *content() const { return column; }
    int number() const { return n; }
    QRect badgeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int n;
    int top;
    QVBoxLayout *column;
};
