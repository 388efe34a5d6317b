// Takes every key press of one window while it is active, before the window's shortcuts, menu keys, default
// button or Escape-to-close can act on it, and hands each to a callback. Other windows keep their keys.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

class KeyCaptureMonitor : public QObject {
    Q_OBJECT

public:
    // The view decides the window: the keys of the window it sits in are captured.
    KeyCaptureMonitor(QWidget *view, std::function<void(const QKeyEvent &)> onKey, QObject *parent = nullptr);
    ~KeyCaptureMonitor() override;

    void setActive(bool active);
    bool isActive() const { return active; }
    void setOnKey(std::function<void(const QKeyEvent &)> handler) { onKey = std::move(handler); }

    // Modifier and lock keys: pressing one alone is not the key of a combination.
    static bool isModifierKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInViewWindow(QObject *watched) const;

    QPointer<QWidget> view;
    std::function<void(const QKeyEvent &)> onKey;
    bool active = false;
};
