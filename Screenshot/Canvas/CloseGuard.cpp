// The veto lives on the window itself, in a small child object, so the guard finds it whichever canvas the
// window holds at the moment.
#include "CloseGuard.h"

#include <QCloseEvent>
#include <memory>
#include <optional>

namespace {

class WindowVeto : public QObject {
public:
    WindowVeto(QObject *window, std::function<bool()> veto)
        : QObject(window)
        , veto(std::move(veto))
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("closeVeto"); }
    std::function<bool()> veto;
};

WindowVeto *vetoOf(const QWidget *window)
{
    // Without a meta-object of its own the veto is found by name, then by its C++ type.
    const auto named = window->findChildren<QObject *>(WindowVeto::name(), Qt::FindDirectChildrenOnly);
    for (QObject *child : named) {
        if (auto *veto = dynamic_cast<WindowVeto *>(child))
            return veto;
    }
    return nullptr;
}

}

CloseGuard::CloseGuard(QWidget *window, Check check)
    : window(window)
    , check(std::move(check))
{
    if (window)
        window->installEventFilter(this);
}

CloseGuard::~CloseGuard()
{
    if (window)
        window->removeEventFilter(this);
}

void CloseGuard::setWindowVeto(QWidget *window, std::function<bool()> veto)
{
    delete vetoOf(window);
    if (veto)
        new WindowVeto(window, std::move(veto));
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (!shouldClose()) {
        event->ignore();
        return true;
    }
    return false;
}

bool CloseGuard::shouldClose()
{
    if (const WindowVeto *own = vetoOf(window); own && own->veto && !own->veto())
        return false;
    if (passNextClose) {
        passNextClose = false;
        return true;
    }
    if (!check || deciding)
        return !deciding;
    // An answer given during the check decides this close; a later one closes the window itself.
    struct Answer {
        bool pending = true;
        std::optional<bool> decided;
    };
    const auto answer = std::make_shared<Answer>();
    deciding = true;
    QPointer<CloseGuard> self(this);
    check(window, [self, answer](bool close) {
        if (answer->pending) {
            answer->decided = close;
            return;
        }
        if (!self || !close || !self->window)
            return;
        self->passNextClose = true;
        self->window->close();
    });
    answer->pending = false;
    deciding = false;
    return answer->decided.value_or(false);
}
