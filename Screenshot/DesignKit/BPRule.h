// A one-pixel line in the palette's line colour: vertical of a given length (16 by default), or horizontal as
// wide as the layout makes it.
#pragma once

#include <QWidget>
#include <optional>

class BPRule : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultLength = 16;

    // A horizontal rule ignores the length.
    explicit BPRule(bool vertical = false, std::optional<int> length = std::nullopt, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool vertical;
    int length;
};
