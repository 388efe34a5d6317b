#include "CaptureTimer.h"

CaptureTimer::CaptureTimer(QObject *parent)
    : QObject(parent)
{
}

void CaptureTimer::start(int, std::function<void()>)
{
}

void CaptureTimer::cancel()
{
}
