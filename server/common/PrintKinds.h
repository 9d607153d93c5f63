#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The print windows of the back office, one row per document or archive kind,
// and the display labels under which their datasets offer columns to templates.
namespace server {

enum class PrintSource {
    Document,   // header and lines set by the opener
    Staff,      // the staff list
    PriceTags,  // the price-tag list
};

enum class PartyTable { None, Supplier, Customer };
enum class SalesmanKey { Code, Name };

struct PrintKind
{
    const char *className;   // "Tdycgshd"
    const char *caption;     // window caption
    const char *reportType;  // REPORT.rplx of its templates
    PrintSource source = PrintSource::Document;
    const char *headerAlias = nullptr;  // dataset names of the header and lines
    const char *linesAlias = nullptr;
    PartyTable party = PartyTable::None;
    const char *partyField = nullptr;  // header column naming the party
    SalesmanKey salesman = SalesmanKey::Code;
    bool warehouse = false;  // the header's ck names a CKDA row

    QString formName() const { return QString::fromLatin1(className).mid(1).toLower(); }
};

const QList<PrintKind> &printKinds();
const PrintKind *findPrintKind(const QString &className);

// Display labels by column name.
const QHash<QString, QString> &headerLabels();
const QHash<QString, QString> &lineLabels();
const QHash<QString, QString> &companyLabels();
const QHash<QString, QString> &partyLabels();
const QHash<QString, QString> &warehouseLabels();
const QHash<QString, QString> &staffLabels();
const QHash<QString, QString> &goodsLabels();

}  // namespace server
