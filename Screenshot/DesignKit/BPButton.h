// A push button drawn by one of the kit's button styles; its whole rectangle, padding included, takes clicks.
#pragma once

#include "BPButtonStyle.h"

#include <QAbstractButton>
#include <memory>

class BPButton : public QAbstractButton {
    Q_OBJECT

public:
    BPButton(const QString &text, std::unique_ptr<BPButtonStyle> style, QWidget *parent = nullptr);
    ~BPButton() override;

    const BPButtonStyle &buttonStyle() const { return *style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<BPButtonStyle> style;
};
