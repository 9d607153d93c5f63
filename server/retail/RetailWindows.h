#pragma once

// Gives the menu commands the retail windows: cashiers, payment methods, till
// settings, the cashier password, promotions and the cashiers' hand-in.
void registerRetailWindows();
