// A canvas whose engine encodes and whose copies are held until the test runs them: the dispatcher's utility
// tasks run one by one in any order the test picks, and main-thread tasks in order.
#pragma once

#include "CanvasTestBed.h"

#include "platform/TaskDispatcher.h"

#include <QDir>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class HeldTaskDispatcher final : public vantle::platform::TaskDispatcher {
public:
    void postToMain(std::function<void()> task) override { mainTasks.push_back(std::move(task)); }
    void runOnUtility(std::function<void()> task) override { utilityTasks.push_back(std::move(task)); }

    int pendingUtility() const { return int(utilityTasks.size()); }
    // Runs the utility task at `index` (in the order they were handed over), then every main task it queued.
    void runUtility(int index);
    // Runs everything until nothing is left.
    void runAll();

private:
    void runMain();

    std::vector<std::function<void()>> utilityTasks;
    std::deque<std::function<void()>> mainTasks;
};

struct SavingCanvas : CanvasTestBed {
    // Installs the dispatcher and shows a canvas with a capture of the given size.
    explicit SavingCanvas(QSize captureSize = QSize(600, 400));
    ~SavingCanvas();

    // Draws one arrow with the pointer, as a drag from one point to another in document pixels.
    void drawArrow(QPointF from = QPointF(40, 40), QPointF to = QPointF(200, 150));
    // The render loop's pass after an edit.
    void settleView() { settle(view); }
    QString recordID() const;
    // Files in the private temporary folder whose names start with the prefix.
    static QStringList privateFiles(const QString &prefix);

    HeldTaskDispatcher dispatcher;
    CanvasView &view;
};
