// The test double of the file manager: records each reveal asked for.
#pragma once

#include "platform/FileReveal.h"

#include <vector>

namespace vantle::platform {

class ManualFileReveal final : public FileReveal {
public:
    void reveal(const QStringList &paths) override { requests.push_back(paths); }

    std::vector<QStringList> requests;
};

}
