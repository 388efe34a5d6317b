// A message box of the desktop's own style, as users expect an About window to look.
#include "AboutPanel.h"

#include "DataFiles.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QUrl>

namespace {

QPointer<QMessageBox> openPanel;

}

const QString &AboutPanel::title()
{
    static const QString text = QStringLiteral("About Vantle Screenshot");
    return text;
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
        const QString version = QApplication::applicationVersion();
        openPanel->setText((version.isEmpty() ? QStringLiteral("Vantle Screenshot")
                                              : QStringLiteral("Vantle Screenshot %1").arg(version))
                               .toHtmlEscaped());
        openPanel->setInformativeText(credits());
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            openPanel->setIconPixmap(icon.pixmap(64, 64));
        openPanel->setModal(false);
    }
    openPanel->show();
    openPanel->raise();
    openPanel->activateWindow();
    return openPanel;
}
