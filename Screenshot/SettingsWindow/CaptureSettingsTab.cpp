#include "CaptureSettingsTab.h"

#include "AppSettings.h"
#include "ColorWellButton.h"
#include "SettingsBindings.h"
#include "SettingsPane.h"
#include "SettingsRow.h"
#include "SettingsRule.h"

#include <QHBoxLayout>

using SettingsBindings::Choices;

namespace {

// A check box in a row of its own keeps the empty label column, so it lines up with the labelled controls.
SettingsRow *unlabelled(QWidget *control)
{
    return new SettingsRow(std::nullopt, control);
}

}

CaptureSettingsTab::CaptureSettingsTab(AppSettings &settings, QWidget *parent)
    : QWidget(parent)
{
    retina = SettingsBindings::checkRow(settings, tr("Export at full (HiDPI) resolution"),
                                        tr("Off saves screenshots at 1×: smaller files, lower resolution."),
                                        &AppSettings::retinaExport, &AppSettings::setRetinaExport,
                                        &AppSettings::retinaExportChanged);

    margin = SettingsBindings::comboBox(settings,
                                        Choices<MarginFill>{{MarginFill::White, tr("White")},
                                                            {MarginFill::Black, tr("Black")},
                                                            {MarginFill::Transparent, tr("Transparent")},
                                                            {MarginFill::Custom, tr("Custom color…")}},
                                        &AppSettings::marginFill, &AppSettings::setMarginFill,
                                        &AppSettings::marginFillChanged);
    margin->setFixedWidth(160);
    well = new ColorWellButton;
    auto *fill = new QWidget;
    auto *fillLine = new QHBoxLayout(fill);
    fillLine->setContentsMargins(0, 0, 0, 0);
    fillLine->setSpacing(8);
    fillLine->addWidget(margin);
    fillLine->addWidget(well);
    fillLine->addStretch(1);
    const auto showWell = [this, &settings] {
        well->setColor(settings.marginFillCustom());
        well->setVisible(settings.marginFill() == MarginFill::Custom);
    };
    showWell();
    connect(&settings, &AppSettings::marginFillChanged, well, showWell);
    connect(&settings, &AppSettings::marginFillCustomChanged, well, showWell);
    connect(well, &ColorWellButton::colorChosen, &settings,
            [&settings](const ToolColor &color) { settings.setMarginFillCustom(color.opaque()); });

    shutter = SettingsBindings::comboBox(
        settings,
        Choices<AppSettings::ShutterSoundMode>{
            {AppSettings::ShutterSoundMode::System, tr("Follow system sounds setting")},
            {AppSettings::ShutterSoundMode::Always, tr("Always")},
            {AppSettings::ShutterSoundMode::Off, tr("Off")}},
        &AppSettings::shutterSoundMode, &AppSettings::setShutterSoundMode, &AppSettings::shutterSoundModeChanged);
    shutter->setFixedWidth(230);

    Choices<AppSettings::CaptureDelay> delays;
    for (const auto value : {AppSettings::CaptureDelay::Three, AppSettings::CaptureDelay::Five,
                             AppSettings::CaptureDelay::Ten})
        delays.emplace_back(value, tr("%1 seconds").arg(static_cast<int>(value)));
    delay = SettingsBindings::comboBox(settings, delays, &AppSettings::captureDelay, &AppSettings::setCaptureDelay,
                                       &AppSettings::captureDelayChanged);

    copy = SettingsBindings::checkRow(settings, tr("Copy the screenshot to the clipboard after capture"),
                                      std::nullopt, &AppSettings::copyToClipboardOnCapture,
                                      &AppSettings::setCopyToClipboardOnCapture,
                                      &AppSettings::copyToClipboardOnCaptureChanged);

    auto *pane = new SettingsPane(this);
    pane->add(unlabelled(retina));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(tr("Outside the image"), fill,
                              tr("When an arrow or a note reaches past the capture, the saved image grows to fit "
                                 "it. This fills the added space, in Save, Copy and the thumbnails alike. "
                                 "Transparent stays see-through in PNG and WebP; JPEG has no transparency and "
                                 "gets white.")));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(tr("Shutter sound"), shutter,
                              tr("Plays as the screen freezes. Following the system setting means silence when "
                                 "you have interface sound effects switched off; Always plays it regardless.")));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(tr("Timed capture"), delay));
    pane->add(new SettingsRule);
    pane->add(unlabelled(copy));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
}
