#include "RelaunchLine.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

QString ending(bool isReturningUser)
{
    return isReturningUser ? QStringLiteral(" for the permission to take effect.")
                           : QStringLiteral(" for the permission to take effect. Setup carries on from here.");
}

}

const QString &RelaunchLine::linkTarget()
{
    static const QString target = QStringLiteral("vantle-onboarding:quit-reopen");
    return target;
}

QString RelaunchLine::plainText(bool isReturningUser)
{
    return QStringLiteral("You need to Quit & Reopen") + ending(isReturningUser);
}

RelaunchLine::RelaunchLine(bool isReturningUser, std::function<void()> action, QWidget *parent)
    : QLabel(parent)
    , returning(isReturningUser)
{
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    setWordWrap(true);
    setFont(BPFont::system(13));
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [action = std::move(action)](const QString &) {
        if (action)
            action();
    });
    build();
}

void RelaunchLine::build()
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    builtFor = &bp;
    setText(QStringLiteral("<span style=\"color:%1\">You need to <a href=\"%2\" style=\"color:%3; "
                           "text-decoration:none; font-weight:600\">Quit &amp; Reopen</a>%4</span>")
                .arg(bp.txt.toQColor().name(), linkTarget(), bp.acc.toQColor().name(),
                     ending(returning).toHtmlEscaped()));
}

void RelaunchLine::paintEvent(QPaintEvent *event)
{
    if (builtFor != &BlueprintEnvironment::palette(this))
        build();
    QLabel::paintEvent(event);
}

void RelaunchLine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        activate();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void RelaunchLine::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && selectionStart() < 0)
        QLabel::focusNextPrevChild(reason == Qt::TabFocusReason);
}
