// The guide's shortcut card: keep the program's own capture shortcut, record another, or skip testing; the
// test strip under the choices proves the shortcut reaches the program, and Continue waits for it unless the
// user skipped. Every control calls the model; the card follows the model's changes in place.
#pragma once

#include <QPointer>
#include <QWidget>

class BPButton;
class BPKeyCombo;
class CardTitle;
class ChoiceRow;
class HotKeyRecorderField;
class OnboardingModel;
class OptionDetail;
class TestStrip;

class ShortcutCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int recorderWidth = 220;
    static constexpr int recorderHeight = 40;
    static constexpr int recorderIndent = 23;

    explicit ShortcutCard(OnboardingModel &model, QWidget *parent = nullptr);

    // "Keep Ctrl+Shift+2 without testing it — …", naming the shortcut in force.
    static QString skipText(const QString &shortcut);

    CardTitle *heading() const { return title; }
    ChoiceRow *appDefaultRow() const { return appDefault; }
    ChoiceRow *customRow() const { return custom; }
    ChoiceRow *skipRow() const { return skip; }
    BPKeyCombo *appDefaultKeys() const { return defaultKeys; }
    OptionDetail *skipDetail() const { return skipLine; }
    // Shown only while "Record your own" is chosen.
    HotKeyRecorderField *recorder() const { return field; }
    // Hidden while Skip is chosen.
    TestStrip *testStrip() const { return strip; }
    BPButton *backButton() const { return back; }
    BPButton *continueButton() const { return next; }
    // Continue once the shortcut is ready; before that the strip's "Test it" when the test can run; else none.
    BPButton *defaultButton() const;

private:
    void showChoice();
    void showBinding();
    void showReady();
    void orderFocus();

    QPointer<OnboardingModel> model;
    CardTitle *title;
    ChoiceRow *appDefault;
    ChoiceRow *custom;
    ChoiceRow *skip;
    BPKeyCombo *defaultKeys = nullptr;
    HotKeyRecorderField *field = nullptr;
    OptionDetail *skipLine = nullptr;
    TestStrip *strip;
    BPButton *back = nullptr;
    BPButton *next;
};
