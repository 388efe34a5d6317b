// A small program the end-to-end tests and the canvas benchmark drive through standard input: the editor window
// ("Vantle Screenshot") with the canvas container, the editor's models and a real store of recent captures, on
// the real window system. It reports on standard output, one line each.
//
// Commands:
//   "load W H SCALE"  a made-up capture of W × H pixels at SCALE pixels per point (a field of one colour with a
//                     block of another in its middle third) is shown; reports "loaded ID", then "presented MS"
//                     (milliseconds from the command to the window shown with its fitted frame)
//   "make W H SCALE"  makes such a capture and keeps it (reports "made"); "show" then shows it as "load" does,
//                     so a benchmark can time the editor without the making
//   "zoom PERCENT"    the zoom control's action; reports "zoomed"
//   "fit"             the fit control's action; reports "fit 1" when the view changed, "fit 0" otherwise
//   "state"           reports "state zoom=P fit=0|1 scale=S window=X,Y,W,H canvas=X,Y,W,H frames=N"
//                     (window and canvas in root coordinates, points of the screen)
//   "drag STEPS"      drags a new rectangle through the engine, one frame a step, then reports
//                     "dragged draw_mean=… draw_p95=… present_mean=… present_p95=… frame_p95=…" in milliseconds
//   "first ZOOM"      sets the zoom factor (1 = 100 %), draws one frame and reports "first draw=… present=…"
//   "scene"           reports "scene JSON", the document's scene on one line
//   "tool"            reports "tool N", the tool model's tool
//   "style"           reports "style color=RRGGBBAA recents=N stored=JSON" (the tool model's colour, the number of
//                     recent colours and the stored tool style, "none" when there is none)
//   "panel"           reports "panel visible=0|1 dialog=X,Y,W,H field=X,Y,W,H parent=X,Y,W,H area=X,Y,W,H id=N
//                     client=X,Y,W,H" (the colour dialog's frame, its colour field, the editor window's frame and
//                     the screen's free area in root coordinates, the dialog's X window, and the dialog's own
//                     rectangle without the window manager's frame)
//   "map X Y"         reports "mapped GX GY", the screen point of the document point X Y
//   "copy"            the editor's copy action; reports "copied 1|0 FOLDER", FOLDER being the private folder the
//                     copy went through
//   "export PATH [SCALE] [lossless]"
//                     the editor's save action into PATH (format by extension, quality 80); marks the document
//                     saved when it worked; reports "exported 1|0"
//   "arrow"           draws one arrow through the engine across the middle of the image; reports "drew"
//   "size PATH"       decodes the image file; reports "size W H", or "size none"
//   "restore"         shows the record offered for recovery; reports "restored ID unsaved=0|1 edits=0|1"
//   "editing"         reports "editing 1" while a text box is edited, else "editing 0"
//   "focus"           reports "focus 1" while the canvas has the keyboard focus, else "focus 0"
//   "button"          adds a push button below the canvas (it takes the focus on a click, as a control of the
//                     editor does); reports "button GX GY", its centre on the screen
//   "quit"            writes the open scene into its record (as the application does at quit), closes the canvas
//                     and waits for its last thumbnail, then ends
// Its settings are the application's settings file in the session's HOME, so a second run finds what the first
// one stored (the colour dialog's frame among them).
// It reports "ready WINDOW" at start, WINDOW being the editor window's X id (created, not yet shown), then
// "recovery ID" when the store offers a record after a crash. Log lines are reported as "log LINE".
#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CanvasView.h"
#include "ColorPanelLink.h"
#include "CropBarState.h"
#include "AppSettings.h"
#include "DesktopServices.h"
#include "RecentsStore.h"
#include "StandardInputLines.h"
#include "ToolState.h"
#include "WindowPresentation.h"

#include "Sources/Bridge/VantleImageUtilities.h"
#include "platform/JsonSettingsStore.h"
#include "platform/Log.h"
#include "platform/ManualSingleInstance.h"
#include "platform/MemoryLoginItem.h"
#include "platform/XdgPaths.h"

#include <QApplication>
#include <QColorDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <QFileInfo>
#include <iostream>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void report(const std::string &line)
{
    std::cout << line << std::endl;
}

std::string describe(const QRect &rect)
{
    return std::to_string(rect.x()) + ',' + std::to_string(rect.y()) + ',' + std::to_string(rect.width()) + ','
        + std::to_string(rect.height());
}

CapturedImage madeUpCapture(int width, int height, double scale)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 3, height / 3, width / 3, height / 3), QColor(250, 200, 40));
    painter.end();
    return CapturedImage(image, scale);
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * 0.95))];
}

// Every log line on standard output, for the tests to wait for.
class ReportingLog final : public vantle::platform::Log {
public:
    void write(const QString &message) override
    {
        const std::lock_guard lock(mutex);
        report("log " + message.toStdString());
        if (message.startsWith(QStringLiteral("[recents] thumbnail bake ")))
            ++bakesFinished;
    }
    int finishedBakes()
    {
        const std::lock_guard lock(mutex);
        return bakesFinished;
    }

private:
    std::mutex mutex;
    int bakesFinished = 0;
};

class Driver {
public:
    Driver()
        : desktop({log, defaults, loginItem, instance})
        , readout(desktop.clock)
        , tools(defaults)
        , recents(desktop.clock, desktop.dispatcher)
        , container(desktop.canvasServices(), CanvasContainer::Models{state, tools, readout, cropBar, &recents})
        , input([this](const QString &line) { run(line.split(' ', Qt::SkipEmptyParts)); })
    {
        // The engine's completions reach the main thread through the dispatcher from the first canvas on.
        desktop.setProcessWide(true);
        recovery = recents.open();
        window.setWindowTitle(WindowPresentation::editorWindowTitle());
        window.setMinimumSize(820, 480);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&container);
        QObject::connect(&container, &CanvasContainer::windowPresented, [this] {
            report("presented " + std::to_string(loadTimer.nsecsElapsed() / 1e6));
        });
    }

    ~Driver()
    {
        // As the application quits: the open scene is written before the store closes.
        if (AutosaveFlushable *editor = recents.activeEditor())
            editor->flushAutosave();
        recents.queue().sync([this] { recents.close(); });
        desktop.setProcessWide(false);
    }

    QWidget &editorWindow() { return window; }
    void reportRecovery()
    {
        if (recovery)
            report("recovery " + recovery->toStdString());
    }

private:

    void run(const QStringList &words)
    {
        const QString command = words.value(0);
        if (command == "make" && words.size() == 4) {
            prepared = madeUpCapture(words[1].toInt(), words[2].toInt(), words[3].toDouble());
            report("made");
        } else if (command == "show" && prepared) {
            show(*prepared);
            prepared.reset();
        } else if (command == "load" && words.size() == 4) {
            show(madeUpCapture(words[1].toInt(), words[2].toInt(), words[3].toDouble()));
        } else if (command == "zoom" && words.size() == 2) {
            tools.applyZoomPercent(words[1].toInt());
            report("zoomed");
        } else if (command == "fit") {
            report(std::string("fit ") + (tools.applyZoomToFit && tools.applyZoomToFit() ? "1" : "0"));
        } else if (command == "state") {
            reportState();
        } else if (command == "drag" && words.size() == 2) {
            drag(words[1].toInt());
        } else if (command == "first" && words.size() == 2) {
            firstFrame(words[1].toDouble());
        } else if (command == "scene") {
            reportScene();
        } else if (command == "tool") {
            report("tool " + std::to_string(tools.tool()));
        } else if (command == "style") {
            reportStyle();
        } else if (command == "panel") {
            reportPanel();
        } else if (command == "map" && words.size() == 3) {
            map(QPointF(words[1].toDouble(), words[2].toDouble()));
        } else if (command == "copy") {
            copy();
        } else if (command == "export" && words.size() >= 2) {
            exportTo(words[1], words.value(2, "1").toFloat(), words.value(3) == "lossless");
        } else if (command == "arrow") {
            drawArrow();
        } else if (command == "size" && words.size() == 2) {
            reportSize(words[1]);
        } else if (command == "restore") {
            restore();
        } else if (command == "editing") {
            CanvasView *view = container.view();
            const bool editing = view && view->document() && vantle_text_is_editing(view->document());
            report(std::string("editing ") + (editing ? "1" : "0"));
        } else if (command == "focus") {
            CanvasView *view = container.view();
            report(std::string("focus ") + (view && view->hasFocus() ? "1" : "0"));
        } else if (command == "button") {
            addButton();
        } else if (command == "quit") {
            quit();
        }
    }

    void show(const CapturedImage &capture)
    {
        loadTimer.start();
        container.setCapture(capture);
        report("loaded " + capture.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
        container.presentWindow();
    }

    void copy()
    {
        CanvasView *view = container.view();
        if (!view || !view->capture()) {
            report("copied 0");
            return;
        }
        tools.requestCopyImage(*view->capture(), [](bool ok) {
            report(std::string("copied ") + (ok ? "1 " : "0 ")
                   + vantle::platform::XdgPaths::privateTemporaryFolder().toStdString());
        });
    }

    void exportTo(const QString &path, float scale, bool lossless)
    {
        CanvasView *view = container.view();
        if (!view || !view->capture()) {
            report("exported 0");
            return;
        }
        tools.requestExport(*view->capture(), path, 80, lossless, scale, [this](bool ok, VantleWriteFailure) {
            if (ok)
                tools.markSaved();
            report(std::string("exported ") + (ok ? "1" : "0"));
        });
    }

    void drawArrow()
    {
        CanvasView *view = container.view();
        if (!view || !view->document()) {
            report("drew none");
            return;
        }
        VantleDoc doc = view->document();
        vantle_doc_set_tool(doc, VantleToolArrow);
        const QSizeF image = view->imageSize();
        vantle_doc_pointer_down(doc, float(image.width() * 0.2), float(image.height() * 0.3), 0);
        vantle_doc_pointer_dragged(doc, float(image.width() * 0.4), float(image.height() * 0.5), 0);
        vantle_doc_pointer_dragged(doc, float(image.width() * 0.6), float(image.height() * 0.7), 0);
        vantle_doc_pointer_up(doc, float(image.width() * 0.6), float(image.height() * 0.7), 0);
        report("drew");
    }

    static void reportSize(const QString &path)
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        uint8_t *pixels = vantle_image_decode_file(QFile::encodeName(path).constData(), &width, &height, &stride);
        const bool decoded = pixels != nullptr;
        vantle_free(pixels);
        report(decoded ? "size " + std::to_string(width) + ' ' + std::to_string(height) : std::string("size none"));
    }

    void restore()
    {
        std::optional<CapturedImage> capture;
        if (recovery)
            recents.queue().sync([&] { capture = recents.loadCapture(*recovery); });
        if (!capture) {
            report("restored none");
            return;
        }
        show(*capture);
        char *json = vantle_doc_get_scene_json(container.view()->document());
        const std::string scene = json ? json : "";
        vantle_free(json);
        const bool arrow = scene.find("\"kind\":\"arrow\"") != std::string::npos
            || scene.find("\"kind\": \"arrow\"") != std::string::npos;
        report("restored " + recovery->toStdString() + " unsaved=" + (tools.hasUnsavedEdits() ? "1" : "0")
               + " edits=" + (tools.hasEdits() ? "1" : "0") + " arrow=" + (arrow ? "1" : "0"));
    }

    void addButton()
    {
        auto *button = new QPushButton(QStringLiteral("Driver button"), &window);
        button->setFocusPolicy(Qt::StrongFocus);
        window.layout()->addWidget(button);
        // Shown now, so the layout places it at once rather than on a later turn.
        button->show();
        window.layout()->activate();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        report("button " + std::to_string(centre.x()) + ' ' + std::to_string(centre.y()));
    }

    // The canvas goes first, so its last thumbnail is baked and stored while the event loop still runs.
    void quit()
    {
        if (AutosaveFlushable *editor = recents.activeEditor())
            editor->flushAutosave();
        CanvasView *view = container.view();
        const bool bakes = view && view->hasEdits();
        const int before = log.finishedBakes();
        delete view;
        QElapsedTimer waited;
        waited.start();
        QTimer ticking;
        ticking.start(20);
        while (bakes && log.finishedBakes() == before && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::quit();
    }

    void reportState()
    {
        CanvasView *view = container.view();
        const QRect canvas = view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
        report("state zoom=" + std::to_string(readout.zoomPercent()) + " fit=" + (readout.isFit() ? "1" : "0")
               + " scale=" + std::to_string(state.scale) + " window=" + describe(window.geometry())
               + " canvas=" + describe(canvas) + " frames=" + std::to_string(view ? view->framesDrawn() : 0));
    }

    void reportScene()
    {
        CanvasView *view = container.view();
        char *json = view && view->document() ? vantle_doc_get_scene_json(view->document()) : nullptr;
        const QJsonDocument scene = QJsonDocument::fromJson(QByteArray(json ? json : "{}"));
        vantle_free(json);
        report("scene " + scene.toJson(QJsonDocument::Compact).toStdString());
    }

    void reportStyle()
    {
        const ToolColor colour = tools.color();
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", colour.rgba());
        std::string storedText = "none";
        if (const std::optional<EditorToolStyle> style = AppSettings::loadToolStyle(defaults))
            storedText = QJsonDocument(style->toJson()).toJson(QJsonDocument::Compact).toStdString();
        report(std::string("style color=") + hex + " recents=" + std::to_string(tools.recentColors().size())
               + " stored=" + storedText);
    }

    void reportPanel()
    {
        ColorPanelLink &link = ColorPanelLink::shared();
        QColorDialog *dialog = link.dialog();
        QRect field;
        for (QWidget *child : dialog->findChildren<QWidget *>()) {
            if (QByteArray(child->metaObject()->className()).endsWith("QColorPicker"))
                field = QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
        }
        const QScreen *screen = window.screen();
        report(std::string("panel visible=") + (dialog->isVisible() ? "1" : "0") + " dialog="
               + describe(link.frame()) + " field=" + describe(field) + " parent="
               + describe(window.frameGeometry()) + " area=" + describe(screen ? screen->availableGeometry() : QRect())
               + " id=" + std::to_string(dialog->winId()) + " client=" + describe(dialog->geometry()));
    }

    void map(QPointF documentPoint)
    {
        CanvasView *view = container.view();
        if (!view) {
            report("mapped none");
            return;
        }
        const QPointF local = view->documentRectToView(QRectF(documentPoint, QSizeF(0, 0))).topLeft();
        const QPoint global = view->mapToGlobal(local).toPoint();
        report("mapped " + std::to_string(global.x()) + ' ' + std::to_string(global.y()));
    }

    // Lets the event loop run until the canvas has drawn one more frame (the render loop draws when the loop is
    // about to sleep), or a second has passed.
    bool waitForFrame(CanvasView &view, quint64 frames)
    {
        QElapsedTimer waited;
        waited.start();
        // The render loop runs when the loop is about to sleep, so the loop must be let sleep; the ticking timer
        // wakes it again should nothing else.
        QTimer ticking;
        ticking.start(20);
        while (view.framesDrawn() == frames && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return view.framesDrawn() > frames;
    }

    void firstFrame(double zoom)
    {
        CanvasView *view = container.view();
        if (!view) {
            report("first none");
            return;
        }
        const QSizeF drawable = QSizeF(view->size()) * view->devicePixelRatioF();
        const QPointF centre(drawable.width() / 2, drawable.height() / 2);
        state.setTransform(state.transform().zoomedAbout(zoom, centre));
        const quint64 frames = view->framesDrawn();
        waitForFrame(*view, frames);
        const auto timing = view->lastFrameTiming();
        report("first draw=" + std::to_string(timing.drawMs) + " present=" + std::to_string(timing.presentMs));
    }

    void drag(int steps)
    {
        CanvasView *view = container.view();
        if (!view || !view->document() || steps < 1) {
            report("dragged none");
            return;
        }
        VantleDoc doc = view->document();
        vantle_doc_set_tool(doc, VantleToolRectangle);
        const QSizeF image = view->imageSize();
        const QPointF start(image.width() * 0.2, image.height() * 0.2);
        const QPointF end(image.width() * 0.8, image.height() * 0.8);
        std::vector<double> draw;
        std::vector<double> present;
        std::vector<double> frame;
        vantle_doc_pointer_down(doc, float(start.x()), float(start.y()), 0);
        for (int step = 1; step <= steps; ++step) {
            const QPointF at = start + (end - start) * (double(step) / steps);
            const quint64 frames = view->framesDrawn();
            vantle_doc_pointer_dragged(doc, float(at.x()), float(at.y()), 0);
            if (!waitForFrame(*view, frames))
                continue;
            const auto timing = view->lastFrameTiming();
            draw.push_back(timing.drawMs);
            present.push_back(timing.presentMs);
            frame.push_back(timing.drawMs + timing.presentMs);
        }
        vantle_doc_pointer_up(doc, float(end.x()), float(end.y()), 0);
        report("dragged frames=" + std::to_string(frame.size()) + " draw_mean=" + std::to_string(mean(draw))
               + " draw_p95=" + std::to_string(percentile95(draw)) + " present_mean=" + std::to_string(mean(present))
               + " present_p95=" + std::to_string(percentile95(present))
               + " frame_p95=" + std::to_string(percentile95(frame)));
    }

    ReportingLog log;
    vantle::platform::JsonSettingsStore defaults{vantle::platform::JsonSettingsStore::standardPath(), log};
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::ManualSingleInstance instance;
    DesktopServices desktop;
    CanvasState state;
    CanvasReadout readout;
    ToolState tools;
    CropBarState cropBar;
    RecentsStore recents;
    QWidget window;
    CanvasContainer container;
    StandardInputLines input;
    QElapsedTimer loadTimer;
    std::optional<CapturedImage> prepared;
    std::optional<QString> recovery;
};

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int result = 0;
    {
        Driver driver;
        report("ready " + std::to_string(driver.editorWindow().winId()));
        driver.reportRecovery();
        result = QApplication::exec();
    }
    return result;
}
