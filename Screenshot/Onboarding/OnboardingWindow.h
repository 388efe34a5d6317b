// The guide's top-level window: fixed 560 × 520, a title and a close button only, painted in the kit's window
// colour, moved by a drag on its background. It reports each close once, whatever closed it.
#pragma once

#include <QWidget>
#include <functional>

class OnboardingWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 560;
    static constexpr int contentHeight = 520;

    explicit OnboardingWindow(const QString &title, QWidget *parent = nullptr);

    // Run when the window has closed.
    void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::function<void()> closeHandler;
};
