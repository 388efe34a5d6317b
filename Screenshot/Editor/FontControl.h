// The text tool's font well: the current family's name, opening a searchable list of families. The search
// text outlives the popover, for as long as the control lives.
#pragma once

#include "FontFamilies.h"
#include "WellButton.h"

class AppSettings;
class ToolState;

class FontControl : public WellButton {
    Q_OBJECT

public:
    FontControl(ToolState &tools, AppSettings &settings, QWidget *parent = nullptr);

    // Where the all-families list comes from; the font database unless replaced.
    void setFamilySource(FontFamilies::Source source);
    QString searchText() const { return search; }
    QString shownFamily() const;
    QString keyHint() const override;

protected:
    double valueWidth() const override;
    void paintValue(QPainter &painter, const QRectF &rect) override;
    QWidget *makePicker() override;

private:
    void sync();

    ToolState &tools;
    AppSettings &settings;
    FontFamilies::Source source;
    QString search;
};
