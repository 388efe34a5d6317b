// The desktop's clipboard through QClipboard, with the forms encoded on the utility pool and set with
// QMimeData::setData on the main thread. The clipboard owns the data while we own the selection.
#pragma once

#include "platform/Clipboard.h"

#include <memory>

namespace vantle::platform {

class TaskDispatcher;

class QtClipboard final : public Clipboard {
public:
    explicit QtClipboard(TaskDispatcher &dispatcher);
    ~QtClipboard() override;

    void writeImage(const QImage &image) override;
    void writeForms(const Forms &forms) override;
    void writeText(const QString &text) override;
    std::optional<QString> plainText() const override;

    struct State;

private:
    static void setForms(const Forms &forms);

    TaskDispatcher &dispatcher;
    std::shared_ptr<State> state;
};

}
