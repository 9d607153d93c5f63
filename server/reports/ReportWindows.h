#pragma once

#include <QList>

#include "server/common/ReportFrame.h"

namespace server {

// The report windows of this folder that are plain rows of the report frame
// (the stock, purchase, wholesale and balance reports).
const QList<ReportKind> &reportWindowKinds();

// Gives every report window of this folder, and the rows of the frame's own
// table that belong here, their factories.
void registerReportWindows();

}  // namespace server
