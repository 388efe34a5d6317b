// The title of a choice in the guide's lists: 13 points, medium, in the primary text colour.
#pragma once

#include <QLabel>

class OptionTitle : public QLabel {
    Q_OBJECT

public:
    explicit OptionTitle(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
