// A message box of the desktop's own style, as users expect an About window to look.
#include "AboutPanel.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

QPointer<QMessageBox> openPanel;

}

const QString &AboutPanel::title()
{
    static const QString text = QStringLiteral("About Vantle Screenshot");
    return text;
}

QString AboutPanel::credits()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("software.vantleworks.screenshot/Acknowledgements.txt"));
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll()).trimmed();
    return QStringLiteral("A screenshot and annotation tool for your desktop.");
}

QWidget *AboutPanel::showAboutPanel()
{
    if (!openPanel) {
        openPanel = new QMessageBox(QMessageBox::NoIcon, title(), QString(), QMessageBox::Ok);
        openPanel->setAttribute(Qt::WA_DeleteOnClose);
        openPanel->setTextFormat(Qt::PlainText);
        const QString version = QApplication::applicationVersion();
        openPanel->setText(version.isEmpty() ? QStringLiteral("Vantle Screenshot")
                                             : QStringLiteral("Vantle Screenshot %1").arg(version));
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
