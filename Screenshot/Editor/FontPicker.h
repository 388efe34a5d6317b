// The font well's popover: a search field over a scrolling list of families, each drawn in its own face, the
// current one checked. Picking one applies it and closes the popover. A search that keeps no family says so,
// and from the curated list says where every installed family can be listed. From the search field, Down and Up
// pick out a row and Return chooses it (the first row when none is picked out).
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class PickerRow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolState;

class FontPicker : public QWidget {
    Q_OBJECT

public:
    // `allInstalled`: the families are every installed one rather than the curated list.
    FontPicker(ToolState &tools, QStringList families, bool allInstalled, const QString &search,
               std::function<void(const QString &)> searchChanged, std::function<void()> close,
               QWidget *parent = nullptr);

    QLineEdit *searchField() const { return field; }
    const std::vector<PickerRow *> &rows() const { return shownRows; }
    // The families of the rows shown, in order.
    QStringList shownFamilies() const { return shown; }
    // What the list says in place of rows when the search keeps none; hidden otherwise.
    QLabel *noMatchNotice() const { return notice; }
    // The row Down and Up have picked out, or -1.
    int highlightedRow() const { return highlighted; }

    static QString noMatchText(const QString &search, bool allInstalled);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();
    void rebuild(const QString &search);
    PickerRow *makeRow(const QString &family);
    void highlight(int row);
    void choose(const QString &family);

    ToolState &tools;
    QStringList families;
    bool allInstalled;
    std::function<void(const QString &)> searchChanged;
    std::function<void()> close;
    QLineEdit *field;
    QScrollArea *scroll = nullptr;
    QWidget *list;
    QVBoxLayout *listLayout;
    QLabel *notice;
    std::vector<PickerRow *> shownRows;
    QStringList shown;
    int highlighted = -1;
};
