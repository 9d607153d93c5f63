#pragma once

#include <optional>

#include "DocumentStore.h"
#include "platform/Decimal.h"

namespace server {

// The refusal of a settlement line that exceeds what document `document` has open.
QString overSettledMessage(const QString &document);

// A settlement written together with the approval of a goods document: a
// payment of a receipt (or return), a collection of a delivery (or return).
struct NewSettlement
{
    QString party;     // written into the settlement kind's party column
    QString salesman;  // ywy
    QString method;    // fkfs
    Decimal amount;    // fkje of the header (and of the line)
    QString remark;    // bz; empty: none
    // The one line naming the goods document; none for returns. Its total
    // (djje) is the document's zje as approval leaves it.
    bool withLine = false;
};

// Approval of payments and collections, one service for the settlement window's
// 审核入账 and for the approve-and-settle dialogs. Every approval runs in one
// transaction: the documents a settlement names are locked and each line is
// checked against their open amount as stored then (OverSettled names the
// first document it exceeds); the state change is conditional on the initial
// state (Locked when another workstation approved first). The database
// triggers post.
class SettlementService
{
public:
    SettlementService(const DocumentKind &settlementKind, DocumentContext context);

    const DocumentStore &store() const { return m_store; }

    // Approves the stored settlement `code`.
    WriteResult approve(const QString &code) const;

    // Approves goods document `goodsCode` through `goods` and, when `settlement`
    // is given, numbers, writes and approves that settlement: all posted or
    // nothing. `settlementCode` receives the settlement's number. A number
    // another workstation took meanwhile gives Duplicate.
    WriteResult approveWithSettlement(const DocumentStore &goods, const QString &goodsCode,
                                      const std::optional<NewSettlement> &settlement,
                                      QString *settlementCode = nullptr) const;

private:
    // Locks the documents the lines of `code` name and checks every line
    // against their open amount (inside the caller's transaction).
    WriteResult checkLines(const QString &code) const;
    WriteResult approveIn(const QString &code) const;
    WriteResult writeSettlement(const NewSettlement &settlement, const DocumentStore &goods, const QString &goodsCode,
                                QString *code) const;

    const DocumentKind &m_kind;
    DocumentStore m_store;
};

}  // namespace server
