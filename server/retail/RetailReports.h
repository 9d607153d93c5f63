#pragma once

#include <QList>

namespace server {
struct ReportKind;
}

namespace retail {

// The retail query windows that are rows of the report window frame: the
// hand-in list and the till sales queries.
const QList<server::ReportKind> &retailReportKinds();
const server::ReportKind *findRetailReport(const QString &className);

}  // namespace retail
