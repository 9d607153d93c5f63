#pragma once

// Gives the menu commands the trade and settlement document windows (every
// row of the document kinds) and the document windows the pull and price
// dialogs; called once at program start.
void registerTradeWindows();
