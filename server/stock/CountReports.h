#pragma once

#include <QList>

#include "server/common/ReportFrame.h"

// The count sheet (Tpdbb, 盘点报表) and the gain and loss query (Tpdykcx,
// 盘点盈亏查询): rows of the report window frame.
namespace server::stock {

const QList<ReportKind> &countReportKinds();

}  // namespace server::stock
