// The font well's popover: a search field over a scrolling list of families, each drawn in its own face, the
// current one checked. Picking one applies it and closes the popover.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class PickerRow;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolState;

class FontPicker : public QWidget {
    Q_OBJECT

public:
    FontPicker(ToolState &tools, QStringList families, const QString &search,
               std::function<void(const QString &)> searchChanged, std::function<void()> close,
               QWidget *parent = nullptr);

    QLineEdit *searchField() const { return field; }
    const std::vector<PickerRow *> &rows() const { return shownRows; }
    // The families of the rows shown, in order.
    QStringList shownFamilies() const { return shown; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();
    void rebuild(const QString &search);
    PickerRow *makeRow(const QString &family);

    ToolState &tools;
    QStringList families;
    std::function<void(const QString &)> searchChanged;
    std::function<void()> close;
    QLineEdit *field;
    QScrollArea *scroll = nullptr;
    QWidget *list;
    QVBoxLayout *listLayout;
    std::vector<PickerRow *> shownRows;
    QStringList shown;
};
