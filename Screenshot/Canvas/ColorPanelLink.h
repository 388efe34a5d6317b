// The one colour dialog the editor shares, linked to whoever opened it last: every colour the user sets there
// is applied at once, and a drag through the dialog's colours counts as one recolour run that settles 600 ms
// after the last change with the mouse up, at a left-button release, when a colour comes from elsewhere or when
// the link ends. A settled run is recorded once as a recent colour.
#pragma once

#include "ToolColor.h"

#include "platform/Clock.h"

#include <QObject>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class QColorDialog;
class QWidget;
class ToolState;

namespace vantle::platform {
class SettingsStore;
class WindowSystem;
}

class ColorPanelLink : public QObject {
    Q_OBJECT

public:
    // The settings key under which the dialog's placement is kept across launches.
    static constexpr const char *frameKey = "VantleColorPanel";
    static constexpr std::chrono::milliseconds settleDelay{600};

    // The process's link, made on first use with the system clock.
    static ColorPanelLink &shared();

    explicit ColorPanelLink(vantle::platform::Clock &clock, QObject *parent = nullptr);
    ~ColorPanelLink() override;

    // Where the dialog's placement is stored; none keeps it for this run only.
    void setFrameStore(vantle::platform::SettingsStore *store);
    // Who tells the window manager's border (before the dialog's first map too), so the rule places and the store
    // keeps the dialog's frame, title bar included; without one the border is Qt's, none before the first map.
    void setWindowSystem(vantle::platform::WindowSystem *system);
    // Asked before a run settles on its timer; the real left mouse button unless replaced.
    void setMouseIsDown(std::function<bool()> mouseIsDown);

    // Ends any previous link, then links the dialog to the caller, showing the colour (opaque), beside the
    // parent window when there is one, and brings it to the front.
    void open(ToolColor color, QWidget *parent, ToolState &tools, std::function<void(ToolColor)> apply);
    // Ends the running recolour run now.
    void settle();
    // Settles, then unlinks; the dialog stays where it is.
    void close();

    bool isLinked() const { return binding.has_value(); }
    // The parent window of the current link; null when there is none or it is gone.
    QWidget *linkedParent() const { return parentWindow; }
    // The dialog, made on first use.
    QColorDialog *dialog();

    // The dialog's frame on the screen, the window manager's border included; what is stored when it hides,
    // as "X Y W H", and where the next run puts the dialog's frame (at its own size, kept on the screen).
    QRect frame();

    // The dialog's top-left corner for its size beside the parent's frame, kept within the screen's free area.
    static QPoint placement(const QSize &dialogSize, const QRect &parentFrame, const QRect &screenArea);
    // The frame's top-left corner moved as little as needed to keep the frame within the screen's free area.
    static QPoint keptOnScreen(const QRect &frame, const QRect &screenArea);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        std::function<void(ToolColor)> apply;
        std::function<void()> beginRun;
        std::function<void()> endRun;
        std::function<void(ToolColor)> record;
    };

    void receive(ToolColor color);
    void scheduleSettle(std::chrono::milliseconds delay);
    void settleWhenMouseIsUp();
    void closeWithParent();
    QMargins border();
    std::optional<QRect> storedFrame() const;
    void place(QWidget *parent);
    void saveFrame();

    vantle::platform::Clock &clock;
    vantle::platform::SettingsStore *frameStore = nullptr;
    vantle::platform::WindowSystem *windowSystem = nullptr;
    std::optional<QMargins> knownBorder;
    std::function<bool()> mouseIsDown;
    std::unique_ptr<QColorDialog> colorDialog;
    std::optional<Binding> binding;
    std::optional<ToolColor> pending;
    bool applyingTick = false;
    bool showingColor = false;
    std::unique_ptr<vantle::platform::Clock::Timer> settleTimer;
    QPointer<QWidget> parentWindow;
    QMetaObject::Connection parentGone;
    bool watchingMouse = false;
};
