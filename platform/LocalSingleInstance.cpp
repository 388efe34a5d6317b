#include "platform/LocalSingleInstance.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle::platform {

namespace {

const char *const baseName = "software.vantleworks.screenshot";

bool isOwnUser(qintptr descriptor)
{
    const auto uid = LocalSingleInstance::peerUid(descriptor);
    return uid && *uid == ::getuid();
}

}

LocalSingleInstance::LocalSingleInstance(Log &log, QString runtimeFolder)
    : log(log)
    , peerLog(log)
    , folder(std::move(runtimeFolder))
{
}

LocalSingleInstance::~LocalSingleInstance()
{
    release();
}

QString LocalSingleInstance::defaultRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString LocalSingleInstance::lockPath() const
{
    return folder + QLatin1Char('/') + QLatin1String(baseName) + QLatin1String(".lock");
}

QString LocalSingleInstance::socketPath() const
{
    // Its own name: the bare identifier in the runtime folder is the private folder for short-lived files.
    return folder + QLatin1Char('/') + QLatin1String(baseName) + QLatin1String(".socket");
}

SingleInstance::Claim LocalSingleInstance::claim()
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        log.write(QStringLiteral("[instance] no usable runtime folder: running without the single-copy guard"));
        return Claim::Unguarded;
    }
    lock = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: only a lock whose holder has died is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const auto error = lock->error();
        lock.reset();
        if (error == QLockFile::LockFailedError)
            return Claim::RunningElsewhere;
        log.write(QStringLiteral("[instance] cannot write the lock in ") + folder
                  + QStringLiteral(": running without the single-copy guard"));
        return Claim::Unguarded;
    }
    listen();
    return Claim::Owner;
}

void LocalSingleInstance::listen()
{
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a copy that is gone.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath())) {
        // This copy still serves its user; only later starts cannot reach it.
        log.write(QStringLiteral("[instance] cannot listen at ") + socketPath() + QStringLiteral(" (")
                  + server->errorString()
                  + QStringLiteral("): files opened from now on start no editor here; remove whatever is at that "
                                   "path and start the program again"));
        server.reset();
        return;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, this, [this] { acceptConnections(); });
}

void LocalSingleInstance::acceptConnections()
{
    while (server && server->hasPendingConnections()) {
        QLocalSocket *socket = server->nextPendingConnection();
        if (!isOwnUser(socket->socketDescriptor())) {
            peerLog.write(QStringLiteral("[instance] refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, socket, [this, socket] {
            peerLog.write(QStringLiteral("[instance] dropped a message that did not arrive in time"));
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(peerDeadlineMs);
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void LocalSingleInstance::readFrom(QLocalSocket *socket)
{
    auto buffer = socket->property("buffer").toByteArray();
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0 && buffer.size() <= maxMessageBytes) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    // The line is complete (or too long): the peer's deadline no longer applies.
    if (auto *deadline = socket->findChild<QTimer *>())
        deadline->stop();
    const std::optional<QStringList> files
        = end >= 0 && end <= maxMessageBytes ? parseMessage(buffer.left(end)) : std::nullopt;
    if (!files) {
        peerLog.write(QStringLiteral("[instance] dropped a malformed message"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    if (handler)
        handler(*files);
}

std::optional<unsigned> LocalSingleInstance::peerUid(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

std::optional<QStringList> LocalSingleInstance::parseMessage(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue files = document.object().value(QStringLiteral("files"));
    if (!files.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue &file : files.toArray()) {
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        paths.append(file.toString());
    }
    return paths;
}

QByteArray LocalSingleInstance::message(const QStringList &files)
{
    QJsonObject object;
    object.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool LocalSingleInstance::sendFiles(const QStringList &files, std::chrono::milliseconds timeout)
{
    const QByteArray line = message(files);
    if (line.size() - 1 > maxMessageBytes) {
        log.write(QStringLiteral("[instance] too many files to hand to the running copy"));
        return false;
    }
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    // The other end must be a copy of our own user: no file names go to anyone else.
    if (!isOwnUser(socket.socketDescriptor())) {
        log.write(QStringLiteral("[instance] the socket belongs to another user; nothing sent"));
        return false;
    }
    socket.write(line);
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith("ok\n");
}

void LocalSingleInstance::setFilesHandler(std::function<void(const QStringList &)> filesHandler)
{
    handler = std::move(filesHandler);
}

void LocalSingleInstance::release()
{
    if (server) {
        server->close();
        server.reset();
    }
    if (lock) {
        lock->unlock();
        lock.reset();
    }
}

}
