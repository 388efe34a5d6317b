// The guide's Screen Recording card, in one of three states: access is on; a first-time explanation before the
// desktop asks; or numbered steps through the desktop's settings and a relaunch. The access-lost guide words
// it as access that was switched off. The card follows the model and rebuilds when the state changes.
#pragma once

#include <QPointer>
#include <QWidget>

class BPButton;
class CardTitle;
class OnboardingModel;
class QLabel;
class QVBoxLayout;

class PermissionCard : public QWidget {
    Q_OBJECT

public:
    enum class State { AccessOn, FirstTime, Steps };

    explicit PermissionCard(OnboardingModel &model, QWidget *parent = nullptr);

    static State state(const OnboardingModel &model);
    State shownState() const { return shown; }
    CardTitle *heading() const { return title; }
    BPButton *defaultButton() const { return mainButton; }
    // The footer's link: "Skip — try the annotations editor first" or "Not now"; none outside the steps.
    BPButton *footerLink() const { return link; }
    // "Waiting for you in Settings…" with its spinner; none outside the steps.
    QWidget *waitingLine() const { return waiting; }
    // Under the steps: the note about other copies, else the trouble note after an earlier request, else none.
    QWidget *note() const { return shownNote; }
    static QWidget *noteFor(OnboardingModel &model, QWidget *parent);

private:
    void rebuild();
    void showWaiting();
    QWidget *stepsArea(QWidget *parent);
    void orderFocus();

    QPointer<OnboardingModel> model;
    QVBoxLayout *layout;
    QWidget *content = nullptr;
    State shown = State::AccessOn;
    CardTitle *title = nullptr;
    BPButton *mainButton = nullptr;
    BPButton *link = nullptr;
    QWidget *waiting = nullptr;
    QWidget *shownNote = nullptr;
    QWidget *relaunch = nullptr;
};
