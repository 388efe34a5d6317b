// The explanation under a choice in the guide's lists: 12 points in the secondary text colour, wrapped at its
// full height.
#pragma once

#include <QLabel>

class OptionDetail : public QLabel {
    Q_OBJECT

public:
    explicit OptionDetail(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
