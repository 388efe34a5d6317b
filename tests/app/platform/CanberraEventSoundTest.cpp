// The real event sound on a machine as it is: whatever the sound device answers, nothing reaches standard error;
// without a sound card or a sound server the device's complaint is one line of the log, however many sounds play.
#include "platform/CanberraEventSound.h"
#include "platform/MemoryLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using vantle::platform::CanberraEventSound;
using vantle::platform::MemoryLog;

namespace {

// Standard error goes into a file while it lives.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const QString &path)
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int file = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~CapturedStandardError()
    {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }

private:
    int saved = -1;
};

bool hasSoundCard()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    return cards.open(QIODevice::ReadOnly) && !cards.readAll().contains("no soundcards");
}

bool hasSoundServer()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return qEnvironmentVariableIsSet("PULSE_SERVER")
        || (!runtime.isEmpty() && QFile::exists(runtime + QStringLiteral("/pulse/native")));
}

QStringList soundLines(const MemoryLog &log)
{
    return log.lines().filter(QStringLiteral("[sound]"));
}

}

TEST(CanberraEventSound, theSoundDevicesComplaintsGoToOneLogLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString errors = folder.filePath(QStringLiteral("stderr.txt"));
    MemoryLog log;
    const bool silentMachine = !hasSoundCard() && !hasSoundServer();
    {
        CapturedStandardError captured(errors);
        CanberraEventSound sound(&log);
        // The sound theme comes with the program's dependencies, and a context opens without a sound device: a
        // load that failed here would leave nothing below tested.
        ASSERT_TRUE(sound.load(QStringLiteral("camera-shutter"))) << "the shutter sound did not load";
        for (int shot = 0; shot < 3; ++shot) {
            sound.play(QStringLiteral("camera-shutter"));
            // The sound plays on libcanberra's own thread; a silent machine answers within moments.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (silentMachine && soundLines(log).isEmpty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sound.stop();
    }
    QFile written(errors);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_FALSE(text.contains("ALSA lib")) << text.toStdString();
    EXPECT_LE(soundLines(log).size(), 1);
    // On a machine without sound, as the test machines are, the device's complaint is logged once.
    if (silentMachine) {
        ASSERT_EQ(soundLines(log).size(), 1);
        EXPECT_TRUE(soundLines(log).front().startsWith(QStringLiteral("[sound] the sound device does not answer")));
    }
}
