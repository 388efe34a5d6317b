// The test double of the application registry: the programs the test lists.
#pragma once

#include "platform/ApplicationRegistry.h"

namespace vantle::platform {

class ManualApplicationRegistry final : public ApplicationRegistry {
public:
    QStringList programsFor(const QString &) const override { return programs; }
    void setPrograms(QStringList listed) { programs = std::move(listed); }

private:
    QStringList programs;
};

}
