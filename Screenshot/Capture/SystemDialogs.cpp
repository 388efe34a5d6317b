// The log texts name a window by its program's WM_CLASS class, its window type (in place of a window layer)
// and its X window id, so a line in the log can be matched with what xprop shows.
#include "SystemDialogs.h"

#include "Diagnostics.h"

#include <QStringList>

using vantle::platform::ListedWindow;

namespace {

const QString typePrefix = QStringLiteral("_NET_WM_WINDOW_TYPE_");

bool hasType(const ListedWindow &window, const char *name)
{
    return window.types.contains(typePrefix + QLatin1String(name));
}

bool hasState(const ListedWindow &window, const char *name)
{
    return window.states.contains(QStringLiteral("_NET_WM_STATE_") + QLatin1String(name));
}

QString orMissing(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("?");
}

// The first window type without its prefix, in lower case ("dialog", "notification", "normal").
QString typeName(const ListedWindow &window)
{
    if (window.types.isEmpty())
        return QStringLiteral("?");
    QString name = window.types.front();
    if (name.startsWith(typePrefix))
        name.remove(0, typePrefix.size());
    return name.toLower();
}

QString boundsText(const ListedWindow &window)
{
    if (!window.bounds)
        return QStringLiteral("?");
    const QRect &b = *window.bounds;
    return QStringLiteral("%1,%2 %3x%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
}

template <typename Item, typename Describe>
QString joined(const std::vector<Item> &items, Describe describe)
{
    QStringList parts;
    for (const Item &item : items)
        parts.append(describe(item));
    return parts.join(QStringLiteral("; "));
}

}

SystemDialogs::SystemDialogs(vantle::platform::WindowList &windows, qint64 ownProcessId)
    : windows(windows)
    , ownProcessId(ownProcessId)
{
}

bool SystemDialogs::isNotificationAlertWindow(const ListedWindow &window)
{
    return hasType(window, "DIALOG") || hasType(window, "NOTIFICATION") || hasState(window, "MODAL");
}

WindowBaseline SystemDialogs::notificationAlertBaseline()
{
    WindowBaseline baseline;
    for (const ListedWindow &window : windows.onScreenWindows()) {
        if (isNotificationAlertWindow(window))
            baseline.insert(window.number);
    }
    return baseline;
}

std::vector<DialogHit> SystemDialogs::systemDialogs(const std::vector<ListedWindow> &list,
                                                    const WindowBaseline &baseline, qint64 ownProcessId,
                                                    const QRect &screenFrame)
{
    std::vector<DialogHit> hits;
    for (const ListedWindow &window : list) {
        if (!isNotificationAlertWindow(window) || baseline.contains(window.number))
            continue;
        if (!window.processId || *window.processId == ownProcessId)
            continue;
        if (!window.bounds || window.bounds->isEmpty() || !window.bounds->intersects(screenFrame))
            continue;
        hits.push_back({window, *window.bounds});
    }
    return hits;
}

std::vector<DialogHit> SystemDialogs::systemDialogsOverScreen(const WindowBaseline &baseline, const QRect &screenFrame)
{
    return systemDialogs(windows.onScreenWindows(), baseline, ownProcessId, screenFrame);
}

bool SystemDialogs::systemDialogOverCaptureScreen(const WindowBaseline &baseline, const QRect &screenFrame,
                                                  const QString &tag)
{
    const std::vector<DialogHit> hits = systemDialogsOverScreen(baseline, screenFrame);
    if (hits.empty())
        return false;
    logDiagnostic(tag + QStringLiteral(": system dialog over the capture screen — ")
                  + joined(hits, [](const DialogHit &hit) { return dialogWindowDescription(hit.window); })
                  + QStringLiteral(" (#422)"));
    return true;
}

QString SystemDialogs::dialogWindowDescription(const ListedWindow &window)
{
    const QString pid = window.processId ? QString::number(*window.processId) : QStringLiteral("?");
    return QStringLiteral("owner=%1 layer=%2 number=%3 pid=%4 bounds=%5")
        .arg(orMissing(window.windowClass), typeName(window), QString::number(window.number), pid, boundsText(window));
}

WindowBaseline SystemDialogs::onScreenWindowNumbers()
{
    WindowBaseline numbers;
    for (const ListedWindow &window : windows.onScreenWindows())
        numbers.insert(window.number);
    return numbers;
}

bool SystemDialogs::isSystemPromptWindow(const ListedWindow &window, qint64 ownProcessId,
                                         const WindowBaseline &baseline)
{
    if (!isNotificationAlertWindow(window) && !hasState(window, "ABOVE"))
        return false;
    if (window.processId && *window.processId == ownProcessId)
        return false;
    return !baseline.contains(window.number);
}

std::vector<ListedWindow> SystemDialogs::systemPromptWindows(const std::vector<ListedWindow> &list,
                                                             const WindowBaseline &baseline, qint64 ownProcessId)
{
    std::vector<ListedWindow> prompts;
    for (const ListedWindow &window : list) {
        if (isSystemPromptWindow(window, ownProcessId, baseline))
            prompts.push_back(window);
    }
    return prompts;
}

bool SystemDialogs::systemPromptIsUp(const WindowBaseline &baseline, const QString &tag)
{
    const std::vector<ListedWindow> prompts = systemPromptWindows(windows.onScreenWindows(), baseline, ownProcessId);
    if (prompts.empty())
        return false;
    logDiagnostic(tag + QStringLiteral(": system prompt up — ") + joined(prompts, promptWindowDescription));
    return true;
}

QString SystemDialogs::promptWindowDescription(const ListedWindow &window)
{
    return QStringLiteral("owner=%1 layer=%2").arg(orMissing(window.windowClass), typeName(window));
}
