// The gallery's toolbar section in the palette of the desktop appearance in effect: the editor toolbar for
// each style kind and for crop mode, plain and while text is being edited, and the content of every popover.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class AppSettings;
class ToolState;

namespace vantle::platform {
class MemoryLoginItem;
class MemorySettingsStore;
}

class ToolbarSection : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarSection(const QString &caption);
    ~ToolbarSection() override;

private:
    struct Strip;
    void addStrip(const Strip &strip, bool editing);
    void addPopovers();
    ToolState &newToolState();

    std::unique_ptr<vantle::platform::MemorySettingsStore> store;
    std::unique_ptr<vantle::platform::MemoryLoginItem> loginItem;
    std::unique_ptr<AppSettings> settings;
    std::vector<std::unique_ptr<ToolState>> states;
};
