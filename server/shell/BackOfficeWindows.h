#pragma once

// Each window library gives the menu commands its window kinds
// (MenuCommands::setWindowFactory); called once at program start, before the
// main window is built.
void registerBackOfficeWindows();
