#include "EditorSettingsTab.h"

#include "AppSettings.h"
#include "ArrowHeadPicker.h"
#include "SettingsBindings.h"
#include "SettingsPane.h"
#include "SettingsRow.h"
#include "SettingsRule.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// A segmented picker of the three outline modes: an exclusive group of checkable buttons side by side.
QWidget *segmentedModes(AppSettings &settings, QButtonGroup *&group, TextOutlineMode (AppSettings::*get)() const,
                        void (AppSettings::*set)(TextOutlineMode), void (AppSettings::*changed)())
{
    auto *strip = new QWidget;
    auto *line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    group = new QButtonGroup(strip);
    group->setExclusive(true);
    const std::array<std::pair<TextOutlineMode, QString>, 3> modes{{
        {TextOutlineMode::Adaptive, EditorSettingsTab::tr("Adaptive")},
        {TextOutlineMode::Always, EditorSettingsTab::tr("Always")},
        {TextOutlineMode::Off, EditorSettingsTab::tr("Off")},
    }};
    for (const auto &[mode, title] : modes) {
        auto *segment = new QPushButton(title, strip);
        segment->setCheckable(true);
        group->addButton(segment, static_cast<int>(mode));
        line->addWidget(segment);
    }
    QButtonGroup *buttons = group;
    const auto show = [buttons, &settings, get] {
        buttons->button(static_cast<int>((settings.*get)()))->setChecked(true);
    };
    show();
    QObject::connect(&settings, changed, strip, show);
    QObject::connect(buttons, &QButtonGroup::idClicked, &settings,
                     [&settings, set](int id) { (settings.*set)(static_cast<TextOutlineMode>(id)); });
    return strip;
}

}

EditorSettingsTab::EditorSettingsTab(AppSettings &settings, QWidget *parent)
    : QWidget(parent)
    , arrowHead(new ArrowHeadPicker)
{
    arrowHead->setSelection(settings.arrowHeadStyle());
    connect(&settings, &AppSettings::arrowHeadStyleChanged, arrowHead,
            [this, &settings] { arrowHead->setSelection(settings.arrowHeadStyle()); });
    connect(arrowHead, &ArrowHeadPicker::picked, &settings,
            [&settings](ArrowHeadStyle style) { settings.setArrowHeadStyle(style); });

    QWidget *outline = segmentedModes(settings, textOutline, &AppSettings::textOutlineMode,
                                      &AppSettings::setTextOutlineMode, &AppSettings::textOutlineModeChanged);
    QWidget *shadow = segmentedModes(settings, shapeShadow, &AppSettings::shapeShadowMode,
                                     &AppSettings::setShapeShadowMode, &AppSettings::shapeShadowModeChanged);
    allFonts = SettingsBindings::checkRow(settings, tr("Show all installed fonts in the font picker"),
                                          tr("Off shows a short curated list of annotation-friendly fonts."),
                                          &AppSettings::exposeAllFonts, &AppSettings::setExposeAllFonts,
                                          &AppSettings::exposeAllFontsChanged);
    recentColors = SettingsBindings::checkRow(
        settings, tr("C also cycles recent colors"),
        tr("C and Shift+C step through your recent custom colors after the twelve swatches."),
        &AppSettings::cRingIncludesRecents, &AppSettings::setCRingIncludesRecents,
        &AppSettings::cRingIncludesRecentsChanged);

    auto *pane = new SettingsPane(this);
    pane->add(new SettingsRow(tr("Arrowhead"), arrowHead,
                              tr("Applies to every arrow in the capture, including ones already drawn.")));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(tr("Text outline"), outline,
                              tr("Outline and shadow. Adaptive keeps a thin outline and a faint shadow, and "
                                 "strengthens them only over busy content. Applies to every text in the capture.")));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(tr("Shape shadow"), shadow,
                              tr("Under arrows, rectangles, ellipses and pen strokes. Adaptive keeps it soft, and "
                                 "firms it into an edge over busy content or a matching color. Turn one shape's "
                                 "shadow off from its right-click menu.")));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(std::nullopt, allFonts));
    pane->add(new SettingsRule);
    pane->add(new SettingsRow(std::nullopt, recentColors));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
}
