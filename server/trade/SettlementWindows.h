#pragma once

// Gives the document windows the approve-and-settle dialogs of the receipts,
// deliveries and returns (the payment and collection windows are rows of the
// document kinds, registered with the trade windows).
void registerSettlementWindows();
