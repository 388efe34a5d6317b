// The desktop's clipboard through QClipboard, with the forms encoded on the utility pool and set with
// QMimeData::setData on the main thread. The clipboard owns the data while we own the selection. X11 keeps no
// change count, so this one counts QClipboard's dataChanged signals from construction on.
// Pending forms are offered by a QMimeData whose retrieveData waits for them: Qt's X11 clipboard asks it when
// another program wants the data, on the main thread, which meanwhile runs the main-thread steps of the work
// that makes them. A write asked for during such a wait is put off until the wait is over, since it would delete
// the data Qt is still reading from.
#pragma once

#include "platform/Clipboard.h"

#include <QMetaObject>
#include <chrono>
#include <functional>
#include <memory>

class QMimeData;

namespace vantle::platform {

class TaskDispatcher;

class QtClipboard final : public Clipboard {
public:
    explicit QtClipboard(TaskDispatcher &dispatcher);
    ~QtClipboard() override;

    void writeImage(const QImage &image) override;
    void writeForms(const Forms &forms) override;
    void writePending(std::shared_ptr<PendingClipboardForms> forms) override;
    void withdraw(const std::shared_ptr<PendingClipboardForms> &forms) override;
    void writeText(const QString &text) override;
    QStringList formats() const override;
    std::optional<QString> plainText() const override;
    QByteArray data(const QString &type) const override;
    quint64 changeCount() const override;

    struct State;

    // How long a reader of pending forms waits for one: past any encode of a picture the editor can hold.
    static constexpr std::chrono::seconds pendingWait{20};

private:
    // Sets the data at once, or once a wait for pending forms is over; a newer write in between wins.
    void setMimeDataSafely(std::function<QMimeData *()> make);
    void watchChanges() const;

    TaskDispatcher &dispatcher;
    std::shared_ptr<State> state;
    mutable QMetaObject::Connection changes;
};

}
