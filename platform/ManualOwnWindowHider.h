// The test double of the window hider: it hides as many windows as the test says and remembers what it was
// asked, so a test can see that every hide is undone.
#pragma once

#include "platform/OwnWindowHider.h"

#include <QList>

namespace vantle::platform {

class ManualOwnWindowHider final : public OwnWindowHider {
public:
    int hide(const QRect &nativeArea) override;
    void restore() override;

    void setWindowCount(int count) { windows = count; }
    bool isHiding() const { return hiding; }
    QList<QRect> hiddenAreas() const { return areas; }
    int restoreCount() const { return restores; }

private:
    int windows = 0;
    bool hiding = false;
    QList<QRect> areas;
    int restores = 0;
};

}
