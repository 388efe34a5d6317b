// Each write takes a number; an encoding that finishes after a newer write began, or after the clipboard object
// went away, is dropped.
#include "platform/QtClipboard.h"

#include "platform/TaskDispatcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <atomic>

namespace vantle::platform {

struct QtClipboard::State {
    std::atomic<quint64> latest{0};
};

QtClipboard::QtClipboard(TaskDispatcher &dispatcher)
    : dispatcher(dispatcher)
    , state(std::make_shared<State>())
{
}

QtClipboard::~QtClipboard() = default;

void QtClipboard::writeImage(const QImage &image)
{
    const quint64 number = ++state->latest;
    dispatcher.runOnUtility([&dispatcher = dispatcher, weak = std::weak_ptr<State>(state), image, number] {
        auto forms = imageForms(image);
        if (!forms)
            return;
        dispatcher.postToMain([weak, forms = std::move(*forms), number] {
            const auto state = weak.lock();
            if (!state || state->latest != number)
                return;
            setForms(forms);
        });
    });
}

void QtClipboard::writeText(const QString &text)
{
    ++state->latest;
    if (!qGuiApp)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

std::optional<QString> QtClipboard::plainText() const
{
    const QMimeData *data = qGuiApp ? QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void QtClipboard::writeForms(const Forms &forms)
{
    ++state->latest;
    setForms(forms);
}

void QtClipboard::setForms(const Forms &forms)
{
    if (!qGuiApp || forms.isEmpty())
        return;
    auto *data = new QMimeData;
    for (const auto &[type, bytes] : forms)
        data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

}
