#include "OtherCopiesNote.h"

#include "BPButton.h"
#include "BPFont.h"
#include "BPLinkButtonStyle.h"
#include "PaletteLabel.h"
#include "TroubleNote.h"

#include "platform/FolderAccess.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One copy's path on a single line, its middle elided when it is too long to fit.
class PathLine : public PaletteLabel {
public:
    PathLine(const QString &path, QWidget *parent)
        : PaletteLabel(path, BPFont::system(11, QFont::Normal, true), PaletteLabel::secondaryText, false, parent)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(path);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(colour());
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
        painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
};

// The copy's folder, a "/" and its file name.
QString pathLine(const QString &copy)
{
    const QFileInfo info(copy);
    const QString folder = info.path();
    return folder == QStringLiteral("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

}

QString OtherCopiesNote::hint(const QStringList &copies)
{
    const bool allInTrash = std::all_of(copies.begin(), copies.end(), [](const QString &copy) {
        return vantle::platform::FolderAccess::isInTrash(copy);
    });
    return allInTrash ? QStringLiteral("Empty the Trash") : QStringLiteral("Move them to the Trash and empty it");
}

QString OtherCopiesNote::text(const QStringList &copies)
{
    return QStringLiteral("Other copies of Vantle Screenshot can take the permission instead of this one. ")
        + hint(copies) + QStringLiteral(", then start again at step 1.");
}

OtherCopiesNote::OtherCopiesNote(const QStringList &copies, std::function<void()> reveal, QWidget *parent)
    : QWidget(parent)
    , warning(new TroubleNote(text(copies), this))
    , showButton(new BPButton(QStringLiteral("Show in File Manager"), std::make_unique<BPLinkButtonStyle>(12), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(warning);
    for (const QString &copy : copies.mid(0, listedCopies)) {
        auto *line = new PathLine(pathLine(copy), this);
        lines << line;
        column->addWidget(line);
    }
    if (copies.size() > listedCopies) {
        more = new PaletteLabel(QStringLiteral("and %1 more").arg(copies.size() - listedCopies), BPFont::system(11),
                                PaletteLabel::secondaryText, false, this);
        column->addWidget(more);
    }
    column->addWidget(showButton, 0, Qt::AlignLeft);
    connect(showButton, &QAbstractButton::clicked, this, [reveal = std::move(reveal)] {
        if (reveal)
            reveal();
    });
}
