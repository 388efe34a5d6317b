// The guide's question whether to start with the desktop: Yes and No rows that record the answer in the model,
// and Continue, enabled (and the default) once there is an answer. The answer takes effect on Continue.
#pragma once

#include <QPointer>
#include <QWidget>

class BPButton;
class CardTitle;
class ChoiceRow;
class OnboardingModel;

class LaunchAtLoginCard : public QWidget {
    Q_OBJECT

public:
    explicit LaunchAtLoginCard(OnboardingModel &model, QWidget *parent = nullptr);

    CardTitle *heading() const { return title; }
    ChoiceRow *yesRow() const { return yes; }
    ChoiceRow *noRow() const { return no; }
    BPButton *continueButton() const { return next; }
    BPButton *backButton() const { return back; }
    // Continue while there is an answer; none before.
    BPButton *defaultButton() const;

private:
    void showAnswer();

    QPointer<OnboardingModel> model;
    CardTitle *title;
    ChoiceRow *yes;
    ChoiceRow *no;
    BPButton *back = nullptr;
    BPButton *next;
};
