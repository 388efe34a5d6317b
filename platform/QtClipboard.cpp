// Each write takes a number; an encoding that finishes after a newer write began, or after the clipboard object
// went away, is dropped, and so is a write put off by a wait once a newer one was asked for.
#include "platform/QtClipboard.h"

#include "platform/PendingClipboardForms.h"
#include "platform/TaskDispatcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <atomic>

namespace vantle::platform {

struct QtClipboard::State {
    std::atomic<quint64> latest{0};
    quint64 changes = 0;
    // Main thread: waits for pending forms now running, and the dispatcher whose main tasks run during them
    // (none once the clipboard object went away).
    int waits = 0;
    TaskDispatcher *dispatcher = nullptr;
};

namespace {

const QMimeData *offered()
{
    return qGuiApp ? QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
}

// The clipboard's data for pending forms: offers their types at once and hands each over once it is made.
class PendingMimeData final : public QMimeData {
public:
    PendingMimeData(std::shared_ptr<PendingClipboardForms> forms, std::weak_ptr<QtClipboard::State> owner)
        : forms(std::move(forms))
        , owner(std::move(owner))
    {
    }

    QStringList formats() const override { return forms->types(); }
    bool hasFormat(const QString &type) const override { return forms->types().contains(type); }
    bool holds(const PendingClipboardForms *pending) const { return forms.get() == pending; }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        if (!hasFormat(type))
            return {};
        const auto state = owner.lock();
        if (state)
            ++state->waits;
        const QByteArray bytes = forms->waitFor(
            type,
            [weak = owner] {
                if (const auto held = weak.lock(); held && held->dispatcher)
                    held->dispatcher->runPostedMainTasks();
            },
            QtClipboard::pendingWait);
        if (state)
            --state->waits;
        return bytes;
    }

private:
    std::shared_ptr<PendingClipboardForms> forms;
    std::weak_ptr<QtClipboard::State> owner;
};

// Sets the data made by `make` unless a newer write was asked for; while a wait for pending forms runs, on a
// later turn of the event loop instead, as setting it would delete the data the wait belongs to.
void setWhenNoWaitRuns(const std::weak_ptr<QtClipboard::State> &weak, quint64 number,
                       const std::function<QMimeData *()> &make)
{
    const auto state = weak.lock();
    if (!state || state->latest != number || !qGuiApp)
        return;
    if (state->waits > 0) {
        QTimer::singleShot(0, qGuiApp, [weak, number, make] { setWhenNoWaitRuns(weak, number, make); });
        return;
    }
    QGuiApplication::clipboard()->setMimeData(make(), QClipboard::Clipboard);
}

QMimeData *formsData(const Clipboard::Forms &forms)
{
    auto *data = new QMimeData;
    for (const auto &[type, bytes] : forms)
        data->setData(type, bytes);
    return data;
}

}

QtClipboard::QtClipboard(TaskDispatcher &dispatcher)
    : dispatcher(dispatcher)
    , state(std::make_shared<State>())
{
    state->dispatcher = &dispatcher;
    watchChanges();
}

// Made before the application object, the clipboard starts counting on its first use once there is one.
void QtClipboard::watchChanges() const
{
    if (qGuiApp && !changes)
        changes = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                   [state = state] { ++state->changes; });
}

QtClipboard::~QtClipboard()
{
    QObject::disconnect(changes);
    state->dispatcher = nullptr;
}

void QtClipboard::setMimeDataSafely(std::function<QMimeData *()> make)
{
    setWhenNoWaitRuns(state, ++state->latest, make);
}

void QtClipboard::writeText(const QString &text)
{
    watchChanges();
    setMimeDataSafely([text] {
        auto *data = new QMimeData;
        data->setText(text);
        return data;
    });
}

QStringList QtClipboard::formats() const
{
    watchChanges();
    const QMimeData *data = offered();
    return data ? data->formats() : QStringList();
}

std::optional<QString> QtClipboard::plainText() const
{
    const QMimeData *data = offered();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

QByteArray QtClipboard::data(const QString &type) const
{
    const QMimeData *data = offered();
    return data && data->hasFormat(type) ? data->data(type) : QByteArray();
}

quint64 QtClipboard::changeCount() const
{
    watchChanges();
    return state->changes;
}

void QtClipboard::writeImage(const QImage &image)
{
    const quint64 number = ++state->latest;
    dispatcher.runOnUtility([&dispatcher = dispatcher, weak = std::weak_ptr<State>(state), image, number] {
        auto forms = imageForms(image);
        if (!forms)
            return;
        dispatcher.postToMain([weak, forms = std::move(*forms), number] {
            if (!forms.isEmpty())
                setWhenNoWaitRuns(weak, number, [forms] { return formsData(forms); });
        });
    });
}

void QtClipboard::writeForms(const Forms &forms)
{
    if (forms.isEmpty()) {
        ++state->latest;
        return;
    }
    setMimeDataSafely([forms] { return formsData(forms); });
}

void QtClipboard::writePending(std::shared_ptr<PendingClipboardForms> forms)
{
    watchChanges();
    setMimeDataSafely([forms = std::move(forms), weak = std::weak_ptr<State>(state)] {
        return new PendingMimeData(forms, weak);
    });
}

void QtClipboard::withdraw(const std::shared_ptr<PendingClipboardForms> &forms)
{
    const auto *pending = dynamic_cast<const PendingMimeData *>(offered());
    if (!pending || !pending->holds(forms.get()))
        return;
    setMimeDataSafely([]() -> QMimeData * { return nullptr; });
}

}
