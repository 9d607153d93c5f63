#pragma once

// Gives the menu commands of the stock windows their window kinds (the stock
// documents, the count windows and the stock correction).
void registerStockWindows();
