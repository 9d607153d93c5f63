#pragma once

class QCoreApplication;

namespace platform {

// The program speaks Chinese whatever the process locale says (C.UTF-8 on a
// fresh system): the default locale becomes Chinese (China), so calendars,
// day and month names and number formats follow it, and Qt's own Chinese texts
// are loaded (standard buttons "是"/"否"/"确定", input, file and print dialogs).
// Every program calls it first thing after creating its application object,
// before any window exists.
void useChineseLocale(QCoreApplication &app);

}  // namespace platform
