#pragma once

class QCoreApplication;
class QKeyEvent;

namespace platform {

// Enter and Return on a focused push or tool button press it, as Space does,
// in every window and dialog of the program. Qt alone gives Enter only to the
// auto-default buttons of dialogs: windows switch auto-default off so that
// Enter in a field never presses a button the user did not aim at, plain
// windows have none, and tool buttons (the navigator bars) never take Enter.
// Every program calls it once, right after creating its application object;
// calling it again does nothing.
void pressFocusedButtonsOnEnter(QCoreApplication &app);

// Enter or Return with no modifier (the keypad's Enter included): the key that
// runs a window's default button.
bool isPlainEnter(const QKeyEvent *event);

}  // namespace platform
