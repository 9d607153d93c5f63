/*
 * Passes the registration of the approve-and-settle dialogs on to ApprovePostDialog.
 */
#include "SettlementWindows.h"

#include "ApprovePostDialog.h"

void registerSettlementWindows() { ApprovePostDialog::registerRunners(); }
