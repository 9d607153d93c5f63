#pragma once

// Gives the menu commands the master-data window kinds.
namespace master {
void registerWindows();
}
