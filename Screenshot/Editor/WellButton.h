// A toolbar control drawn as a bordered well whose label is a WellLabel, and which opens a popover below it.
// Subclasses say what the value is, how wide it is, and what the popover holds. A well that leaves the bar
// closes its popover.
#pragma once

#include "PopoverToggle.h"
#include "ToolbarCell.h"

class WellButton : public ToolbarCell {
    Q_OBJECT

public:
    explicit WellButton(QWidget *parent = nullptr);

    PopoverToggle &picker() { return *toggle; }
    bool isPickerOpen() const { return toggle->isOpen(); }
    // The key cap's text as shown; empty for a well without a key.
    virtual QString keyHint() const = 0;
    QSize sizeHint() const override;

protected:
    virtual double valueWidth() const = 0;
    virtual void paintValue(QPainter &painter, const QRectF &rect) = 0;
    virtual QWidget *makePicker() = 0;
    void paintCell(QPainter &painter) override;
    void hideEvent(QHideEvent *event) override;

private:
    PopoverToggle *toggle;
};
