// Wand, eyebrow and message, then the quiet "Set up capture →" button, on the bar colour with a rule below.
#include "SampleBanner.h"

#include "BlueprintEnvironment.h"
#include "BPButton.h"
#include "BPEyebrow.h"
#include "BPFont.h"
#include "BPQuietButtonStyle.h"
#include "BPRule.h"
#include "PaletteLabel.h"
#include "SymbolImage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class SymbolLabel : public QWidget {
public:
    explicit SymbolLabel(QString name)
        : name(std::move(name))
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, name, QRectF(rect()), BlueprintEnvironment::palette(this).acc.toQColor());
    }

private:
    QString name;
};

}

const QString &SampleBanner::message()
{
    static const QString text =
        QStringLiteral("Every tool here is the real thing. Vantle Screenshot just can't see your screen yet.");
    return text;
}

SampleBanner::SampleBanner(std::function<void()> setUpCapture, QWidget *parent)
    : QWidget(parent)
    , button(new BPButton(QStringLiteral("Set up capture →"), std::make_unique<BPQuietButtonStyle>()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(QStringLiteral("wand.and.stars")));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new BPEyebrow(QStringLiteral("Sample image"), 10.5));
    // The banner is drawn in the kit's palette, so its words take their ink from the same palette.
    texts->addWidget(new PaletteLabel(message(), BPFont::system(13),
                                      [](const BlueprintPalette &bp) { return bp.txt.toQColor(); }, false));
    row->addLayout(texts);
    row->addStretch();
    row->addWidget(button);
    column->addLayout(row);
    column->addWidget(new BPRule);
    connect(button, &QAbstractButton::clicked, this, [setUpCapture = std::move(setUpCapture)] {
        if (setUpCapture)
            setUpCapture();
    });
}

void SampleBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BlueprintEnvironment::palette(this).bar.withOpacity(0.97));
}
