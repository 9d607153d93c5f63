#pragma once

// Gives the menu commands the trade document windows and the document windows
// the pull and price dialogs; called once at program start.
void registerTradeWindows();
