// Shared helpers of the application tests: one QApplication per test process, environment variables set for
// one test, files written and read in one call, and a write limit that makes a full disk real.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Creates the process's QApplication on first use (offscreen in the tests' environment).
void ensureApplication();

// Sets an environment variable for the life of the object and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QString &value);
    ~ScopedEnvironment();

private:
    const char *name;
    std::optional<QByteArray> previous;
};

// Files larger than the limit cannot be written while the object lives (SIGXFSZ ignored, so writes fail
// with EFBIG instead of killing the process).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(long bytes);
    ~ScopedFileSizeLimit();

private:
    unsigned long long previousSoft;
    void (*previousHandler)(int);
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &contents);
