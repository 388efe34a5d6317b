// The size well's popover: an entry for any size from 12 to 200 points, applied while the user types, and the
// six preset sizes. Only a text that differs from the one shown at opening is applied, so opening and closing
// it never rounds a size that is not a whole number of points.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class PickerRow;
class QLineEdit;
class ToolState;

class TextSizePicker : public QWidget {
    Q_OBJECT

public:
    TextSizePicker(ToolState &tools, float scale, std::function<void()> close, QWidget *parent = nullptr);

    QLineEdit *entry() const { return field; }
    const std::vector<PickerRow *> &presetRows() const { return presets; }
    // Applies the typed size when it parses, then shows it clamped; text that does not parse changes nothing.
    void commit();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyLook();
    QWidget *entryRow();
    void typed(const QString &text);
    void applyPoints(int points);
    void pickPreset(int points);
    void sync();

    ToolState &tools;
    float scale;
    std::function<void()> close;
    QLineEdit *field;
    QString opened;
    std::vector<PickerRow *> presets;
};
