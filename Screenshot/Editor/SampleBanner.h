// The one-line banner above the canvas while the editor shows the built-in sample image instead of a capture:
// it says so and offers to set up capturing.
#pragma once

#include <QWidget>
#include <functional>

class BPButton;

class SampleBanner : public QWidget {
    Q_OBJECT

public:
    static const QString &message();

    // The action opens the first-run guide at its permission step; empty, the button does nothing.
    explicit SampleBanner(std::function<void()> setUpCapture, QWidget *parent = nullptr);

    BPButton *setUpButton() const { return button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BPButton *button;
};
