#pragma once

// Gives the menu commands the payment and collection windows ("cgfkd",
// "xsskd") and the document windows the approve-and-settle dialogs.
void registerSettlementWindows();
