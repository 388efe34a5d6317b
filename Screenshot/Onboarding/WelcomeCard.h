// The guide's first card: the application icon, the welcome title and subtitle, "Get started" (the card's
// default button) and the hint about the tray icon.
#pragma once

#include <QPointer>
#include <QWidget>

class BPButton;
class MenuBarHint;
class OnboardingModel;
class QLabel;

class WelcomeCard : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeCard(OnboardingModel &model, QWidget *parent = nullptr);

    BPButton *defaultButton() const { return getStarted; }
    QLabel *titleLabel() const { return title; }
    QLabel *subtitleLabel() const { return subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<OnboardingModel> model;
    QLabel *icon;
    QLabel *title;
    QLabel *subtitle;
    BPButton *getStarted;
    MenuBarHint *hint;
};
