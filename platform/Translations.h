#pragma once

class QCoreApplication;

namespace platform {

// Loads Qt's own Chinese texts (standard buttons "是"/"否"/"确定", input, file
// and print dialogs), so every dialog the library builds speaks the user's language.
void installChineseTranslations(QCoreApplication &app);

}  // namespace platform
