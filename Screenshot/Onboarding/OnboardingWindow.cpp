#include "OnboardingWindow.h"

#include "BlueprintEnvironment.h"
#include "BlueprintWindowChrome.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

OnboardingWindow::OnboardingWindow(const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setFixedSize(contentWidth, contentHeight);
    setAttribute(Qt::WA_DeleteOnClose, false);
    BlueprintWindowChrome::install(this);
    BlueprintEnvironment::setPalette(this, BlueprintPalette::forDesktop());
}

void OnboardingWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Taken first: the handler may let go of this window's owner.
    const auto handler = std::exchange(closeHandler, nullptr);
    if (handler)
        handler();
}

void OnboardingWindow::mousePressEvent(QMouseEvent *event)
{
    // Reached only for presses no control took: the background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
