// The permission card's relaunch sentence with its inline "Quit & Reopen" link. The text is built from fixed
// strings only, and the link runs the relaunch action: it never opens anything outside the program.
#pragma once

#include "BlueprintPalette.h"

#include <QLabel>
#include <functional>

class RelaunchLine : public QLabel {
    Q_OBJECT

public:
    static const QString &linkTarget();

    RelaunchLine(bool isReturningUser, std::function<void()> action, QWidget *parent = nullptr);

    // The sentence as plain text.
    static QString plainText(bool isReturningUser);
    void activate() { emit linkActivated(linkTarget()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Space runs the link, as it presses the guide's other controls; Return stays the card's default button's.
    void keyPressEvent(QKeyEvent *event) override;
    // Tab lands on the link itself: the line is one stop, its link ringed, not a stop on the bare sentence first.
    void focusInEvent(QFocusEvent *event) override;

private:
    void build();

    bool returning;
    const BlueprintPalette *builtFor = nullptr;
};
