#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "Decimal.h"
#include "Sql.h"

class QAbstractItemModel;
class QAbstractItemView;
class QLineEdit;

namespace platform {

class DatasetModel;
namespace sql {
class BackgroundQuery;
class SessionThread;
}  // namespace sql

// One column of a sort order.
struct SortKey
{
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey &) const = default;
};

// What a footer or a summary computes over the rows of a dataset's filter.
enum class Aggregate { Sum, Average, Count };

// A table (or a read-only query) with a current row and the browse / edit /
// insert states that data windows share: edit the current row, post or cancel
// the change, insert and delete rows, scroll. Rows are read in pages as they
// are needed and sorted and filtered by the database; saving a row writes that
// row alone (by its original key, so a renamed key reaches the referencing
// rows) and puts it where the sort order places it. Bound line edits show the
// current row's fields and are writable only while the dataset is being edited.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // Why setValue refused a value; the row keeps what it had.
    enum class ValueProblem { None, NotEditing, NoSuchField, NotANumber, NotADate, TooLong, OutOfRange };

    Dataset(const QSqlDatabase &db, const QString &table, QObject *parent = nullptr);
    ~Dataset() override;
    // A read-only dataset over a SELECT statement and its bound values.
    static Dataset *query(const QSqlDatabase &db, const QString &statement, const QVariantMap &values = {},
                          QObject *parent = nullptr);

    bool isReadOnly() const { return m_readOnly; }
    QString tableName() const { return m_table; }

    // A condition on the rows (a WHERE clause without the word), its values
    // bound by name; takes effect at the next open or refresh.
    void setFilter(const QString &condition, const QVariantMap &values = {});
    QString filter() const { return m_condition; }
    // A filter on one column: text columns hold the text anywhere, other
    // columns start with it ("12.5", "2026-03"); empty text removes it.
    void setColumnFilter(const QString &field, const QString &text);
    QString columnFilter(const QString &field) const { return m_columnFilters.value(field.toLower()); }
    void setSort(const QString &column, Qt::SortOrder order = Qt::AscendingOrder);
    void setSort(const QList<SortKey> &keys);
    QList<SortKey> sort() const { return m_sort; }
    // Every row of the current filter and order, as stored, read by one
    // forward-only statement and handed to `visit` one at a time (an export of
    // the whole table, without paging through it). False, with lastError(),
    // when the statement fails; nothing has been visited then.
    bool readAll(const std::function<void(const QVariantList &)> &visit) const;
    // The number of the first row, in the current filter and order, whose
    // `field` begins with `prefix` (letters in either case); -1 when none does
    // or the statement fails. One statement, whatever the number of rows.
    int locate(const QString &field, const QString &prefix) const;
    // A read-only query read once per open, requery or refresh (a new filter)
    // into a temporary table of the session, numbered in the sort order: the
    // count, the summary, the pages, a new sort, locate and readAll then read
    // that table, not the statement again. For statements that group many
    // rows, which cost as much at every page as at the first. Set before open.
    void setSnapshot(bool on) { m_snapshot = on && !m_statement.isEmpty(); }
    bool isSnapshot() const { return m_snapshot; }
    // Rows read per statement while scrolling.
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    // A read-only query shows its first page before its rows are counted: when
    // the first page is full, the count and the summary are read on a second
    // connection while the rows already read can be shown and scrolled (more
    // pages are read as the view reaches the last), and rowsCounted() tells
    // when they are in. A new open, requery or refresh, close and destruction
    // stop a count still running. Not for snapshots (their count is cheap once
    // taken). Set before open.
    void setCountInBackground(bool on) { m_countInBackground = on && !m_statement.isEmpty(); }
    // The same rows as the statement, with its values, written to reach its
    // first page in the sort set before without grouping every row first:
    // read for the first page of an open, requery or refresh while that sort
    // holds; the count, the summary and every later page read the statement.
    // With a count in the background only. A snapshot with a first-page
    // statement is built on a connection of its own meanwhile, its count and
    // summary following as a count does; re-sorts, exports and searches wait
    // for it. Set before open.
    void setFirstPage(const QString &statement)
    {
        m_firstPage = statement;
        m_firstPageSort = m_sort;
    }
    // The count and summary are being read: rowCount() is the rows read so far.
    bool isCounting() const;
    // Waits until the rows are counted (an export or a print-out needs the
    // complete rows and summary); false when the count failed (lastError()).
    bool waitForCount();
    // Why the last count read in the background failed (valid only then).
    QSqlError countError() const { return m_countError; }
    // Fields never read from the table (a secret such as a password hash); a new
    // row leaves them to the table's defaults. Set before open.
    void setExcludedFields(const QStringList &fields) { m_excluded = fields; }
    // A read-only field showing `resultField` of the row of `table` whose
    // `keyField` equals this row's `localField` (a supplier's name beside its
    // code); it sorts and filters like the others and follows a stored row.
    // Set before open.
    void addLookupField(const QString &name, const QString &table, const QString &keyField, const QString &resultField,
                        const QString &localField);
    bool isLookupField(const QString &field) const;
    // A window's own rules over its rows. Rows the edit guard refuses never go
    // into edit, and their cells are not editable. The post check runs before
    // a pending row is stored; when it refuses (having said why itself) the
    // row stays pending and no error is set.
    void setEditGuard(std::function<bool(int row)> guard) { m_editGuard = std::move(guard); }
    void setPostCheck(std::function<bool()> check) { m_postCheck = std::move(check); }
    bool mayEdit(int row) const { return !m_readOnly && (!m_editGuard || m_editGuard(row)); }
    // Fields that identify a row of a table that declares no key (a line
    // table's id): rows are found, ordered and read back by them. Set before open.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }

    // An owner that stores rows itself (its own statements, numbering, locks)
    // takes over post: the handler receives the fields given a value and the
    // row's original key (empty for a new row) and says whether it stored the
    // row, with the row's key (read back by the dataset; for an edited row the
    // original key when empty) or an error. A refusal without an error means
    // the owner has said why itself. A refused row stays pending.
    struct PostRequest
    {
        bool inserting = false;
        QVariantMap changes;      // by field name
        QVariantMap originalKey;  // by field name
    };
    struct PostResult
    {
        bool stored = false;
        QVariantMap key;
        QSqlError error;
    };
    using PostHandler = std::function<PostResult(const PostRequest &)>;
    void setPostHandler(PostHandler handler) { m_postHandler = std::move(handler); }
    // A field's own rule for text typed into its cell: it replaces the field's
    // assignment and gives values to whatever fields it will through setValue
    // (the row is being edited when it runs); false when it took nothing.
    using TextHandler = std::function<bool(const QString &text)>;
    void setTextHandler(const QString &field, TextHandler handler);

    // A blank row shown after the last for typing a new row: moving onto it
    // appends a row, which is dropped again when left with nothing typed.
    void setBlankRow(bool on);
    bool hasBlankRow() const { return m_blankRow; }

    bool open();
    // Drops a pending change and closes.
    void close();
    // Posts a pending change and reads the rows again, staying at the same row number.
    bool refresh();
    // Posts a pending change and reads the rows again in the current sort and
    // filters (after changing them), at the first row.
    bool requery();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int rowCount() const { return isActive() ? int(m_rows.size()) : 0; }
    int currentRow() const { return m_row; }
    bool isEmpty() const { return rowCount() == 0; }
    bool atFirst() const { return m_row <= 0; }
    bool atLast() const { return m_row >= rowCount() - 1; }

    // Scrolling posts a pending change first, as the navigator does; an
    // inserted row that nothing was typed into is dropped instead.
    bool first() { return moveTo(0); }
    bool prior() { return moveTo(m_row - 1); }
    bool next() { return moveTo(m_row + 1); }
    bool last() { return moveTo(rowCount() - 1); }
    bool moveTo(int row);

    // The fields of the rows (names and types); empty before the first open.
    QSqlRecord fields() const { return m_fields; }
    int fieldIndex(const QString &field) const { return m_fields.indexOf(field); }
    // The most characters a text field holds; 0 when unlimited or unknown.
    int maxLength(const QString &field) const;
    bool isNumeric(const QString &field) const;

    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    // A field of any row, as shown (the edit buffer for the row being edited).
    QVariant valueAt(int row, int fieldIndex) const;
    // Changes a field of the row being edited. A value the field cannot hold
    // (not a number, too long, out of range) is refused and the row keeps its value.
    bool setValue(const QString &field, const QVariant &value);
    ValueProblem lastValueProblem() const { return m_valueProblem; }
    // Checks and normalises a value for a field without changing anything.
    ValueProblem checkValue(const QString &field, QVariant &value) const;

    bool edit();
    // Typing into a bound editor starts the edit (an insert when there is no
    // row yet), so editors are writable whenever the dataset is open.
    void setEditOnTyping(bool on) { m_editOnTyping = on; }
    bool editsOnTyping() const { return m_editOnTyping; }
    // Starts the edit typing asks for; true when the row is being edited.
    bool beginTyping();
    // A new row before the current one (insert) or after the last (append).
    bool insert();
    bool append();
    bool post();
    void cancel();
    bool remove();

    // Sums, averages or counts over every row of the current filter, in one
    // statement; false with lastError() set when it fails.
    bool aggregate(const QList<QPair<QString, Aggregate>> &items, QList<Decimal> *results);
    // A summary kept with the rows (a grid's footer): computed in the statement
    // that counts the rows at open, requery and refresh, and carried forward
    // exactly as rows are stored and deleted, so saving a row costs no re-count.
    void setSummary(const QList<QPair<QString, Aggregate>> &items);
    // Computes the summary again now, in one statement.
    bool refreshSummary();
    // The summary per item, in the order given; zeros while it is not computed.
    QList<Decimal> summary() const;
    QList<QPair<QString, Aggregate>> summaryItems() const;
    bool isSummaryValid() const { return m_summaryValid; }

    QSqlError lastError() const { return m_error; }
    // The rows as a table model for grids; cell edits go through edit/post/cancel.
    QAbstractItemModel *model() const;

    // Shows `field` of the current row in `edit`; typing changes the row while
    // editing. A read-only binding never writes.
    void bind(QLineEdit *edit, const QString &field, bool readOnly = false);
    // Shows the rows in `view` (a grid) and keeps its current row and the dataset's in step.
    void bind(QAbstractItemView *view);

signals:
    void stateChanged(platform::Dataset::State state);
    void currentChanged(int row);
    // A row was stored or deleted (totals over the rows may have changed).
    void rowsWritten();
    // The summary changed (computed, or carried forward after a write).
    void summaryChanged();
    // A count read in the background is in (rowCount() and the summary are
    // complete), or failed (error).
    void rowsCounted(const QSqlError &error);

private:
    friend class DatasetModel;
    struct Binding
    {
        QPointer<QLineEdit> edit;
        QString field;
        bool readOnly;
    };
    struct Tag
    {
    };
    Dataset(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, Tag, QObject *parent);

    void setState(State state);
    void showBindings();
    bool fail(const QSqlError &error);
    bool fail(const QString &text);
    bool readStructure();
    bool readTableStructure();
    bool readPostgresStructure();
    bool load(bool structure, bool countAgain);
    QString ident(const QString &field) const;
    QString source() const;
    QString selectList() const;
    bool isExcluded(const QString &field) const;
    QString where(QVariantMap &values) const;
    QString orderBy(int foldedType = 0) const;
    QList<int> orderFields() const;
    QString identity(const QVariantList &row, QVariantMap &values) const;
    QString rowSource(QVariantMap &values) const;
    QString pageOrder() const;
    QString snapshotOrder() const;
    QString snapshotStatement(QVariantMap &values) const;
    static QString newSnapshotName();
    bool takeSnapshot(bool fromStatement);
    void dropSnapshot();
    void dropTable(const QString &table) const;
    // Runs `work` on the connection holding the snapshot: this dataset's, or the
    // session it was built on in the background (`statement` for the log).
    bool onSnapshotConnection(const QString &statement, const std::function<bool(QSqlDatabase &)> &work) const;
    // The first row of `statement` there, handed to `take`; false, with the
    // error set, when the statement fails or returns no row.
    bool readFirstRow(const QString &statement, const QVariantMap &values,
                      const std::function<void(const sql::Query &)> &take) const;
    struct Built
    {
        QString table;
        bool made = false;  // the table stands
        quint64 generation = 0;
        QVariantList count;  // count and summary
        QSqlError error;
    };
    bool snapshotInBackground() const;
    bool buildInBackground();
    void snapshotBuilt(const Built &built);
    void stopBuilding();
    void finishBuilding() const;
    bool ensureLoaded(int row) const;
    bool placeRow(int from, const QVariantList &row, bool positionMayChange);
    QString summaryColumns() const;
    QString countStatement(const QString &rows) const;
    void readSummary(const sql::Query &q, int firstColumn);
    void carrySummary(const QVariantList &before, const QVariantList &after);
    QString filterKey() const;
    bool insertAt(int row);
    void dropPending();
    bool postThroughOwner();
    void finishPost(const QVariantList &row, bool positionMayChange);
    QVariantMap keyOf(const QVariantList &row) const;
    bool readRow(const QVariantMap &key, QVariantList *row);
    bool readPage(qsizetype offset, QList<QVariantList> *page, bool fromFirstPage = false);
    bool canFetchMore() const;
    void fetchMore();
    void takeCount(const QVariantList &row, const QSqlError &error);
    void readSummary(const QVariantList &row, int firstColumn);
    bool showsBlankRow() const { return m_blankRow && !m_readOnly && !m_fields.isEmpty(); }

    QSqlDatabase m_db;
    // The row writes and reads by key, kept prepared: saving a row is one statement.
    sql::StatementCache m_statements{m_db};
    QString m_table;
    QString m_statement;
    QString m_firstPage;
    QList<SortKey> m_firstPageSort;
    QVariantMap m_statementValues;
    QStringList m_excluded;
    struct Lookup
    {
        QString name;
        QString expression;
    };
    QList<Lookup> m_lookups;
    std::function<bool(int)> m_editGuard;
    std::function<bool()> m_postCheck;
    PostHandler m_postHandler;
    QHash<QString, TextHandler> m_textHandlers;  // by lower-case field name
    QStringList m_keyFields;
    bool m_blankRow = false;
    bool m_readOnly = false;
    bool m_editOnTyping = false;
    bool m_sqlite = false;
    bool m_snapshot = false;
    bool m_countInBackground = false;
    std::unique_ptr<sql::BackgroundQuery> m_counting;  // the count being read in the background
    bool m_moreRows = false;                           // while counting: rows after those read may follow
    QSqlError m_countError;

    QSqlRecord m_fields;
    QList<int> m_keys;       // field indexes of the primary key
    QList<int> m_maxLength;  // per field; 0 unlimited
    QList<int> m_digits;     // per field: digits before the point a numeric holds; 0 unchecked

    QString m_condition;
    QVariantMap m_conditionValues;
    QMap<QString, QString> m_columnFilters;  // by lower-case field name
    QList<SortKey> m_sort;
    int m_pageSize = 200;

    mutable QList<QVariantList> m_rows;  // empty lists are rows not read yet
    int m_pending = -1;                  // the inserted row not yet stored
    bool m_dropping = false;             // the pending row is being removed
    State m_state = State::Inactive;
    int m_row = -1;
    QVariantList m_buffer;  // the row being edited or inserted
    QList<bool> m_set;      // fields of the buffer given a value
    ValueProblem m_valueProblem = ValueProblem::None;
    QList<Binding> m_bindings;
    QList<QPointer<QAbstractItemView>> m_views;
    mutable QSqlError m_error;
    DatasetModel *m_model;

    struct SummaryItem
    {
        QString field;
        Aggregate kind;
        Decimal sum;
        qint64 values = 0;  // rows with a value in the field (for averages)
    };
    QList<SummaryItem> m_summary;
    bool m_summaryValid = false;
    QString m_countedFilter;  // the filter of the last count, while it holds
    QString m_snapTable;      // the temporary table holding the rows of a snapshot
    // The session holding the snapshots once one was built in the background.
    std::unique_ptr<sql::SessionThread> m_snapSession;
    bool m_building = false;        // a snapshot is being built there
    quint64 m_snapGeneration = 0;   // the connection's generation the snapshot was taken in
    mutable int m_foldedType = -1;  // the case-insensitive text type's id; -1 not looked up
};

}  // namespace platform
