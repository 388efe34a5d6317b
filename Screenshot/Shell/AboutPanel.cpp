// A message box of the desktop's own style, as users expect an About window to look.
#include "AboutPanel.h"

#include "DataFiles.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QUrl>

namespace {

QPointer<QMessageBox> openPanel;

}

const QString &AboutPanel::title()
{
    static const QString text = QStringLiteral("About Vantle Screenshot");
    return text;
}

QString AboutPanel::version()
{
    return QStringLiteral(VANTLE_VERSION);
}

// The message box sizes itself to its text and leaves its title fifty pixels more, less than the window manager's
// buttons and its bolder title font take: a short text left the title cut to "About … enshot". A strut across
// the box's rows keeps it wide enough for the title in a bold title font with the buttons beside it.
int AboutPanel::minimumWidth(const QFont &font)
{
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    constexpr int windowButtons = 160;
    return QFontMetrics(titleFont).horizontalAdvance(title()) + windowButtons;
}

QString AboutPanel::acknowledgementsPath()
{
    return DataFiles::locate(QStringLiteral("Acknowledgements.txt"));
}

QString AboutPanel::credits()
{
    const QString path = acknowledgementsPath();
    if (path.isEmpty())
        return QStringLiteral("A screenshot and annotation tool for your desktop.");
    return QStringLiteral("<a href=\"%1\">Acknowledgments</a>").arg(QUrl::fromLocalFile(path).toString().toHtmlEscaped());
}

QWidget *AboutPanel::showAboutPanel()
{
    if (!openPanel) {
        openPanel = new QMessageBox(QMessageBox::NoIcon, title(), QString(), QMessageBox::Ok);
        openPanel->setAttribute(Qt::WA_DeleteOnClose);
        openPanel->setTextFormat(Qt::RichText);
        openPanel->setTextInteractionFlags(Qt::TextBrowserInteraction);
        openPanel->setText(QStringLiteral("Vantle Screenshot %1").arg(version()).toHtmlEscaped());
        openPanel->setInformativeText(credits());
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            openPanel->setIconPixmap(icon.pixmap(64, 64));
        openPanel->setModal(false);
        if (auto *grid = qobject_cast<QGridLayout *>(openPanel->layout()))
            grid->addItem(new QSpacerItem(minimumWidth(openPanel->font()), 0, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
    }
    openPanel->show();
    openPanel->raise();
    openPanel->activateWindow();
    return openPanel;
}
