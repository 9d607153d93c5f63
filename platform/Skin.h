#pragma once

#include <QString>

namespace platform {

// Loads a skin file as the application's style sheet when the file exists.
// Callers ignore the result: the programs look and work the same without a skin.
bool loadSkin(const QString &fileName);

}  // namespace platform
