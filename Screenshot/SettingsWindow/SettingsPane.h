// The body of every settings tab: its rows stacked from the top left, 10 apart, 20 in from every edge.
#pragma once

#include <QWidget>

class QVBoxLayout;

class SettingsPane : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPane(QWidget *parent = nullptr);

    // Appends the widget, which the pane then owns.
    void add(QWidget *widget);
    QVBoxLayout *rows() const { return stack; }

private:
    QVBoxLayout *stack;
};
