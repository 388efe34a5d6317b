// The guide's content: for now the step's name, "Back" from the second step on, and "Continue", the default
// button, which Return and Enter press wherever the focus is.
#pragma once

#include "OnboardingModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class OnboardingView : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingView(OnboardingModel &model, QWidget *parent = nullptr);

    QPushButton *continueButton() const { return continueAction; }
    QPushButton *backButton() const { return backAction; }
    QString stepText() const;

private:
    void update();

    // The window may outlive its guide by a turn of the event loop.
    QPointer<OnboardingModel> model;
    QLabel *title;
    QPushButton *backAction;
    QPushButton *continueAction;
};
