// The gallery's editor-window section in the palette of the desktop appearance in effect: the Save and Copy pair
// in its full and compact forms, the sample banner, the crop bar, the status rail with its exact-size menu, the
// status toast and the first-run coach.
#pragma once

#include <QWidget>
#include <memory>

class AppSettings;
class CanvasReadout;
class CropBarState;
class ToolState;

namespace vantle::platform {
class ManualClock;
class MemoryLoginItem;
class MemorySettingsStore;
}

class EditorSection : public QWidget {
    Q_OBJECT

public:
    explicit EditorSection(const QString &caption);
    ~EditorSection() override;

private:
    std::unique_ptr<vantle::platform::MemorySettingsStore> store;
    std::unique_ptr<vantle::platform::MemoryLoginItem> loginItem;
    std::unique_ptr<vantle::platform::ManualClock> clock;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ToolState> tools;
    std::unique_ptr<CanvasReadout> readout;
    std::unique_ptr<CropBarState> cropBar;
};
