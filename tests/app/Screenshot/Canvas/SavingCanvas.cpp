#include "SavingCanvas.h"

#include "platform/DispatchHooks.h"
#include "platform/XdgPaths.h"

#include <QFile>

void HeldTaskDispatcher::runUtility(int index)
{
    std::function<void()> task = std::move(utilityTasks.at(size_t(index)));
    utilityTasks.erase(utilityTasks.begin() + index);
    task();
    runMain();
}

void HeldTaskDispatcher::runMain()
{
    while (!mainTasks.empty()) {
        std::function<void()> task = std::move(mainTasks.front());
        mainTasks.pop_front();
        task();
    }
}

void HeldTaskDispatcher::runAll()
{
    runMain();
    while (!utilityTasks.empty())
        runUtility(0);
}

SavingCanvas::SavingCanvas(QSize captureSize)
    : view(makeView())
{
    vantle::platform::DispatchHooks::install(&dispatcher);
    window->show();
    view.load(patternCapture(captureSize.width(), captureSize.height()));
    settle(view);
}

SavingCanvas::~SavingCanvas()
{
    // The canvas's last bake and every held completion run before the dispatcher goes.
    window.reset();
    dispatcher.runAll();
    vantle::platform::DispatchHooks::install(nullptr);
    for (const QString &path : recents.thumbnailPaths)
        QFile::remove(path);
}

void SavingCanvas::drawArrow(QPointF from, QPointF to)
{
    VantleDoc doc = view.document();
    vantle_doc_set_tool(doc, VantleToolArrow);
    vantle_doc_pointer_down(doc, float(from.x()), float(from.y()), 0);
    vantle_doc_pointer_dragged(doc, float((from.x() + to.x()) / 2), float((from.y() + to.y()) / 2), 0);
    vantle_doc_pointer_dragged(doc, float(to.x()), float(to.y()), 0);
    vantle_doc_pointer_up(doc, float(to.x()), float(to.y()), 0);
    settle(view);
}

QString SavingCanvas::recordID() const
{
    return view.recordID().value_or(QString());
}

QStringList SavingCanvas::privateFiles(const QString &prefix)
{
    return QDir(vantle::platform::XdgPaths::privateTemporaryFolder()).entryList({prefix + "*"}, QDir::Files);
}
