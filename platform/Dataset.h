#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

class QAbstractItemView;
class QLineEdit;
class QSqlTableModel;

namespace platform {

// A table with a current row and the browse / edit / insert states that data
// windows share: edit the current row, post or cancel the change, insert and
// delete rows, scroll. Bound line edits show the current row's fields and are
// writable only while the dataset is being edited.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(const QSqlDatabase &db, const QString &table, QObject *parent = nullptr);
    ~Dataset() override;

    void setFilter(const QString &filter);  // a WHERE clause without values from input
    void setSort(const QString &column, Qt::SortOrder order = Qt::AscendingOrder);
    // Fields never read from the table (a secret such as a password hash); a
    // new row leaves them to the table's defaults.
    void setExcludedFields(const QStringList &fields) { m_excluded = fields; }

    bool open();
    void close();
    bool refresh();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int rowCount() const;
    int currentRow() const { return m_row; }
    bool isEmpty() const { return rowCount() == 0; }
    bool atFirst() const { return m_row <= 0; }
    bool atLast() const { return m_row >= rowCount() - 1; }

    // Scrolling posts a pending change first, as the navigator does.
    bool first() { return moveTo(0); }
    bool prior() { return moveTo(m_row - 1); }
    bool next() { return moveTo(m_row + 1); }
    bool last() { return moveTo(rowCount() - 1); }
    bool moveTo(int row);

    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    // Changes a field of the row being edited; false when not editing.
    bool setValue(const QString &field, const QVariant &value);

    bool edit();
    bool insert();
    bool post();
    void cancel();
    bool remove();

    QSqlError lastError() const { return m_error; }
    QSqlTableModel *model() const { return m_model; }

    // Shows `field` of the current row in `edit`; typing changes the row while
    // editing. A read-only binding never writes.
    void bind(QLineEdit *edit, const QString &field, bool readOnly = false);
    // Shows the rows in `view` (a grid) and keeps its current row and the dataset's in step.
    void bind(QAbstractItemView *view);

signals:
    void stateChanged(platform::Dataset::State state);
    void currentChanged(int row);

private:
    struct Binding
    {
        QPointer<QLineEdit> edit;
        QString field;
        bool readOnly;
    };
    void setState(State state);
    void showBindings();
    bool fail(const QSqlError &error);

    QSqlTableModel *m_model;
    QString m_table;
    QString m_filter;
    QStringList m_excluded;
    QString m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    State m_state = State::Inactive;
    int m_row = -1;
    QSqlRecord m_buffer;  // the row being edited or inserted
    QList<Binding> m_bindings;
    QList<QPointer<QAbstractItemView>> m_views;
    QSqlError m_error;
};

}  // namespace platform
