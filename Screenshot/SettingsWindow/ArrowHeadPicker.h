// The Editor tab's arrowhead control: a button showing the chosen style's picture with a chevron, which opens a
// popup list of the three styles; choosing one stores it and closes the list. A style without a picture shows
// its name instead.
#pragma once

#include "ArrowHeadStyle.h"

#include <QWidget>
#include <array>

class QAbstractButton;
class QFrame;
class QToolButton;

class ArrowHeadPicker : public QWidget {
    Q_OBJECT

public:
    explicit ArrowHeadPicker(QWidget *parent = nullptr);

    ArrowHeadStyle selection() const { return chosen; }
    void setSelection(ArrowHeadStyle style);

    QToolButton *button() const { return opener; }
    // The popup list, while open; its buttons in the order sharp, stealth, stealth (narrow).
    QFrame *list() const { return popup; }
    QAbstractButton *listButton(ArrowHeadStyle style) const;

    void showList();

signals:
    // The user picked a style in the list.
    void picked(ArrowHeadStyle style);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showStyle(QAbstractButton *target, ArrowHeadStyle style) const;
    void updateButton();
    bool isDark() const;

    ArrowHeadStyle chosen = ArrowHeadStyle::Stealth;
    QToolButton *opener;
    QFrame *popup = nullptr;
    std::array<QToolButton *, 3> rows{};
};
