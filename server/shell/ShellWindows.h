#pragma once

// Gives the menu commands the shell's own window kinds: operators and rights,
// the operator's password, the SQL query window and the data carry-over.
void registerShellWindows();
