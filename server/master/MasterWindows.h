#pragma once

// Gives the menu commands the master-data windows: the archive lists, the
// category and region trees and the archive queries (one loop over each kind
// table), departments, the company, price tags and the goods merge; called
// once at program start.
void registerMasterWindows();
