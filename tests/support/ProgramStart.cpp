// Compiled into every test program: the application set up as the programs'
// main functions set it up, before the first test runs.
#include <QCoreApplication>

#include "platform/Keyboard.h"

namespace {
void startAsProgram() { platform::pressFocusedButtonsOnEnter(*QCoreApplication::instance()); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startAsProgram)
