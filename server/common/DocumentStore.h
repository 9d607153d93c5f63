#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "DocumentKinds.h"

namespace server {

// What document work needs from the application: the account set, the
// operator and the last day of the working period (WorkDateTo).
struct DocumentContext
{
    QSqlDatabase db;
    QString operatorCode;
    QDate workDay;
};

// The outcome of a write.
struct WriteResult
{
    enum Status {
        Ok,
        Locked,       // the stored document is no longer in its initial state (or gone)
        Duplicate,    // a unique key refused the value
        NotStored,    // a line whose goods are not in the goods archive (silently skipped)
        Failed,       // any other database error
        OverSettled,  // a settlement line exceeds the open amount of the document it names
    };
    Status status = Ok;
    QSqlError error;
    QString document;  // OverSettled: the number of that document
    explicit operator bool() const { return status == Ok; }
};

// The writes and reads of one document kind. Every write depends on the
// stored state and runs in one transaction: header writes are conditional on
// the initial state, line writes lock the header row and read its state first.
class DocumentStore
{
public:
    DocumentStore(const DocumentKind &kind, DocumentContext context);

    const DocumentKind &kind() const { return m_kind; }
    const DocumentContext &context() const { return m_context; }

    // NewCode: the first free number of the working day from `depth` on
    // (yyyymmdd001 + the day's count + depth); nullopt on a database error.
    std::optional<QString> newCode(int depth = 0, QSqlError *error = nullptr) const;
    // The header values of a document numbered `code`: number, date, creator,
    // the kind's initial values and initial state.
    QVariantMap initialHeader(const QString &code) const;
    // Numbers and inserts a new header; Duplicate when another workstation
    // took the number in between.
    WriteResult createDocument(QString *code) const;

    // Writes the edited header columns (never the protected ones).
    WriteResult saveHeader(const QString &code, const QVariantMap &changes) const;
    // Recomputes the total, then writes approver, date and the final state in
    // one conditional update; Locked when the document left its initial state.
    WriteResult approve(const QString &code) const;
    // The approval of the kinds with their own approve command: in one
    // transaction the unsaved header columns, the line still being typed
    // (`line`, when it has values; a line whose goods are not in the archive is
    // skipped) and the conditional approval update. Locked, and nothing
    // stored, when the document left its initial state.
    struct PendingLine
    {
        int id = 0;  // 0: a new line
        QVariantMap values;
    };
    WriteResult approve(const QString &code, const QVariantMap &headerChanges, const PendingLine &line) const;
    // The same inside the caller's transaction (nothing committed here).
    WriteResult approveIn(const QString &code) const;
    WriteResult deleteDocument(const QString &code) const;
    WriteResult renumber(const QString &code, const QString &newCode) const;

    // The stored state of a document, or nullopt (with `error`) when it is gone
    // or cannot be read.
    std::optional<QString> state(const QString &code, QSqlError *error = nullptr) const;
    bool isLocked(const QString &state) const { return m_kind.isFinal(state); }

    // Stores a line: updates line `id` of the document, or inserts one when
    // `id` is 0 (`newId` receives its id). NotStored when its goods code is
    // not in the goods archive.
    WriteResult writeLine(const QString &code, int id, const QVariantMap &values, int *newId = nullptr) const;
    // Deletes line `id` and recomputes the header total.
    WriteResult deleteLine(const QString &code, int id) const;

    // The goods a typed code or barcode names for the document's header, or
    // an empty map when there are none.
    QVariantMap lookUpTypedCode(const QString &typed, const QVariantMap &header, QSqlError *error = nullptr) const;

    // Settlement kinds: replaces the lines of document `code` by the open
    // documents of `party`, one transaction conditional on the stored state.
    WriteResult refillSettlementLines(const QString &code, const QString &party) const;

    // The customer's last price of goods through the kind's last-price
    // statement; nullopt when there is none (or the kind has no statement).
    std::optional<QVariant> lastPrice(const QString &spcode, const QString &customer, QSqlError *error = nullptr) const;
    // The approval check of the kind: the goods name of the first line it
    // stops on, or an empty text when none (`header` gives its parameters).
    QString approveCheck(const QString &code, const QVariantMap &header, QSqlError *error = nullptr) const;

    // Replaces the lines of a document by those `insertLines` makes (one
    // statement: :code = this document, :source = the source document) and
    // sets its party column to `party`, then recomputes the total: one
    // transaction, conditional on the stored state. Locked when the document
    // left its initial state; nothing is changed then or on a failure.
    WriteResult replaceLines(const QString &code, const QString &partyColumn, const QVariant &party,
                             const QString &insertLines, const QString &source) const;

    // The lines of a document in the kind's line order.
    QList<QVariantMap> lines(const QString &code, QSqlError *error = nullptr) const;

    // Locks the header row of `code` (inside the caller's transaction); Locked
    // when it is gone or no longer in its initial state.
    WriteResult lockHeader(const QString &code) const;
    // Recomputes the header total with the kind's statement, if it has one
    // (inside the caller's transaction).
    WriteResult refreshTotal(const QString &code) const;
    // The writes inside the caller's transaction.
    // Runs the conditional header update; Locked when no row was written.
    WriteResult putHeader(const QString &code, const QVariantMap &changes) const;
    WriteResult putLine(const QString &code, int id, const QVariantMap &values, int *newId) const;

private:
    const DocumentKind &m_kind;
    DocumentContext m_context;
};

// A failed write classified by its SQLSTATE (a duplicate key or anything else).
WriteResult failedWrite(const QSqlError &error);

// Line column values from a chosen goods row through a kind's "line=field"
// or "line=#constant" list.
QVariantMap goodsLineValues(const LineWrites &writes, const QVariantMap &goods);

}  // namespace server
