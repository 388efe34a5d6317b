// One context for the process, opened by the first load that finds a sound server; a failed open leaves none,
// so the next load tries again. Plays carry one id, so a stop cuts off exactly our own sounds.
#include "platform/CanberraEventSound.h"

#include "platform/Log.h"
#include "platform/XSettings.h"

#include <atomic>
#include <canberra.h>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace vantle::platform {

namespace {

constexpr uint32_t playId = 1;

// ALSA's error handler is one per process, so is where its errors go.
std::atomic<Log *> deviceErrorLog{nullptr};
std::atomic<bool> deviceErrorLogged{false};

// ALSA calls it for every error of its own; the first goes to the log, every later one nowhere.
extern "C" void logFirstDeviceError(const char *, int, const char *function, int, const char *format, ...)
{
    Log *log = deviceErrorLog.load();
    if (!log || deviceErrorLogged.exchange(true))
        return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    log->write(QStringLiteral("[sound] the sound device does not answer (%1: %2); sounds stay silent and later "
                              "device errors are not logged")
                   .arg(QString::fromUtf8(function ? function : "alsa"), QString::fromUtf8(text)));
}

using AlsaErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);

// Through the library libcanberra's ALSA backend loads as well (the same one, by its soname), so building needs
// no ALSA headers and a system without ALSA simply skips this.
void routeAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa)
            return;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&logFirstDeviceError);
    });
}

}

CanberraEventSound::CanberraEventSound(Log *log)
    : deviceLog(log)
{
    if (log)
        deviceErrorLog.store(log);
}

CanberraEventSound::~CanberraEventSound()
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_destroy(context);
    // ALSA may still call the handler later in the process: it must not reach a log that is gone.
    Log *ours = deviceLog;
    deviceErrorLog.compare_exchange_strong(ours, nullptr);
}

bool CanberraEventSound::load(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    if (!context) {
        routeAlsaErrors();
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return false;
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Vantle Screenshot", CA_PROP_APPLICATION_ID,
                                "software.vantleworks.screenshot", nullptr);
        if (ca_context_open(made) != CA_SUCCESS) {
            ca_context_destroy(made);
            return false;
        }
        context = made;
    }
    // Some backends cannot cache; the sound then loads when it first plays.
    ca_context_cache(context, CA_PROP_EVENT_ID, eventId.toUtf8().constData(), nullptr);
    return true;
}

bool CanberraEventSound::eventSoundsEnabled() const
{
    const auto enabled = XSettings::integer(XSettings::read(), QStringLiteral("Net/EnableEventSounds"));
    return !enabled || *enabled != 0;
}

void CanberraEventSound::play(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_play(context, playId, CA_PROP_EVENT_ID, eventId.toUtf8().constData(), nullptr);
}

void CanberraEventSound::stop()
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_cancel(context, playId);
}

}
