// The single running copy on Linux: a lock file held for the process's life in the user's runtime folder, and a
// local socket beside it that carries the files a later copy was asked to open. Only the lock's holder replaces
// the socket, so two copies starting together cannot both own nor remove each other's socket; peers of another
// user are closed unread, and a later copy only talks to an owner of its own user.
#pragma once

#include "platform/LogThrottle.h"
#include "platform/SingleInstance.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace vantle::platform {

class Log;

class LocalSingleInstance final : public QObject, public SingleInstance {
    Q_OBJECT

public:
    // The largest message accepted: one line of JSON.
    static constexpr qsizetype maxMessageBytes = 1024 * 1024;
    // How long an owner waits for a connected peer's line before dropping it.
    static constexpr int peerDeadlineMs = 2000;

    // The runtime folder defaults to the desktop's ($XDG_RUNTIME_DIR, or Qt's private fallback). The log must
    // outlive the object.
    explicit LocalSingleInstance(Log &log, QString runtimeFolder = defaultRuntimeFolder());
    ~LocalSingleInstance() override;

    Claim claim() override;
    bool sendFiles(const QStringList &files, std::chrono::milliseconds timeout) override;
    void setFilesHandler(std::function<void(const QStringList &files)> handler) override;
    void release() override;

    QString lockPath() const;
    QString socketPath() const;

    static QString defaultRuntimeFolder();
    // The user id at the other end of a connected local socket; none when the system does not say.
    static std::optional<unsigned> peerUid(qintptr socketDescriptor);
    // The files of one message line, all absolute paths; none for anything else.
    static std::optional<QStringList> parseMessage(const QByteArray &line);
    static QByteArray message(const QStringList &files);

private:
    void listen();
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    Log &log;
    // What peers make us say: any local program can connect as often as it likes.
    LogThrottle peerLog;
    QString folder;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void(const QStringList &)> handler;
};

}
