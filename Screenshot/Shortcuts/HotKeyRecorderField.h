// The control in which the user presses a new global shortcut: it shows the current combination as key caps; a
// click arms it, the next key press in its window is taken when it may be a global shortcut, Escape (with any
// modifiers) cancels, and a refused combination is explained while the control stays armed. It registers
// nothing itself: the owner hears of the new binding through recorded() and suspends the shortcuts meanwhile.
#pragma once

#include "HotKeyBinding.h"

#include <QWidget>
#include <functional>
#include <optional>

class BPKeyCombo;
class KeyCaptureMonitor;
class QKeyEvent;
class QLabel;

class HotKeyRecorderField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool recording READ isRecording WRITE setRecording NOTIFY recordingChanged)

public:
    static constexpr int minimumWidth = 146;
    static constexpr int minimumHeight = 26;

    explicit HotKeyRecorderField(QWidget *parent = nullptr);
    ~HotKeyRecorderField() override;

    HotKeyBinding binding() const { return shown; }
    void setBinding(const HotKeyBinding &binding);
    bool isRecording() const { return armed; }
    void setRecording(bool recording);
    // Told the refusal text, or nothing when it clears; while set, the control shows no refusal of its own.
    void setOnRejected(std::function<void(std::optional<QString>)> handler);
    std::optional<QString> rejection() const { return rejectionText; }

    void toggleRecording();
    // One captured key press.
    void handleKey(const QKeyEvent &event);

    static QString plainKeyText();
    static QString unusableKeyText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void recordingChanged(bool recording);
    void bindingChanged();
    void recorded(const HotKeyBinding &binding);
    // Escape ended the recording; the binding is unchanged.
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setRejection(const std::optional<QString> &text);
    void updateContent();
    void layoutChildren();
    QRect buttonRect() const;

    HotKeyBinding shown;
    bool armed = false;
    std::optional<QString> rejectionText;
    std::function<void(std::optional<QString>)> onRejected;
    BPKeyCombo *caps = nullptr;
    QLabel *prompt = nullptr;
    QLabel *cancelHint = nullptr;
    QLabel *refusal = nullptr;
    KeyCaptureMonitor *monitor = nullptr;
};
