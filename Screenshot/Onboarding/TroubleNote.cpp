#include "TroubleNote.h"

#include "BPFont.h"
#include "PaletteLabel.h"
#include "TintedSymbol.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int markSize = 12;

}

const QString &TroubleNote::permissionText()
{
    // The desktops' lists have no minus button to name: the way to remove an entry is theirs.
    static const QString text = QStringLiteral("Already on, but still not capturing after reopening? Remove Vantle "
                                               "Screenshot from the list, then start again at step 1.");
    return text;
}

TroubleNote::TroubleNote(const QString &text, QWidget *parent)
    : QWidget(parent)
    , mark(new TintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), QSize(markSize, markSize),
                            [](const BlueprintPalette &) { return orange(); }, this))
    , line(new PaletteLabel(text, BPFont::system(12), [](const BlueprintPalette &bp) { return bp.txt.toQColor(); },
                            true, this))
{
    // Level with the first line: the mark's centre on the line's centre.
    auto *markColumn = new QVBoxLayout;
    markColumn->setContentsMargins(0, std::max(0, (QFontMetrics(line->font()).height() - markSize) / 2), 0, 0);
    markColumn->addWidget(mark);
    markColumn->addStretch();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addLayout(markColumn);
    row->addWidget(line, 1);
}
