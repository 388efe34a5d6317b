// Each piece is shown with made-up values: a 2880 × 1800 capture at 2×, a crop selection, a status text.
#include "EditorSection.h"

#include "AppSettings.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "CanvasReadout.h"
#include "CropApplyBar.h"
#include "CropBarState.h"
#include "FirstRunCoach.h"
#include "Popover.h"
#include "SampleBanner.h"
#include "SaveCopyButtons.h"
#include "StatusRail.h"
#include "StatusToast.h"
#include "ToolState.h"

#include "platform/ManualClock.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include <QLabel>
#include <QVBoxLayout>

EditorSection::EditorSection(const QString &caption)
    : store(std::make_unique<vantle::platform::MemorySettingsStore>())
    , loginItem(std::make_unique<vantle::platform::MemoryLoginItem>())
    , clock(std::make_unique<vantle::platform::ManualClock>())
    , settings(std::make_unique<AppSettings>(*store, *loginItem))
    , tools(std::make_unique<ToolState>(*store))
    , readout(std::make_unique<CanvasReadout>(*clock))
    , cropBar(std::make_unique<CropBarState>())
{
    // Themed as the editor window is, so each half draws in its own palette on its own chrome.
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new QLabel(caption));

    tools->setHasUnsavedEdits(true);
    for (bool compact : {false, true}) {
        auto *pair = new SaveCopyButtons(*tools, *settings);
        pair->setCompact(compact);
        column->addWidget(pair, 0, Qt::AlignLeft);
    }
    column->addWidget(new SampleBanner({}));

    cropBar->update(QRectF(0, 0, 300, 200), QSizeF(1279.6, 719.9));
    auto *bar = new CropApplyBar(*cropBar);
    bar->show();
    column->addWidget(bar, 0, Qt::AlignLeft);

    readout->setImage(QSizeF(2880, 1800), 2);
    readout->setZoom(0.37, 0.37);
    readout->setCursor(QPointF(10.9, 240.2));
    auto *rail = new StatusRail(*readout, *tools, {});
    rail->setFixedWidth(720);
    column->addWidget(rail);
    // The exact-size menu is a popup window of its own: shown here as a picture of it.
    rail->toggleStops();
    if (Popover *menu = rail->stopsMenu()) {
        auto *picture = new QLabel;
        picture->setPixmap(menu->grab());
        menu->close();
        column->addWidget(picture, 0, Qt::AlignLeft);
    }

    auto *toast = new StatusToast;
    toast->setText(QStringLiteral("Auto-saved to Screenshots/Screenshot-2026-01-01-090304.png"));
    toast->setOpacity(1);
    column->addWidget(toast, 0, Qt::AlignLeft);

    store->setBoolean(QStringLiteral("onboarding.editorCoachSeen"), false);
    column->addWidget(new FirstRunCoach(*store, *clock, {}), 0, Qt::AlignLeft);
}

EditorSection::~EditorSection() = default;
