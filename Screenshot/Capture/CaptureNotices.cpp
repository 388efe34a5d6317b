// Both alerts are heap message boxes opened application-modal with open(), so no nested event loop runs under
// the shell's capture code; each deletes itself when it closes.
#include "CaptureNotices.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox *informationalAlert(const QString &message, const QString &detail)
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Vantle Screenshot"), message);
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

QPointer<QMessageBox> &readyAlertShowing()
{
    static QPointer<QMessageBox> showing;
    return showing;
}

}

namespace CaptureNotices {

QString readyDetail(const std::optional<QString> &shortcut)
{
    if (shortcut)
        return QStringLiteral("Screen capture works here. Press ") + *shortcut
            + QStringLiteral(" to capture an area, or use the system tray icon.");
    return QStringLiteral("Screen capture works here. Use the system tray icon to capture.");
}

QString runningDetail(const std::optional<QString> &shortcut)
{
    if (shortcut)
        return QStringLiteral("Press ") + *shortcut + QStringLiteral(" to capture an area, or click the system tray icon.");
    return QStringLiteral("Click the system tray icon to capture.");
}

QMessageBox *showCaptureFailedAlert(std::function<void()> closed, std::function<void()> quitAndReopen)
{
    QMessageBox *box = informationalAlert(failedMessage, failedDetail);
    QPushButton *ok = box->addButton(QMessageBox::Ok);
    // Doubled, the ampersand shows as one; alone it would make the space after it a mnemonic and vanish.
    QPushButton *reopen = box->addButton(QString(quitAndReopenLabel).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                         QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    QObject::connect(box, &QMessageBox::finished, box, [box, reopen, closed, quitAndReopen] {
        const bool reopening = box->clickedButton() == reopen;
        if (closed)
            closed();
        if (reopening && quitAndReopen)
            quitAndReopen();
    });
    box->open();
    return box;
}

QMessageBox *showReadyAlert(const std::optional<QString> &shortcut, std::function<void()> closed)
{
    if (readyAlertShowing())
        return nullptr;
    QMessageBox *box = informationalAlert(readyTitle, readyDetail(shortcut));
    box->addButton(QMessageBox::Ok);
    readyAlertShowing() = box;
    QObject::connect(box, &QMessageBox::finished, box, [closed] {
        readyAlertShowing().clear();
        if (closed)
            closed();
    });
    box->open();
    return box;
}

}
