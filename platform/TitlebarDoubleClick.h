// What a double click on a window's title bar does on this desktop: GNOME keeps it in
// org.gnome.desktop.wm.preferences action-double-click-titlebar. It is read afresh at every double click, since
// the user may change it at any time; without GNOME, gsettings or an answer the window toggles maximized.
#pragma once

#include <QString>
#include <chrono>

namespace vantle::platform {

class TitlebarDoubleClick {
public:
    enum class Action { ToggleMaximize, Minimize, None };

    virtual ~TitlebarDoubleClick() = default;
    virtual Action action() = 0;

    // The action of a value as gsettings prints it ("'minimize'"): "minimize" and "none" as named, anything else
    // toggles maximized.
    static Action fromValue(const QString &value);
};

class GnomeTitlebarDoubleClick final : public TitlebarDoubleClick {
public:
    // A gsettings that has not answered within the limit is killed and counts as no answer.
    explicit GnomeTitlebarDoubleClick(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(500));

    Action action() override;

private:
    std::chrono::milliseconds timeLimit;
};

}
