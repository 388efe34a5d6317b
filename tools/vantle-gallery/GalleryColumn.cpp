// The column is a themed window of its own, so the window chrome and the palette choice both show in it.
#include "GalleryColumn.h"

#include "BPButton.h"
#include "BPEyebrow.h"
#include "BPFont.h"
#include "BPKeyCombo.h"
#include "BPKeyLabel.h"
#include "BPKeycap.h"
#include "BPLinkButtonStyle.h"
#include "BPPanel.h"
#include "BPPrimaryButtonStyle.h"
#include "BPPulse.h"
#include "BPQuietButtonStyle.h"
#include "BPRule.h"
#include "BPWell.h"
#include "BlueprintEnvironment.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const int eyebrowSize = 10;

// A colour chip with the field's name and its packed word.
class Swatch : public QWidget {
public:
    Swatch(const char *name, BPColor BlueprintPalette::*field, QWidget *parent)
        : QWidget(parent)
        , name(name)
        , field(field)
    {
        setFixedSize(150, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
        const BPColor colour = bp.*field;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(bp.line.toQColor(), 1));
        painter.setBrush(colour.toQColor());
        painter.drawRoundedRect(QRectF(0.5, 3.5, 23, 23), 4, 4);
        painter.setPen(bp.txt.toQColor());
        painter.setFont(BPFont::system(11, QFont::DemiBold));
        painter.drawText(QRect(32, 1, 118, 15), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setPen(bp.txt2.toQColor());
        painter.setFont(BPFont::system(10, QFont::Normal, true));
        painter.drawText(QRect(32, 15, 118, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("0x%1").arg(colour.argb(), 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"));
    }

private:
    const char *name;
    BPColor BlueprintPalette::*field;
};

QLabel *text(const QString &content, bool secondary, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    const BlueprintPalette &bp = BlueprintEnvironment::palette(parent);
    label->setFont(BPFont::system(12.5));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg((secondary ? bp.txt2 : bp.txt).toQColor().name(QColor::HexArgb)));
    label->setWordWrap(true);
    return label;
}

QHBoxLayout *row(QVBoxLayout *column, int spacing = 8)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    column->addLayout(layout);
    return layout;
}

void section(QVBoxLayout *column, QWidget *parent, const QString &caption)
{
    column->addSpacing(6);
    column->addWidget(new BPEyebrow(caption, eyebrowSize, std::nullopt, parent));
}

void addSwatches(QVBoxLayout *column, QWidget *parent)
{
    static const std::pair<const char *, BPColor BlueprintPalette::*> fields[] = {
        {"chrome", &BlueprintPalette::chrome}, {"bar", &BlueprintPalette::bar},
        {"panel", &BlueprintPalette::panel}, {"line", &BlueprintPalette::line},
        {"txt", &BlueprintPalette::txt}, {"txt2", &BlueprintPalette::txt2},
        {"acc", &BlueprintPalette::acc}, {"accInk", &BlueprintPalette::accInk},
        {"pb1", &BlueprintPalette::pb1}, {"pb2", &BlueprintPalette::pb2},
        {"gridMinor", &BlueprintPalette::gridMinor}, {"gridMajor", &BlueprintPalette::gridMajor},
        {"warn", &BlueprintPalette::warn},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int index = 0;
    for (const auto &[name, field] : fields) {
        grid->addWidget(new Swatch(name, field, parent), index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
}

void addKeys(QVBoxLayout *column, QWidget *parent)
{
    auto *caps = row(column, 4);
    for (const char *key : {"Ctrl", "Alt", "Super", "Shift", "2"})
        caps->addWidget(new BPKeycap(key, false, parent));
    caps->addSpacing(12);
    for (const char *key : {"Ctrl", "Shift", "2"})
        caps->addWidget(new BPKeycap(key, true, parent));
    caps->addSpacing(12);
    caps->addWidget(new BPKeyLabel("Ctrl+Shift+2", std::nullopt, parent));
    caps->addWidget(new BPKeyLabel("Super+Shift+2", BlueprintEnvironment::palette(parent).warn, parent));
    caps->addStretch();

    auto *combos = row(column, 14);
    combos->addWidget(new BPKeyCombo({"Ctrl", "Shift", "2"}, true, parent));
    combos->addWidget(new BPKeyCombo({"Super", "Shift", "2"}, false, parent));
    combos->addWidget(new BPKeyCombo({"Ctrl", "Alt", "Shift", "2"}, false, parent));
    combos->addStretch();
}

void addRules(QVBoxLayout *column, QWidget *parent)
{
    auto *rules = row(column);
    rules->addWidget(text("Vertical, 16", true, parent));
    rules->addWidget(new BPRule(true, std::nullopt, parent));
    rules->addWidget(text("28", true, parent));
    rules->addWidget(new BPRule(true, 28, parent));
    rules->addWidget(text("horizontal below", true, parent));
    rules->addStretch();
    column->addWidget(new BPRule(false, std::nullopt, parent));
}

BPButton *button(const QString &label, std::unique_ptr<BPButtonStyle> style, QWidget *parent, bool enabled = true,
                 bool pressed = false)
{
    auto *made = new BPButton(label, std::move(style), parent);
    made->setEnabled(enabled);
    made->setDown(pressed);
    return made;
}

void addButtons(QVBoxLayout *column, QWidget *parent)
{
    auto *primary = row(column);
    primary->addWidget(button("Capture Area", std::make_unique<BPPrimaryButtonStyle>(true), parent));
    primary->addWidget(button("Save", std::make_unique<BPPrimaryButtonStyle>(false), parent));
    primary->addWidget(button("Pressed", std::make_unique<BPPrimaryButtonStyle>(false), parent, true, true));
    primary->addWidget(button("Height 30", std::make_unique<BPPrimaryButtonStyle>(false, 30), parent));
    primary->addWidget(button("Disabled", std::make_unique<BPPrimaryButtonStyle>(false), parent, false));
    primary->addStretch();

    auto *quiet = row(column);
    quiet->addWidget(button("Open Settings", std::make_unique<BPQuietButtonStyle>(true), parent));
    quiet->addWidget(button("Cancel", std::make_unique<BPQuietButtonStyle>(false), parent));
    quiet->addWidget(button("Pressed", std::make_unique<BPQuietButtonStyle>(false), parent, true, true));
    quiet->addWidget(button("Disabled", std::make_unique<BPQuietButtonStyle>(false), parent, false));
    quiet->addStretch();

    auto *links = row(column, 16);
    links->addWidget(button("Open Image…", std::make_unique<BPLinkButtonStyle>(12.5), parent));
    links->addWidget(button("Pressed link", std::make_unique<BPLinkButtonStyle>(12.5), parent, true, true));
    links->addWidget(button("Disabled link", std::make_unique<BPLinkButtonStyle>(12.5), parent, false));
    links->addStretch();
}

QWidget *panel(bool elevated, const QString &content, QWidget *parent)
{
    auto *made = new BPPanel(10, elevated, parent);
    auto *layout = new QVBoxLayout(made);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(text(content, false, made));
    return made;
}

void addSurfaces(QVBoxLayout *column, QWidget *parent)
{
    auto *surfaces = row(column, 10);
    surfaces->addWidget(panel(true, "Elevated panel", parent));
    surfaces->addWidget(panel(false, "Flat panel", parent));
    auto *well = new BPWell(8, parent);
    auto *wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(12, 10, 12, 10);
    wellLayout->addWidget(text("Well", false, well));
    surfaces->addWidget(well);

    auto *pulsing = row(column);
    auto *still = new BPKeyCombo({"Ctrl", "Shift", "2"}, true, parent);
    auto *swollen = new BPKeyCombo({"Ctrl", "Shift", "2"}, true, parent);
    BPPulse::attach(swollen)->setScale(BPPulse::peak);
    pulsing->addWidget(text("Pulse: at rest, at its peak", true, parent));
    pulsing->addSpacing(8);
    pulsing->addWidget(still);
    pulsing->addSpacing(16);
    pulsing->addWidget(swollen);
    pulsing->addStretch();
}

}

GalleryColumn::GalleryColumn(const QString &caption)
{
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(8);
    column->addWidget(new BPEyebrow(caption, 13, std::nullopt, this));
    column->addWidget(text("Window chrome: this column's background follows the desktop's appearance.", true, this));
    section(column, this, "Palette");
    addSwatches(column, this);
    section(column, this, "Key caps, key labels and key combinations");
    addKeys(column, this);
    section(column, this, "Rules");
    addRules(column, this);
    section(column, this, "Buttons: primary, quiet, link");
    addButtons(column, this);
    section(column, this, "Panel, well and pulse");
    addSurfaces(column, this);
    column->addStretch();
}
