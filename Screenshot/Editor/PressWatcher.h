// Reports left presses inside a widget, as an application event filter that lets every press go on: the press
// still reaches whatever lies under it (a button on the card keeps working). Presses in other windows are not
// reported. Removing the watcher (destroying it) removes the filter.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class PressWatcher : public QObject {
    Q_OBJECT

public:
    PressWatcher(QWidget *watched, std::function<void()> onPress);
    ~PressWatcher() override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QPointer<QWidget> watched;
    std::function<void()> onPress;
    const QEvent *lastPress = nullptr;
};
