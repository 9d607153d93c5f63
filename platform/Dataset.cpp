#include "Dataset.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlTableModel>

namespace platform {

Dataset::Dataset(const QSqlDatabase &db, const QString &table, QObject *parent)
    : QObject(parent), m_model(new QSqlTableModel(this, db)), m_table(table)
{
    // Numbers come as exact text (read money with Decimal::fromVariant), never as double.
    QSqlDatabase(db).setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_model->setTable(table);
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
}

Dataset::~Dataset() = default;

void Dataset::setFilter(const QString &filter) { m_filter = filter; }

void Dataset::setSort(const QString &column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
}

bool Dataset::fail(const QSqlError &error)
{
    m_error = error;
    return false;
}

bool Dataset::open()
{
    // The table's structure is read anew, so a table that was rebuilt opens with its new columns.
    m_model->clear();
    m_model->setTable(m_table);
    for (const QString &field : std::as_const(m_excluded)) {
        const int column = m_model->fieldIndex(field);
        if (column >= 0)
            m_model->removeColumns(column, 1);
    }
    m_model->setFilter(m_filter);
    if (!m_sortColumn.isEmpty())
        m_model->setSort(m_model->fieldIndex(m_sortColumn), m_sortOrder);
    if (!m_model->select())
        return fail(m_model->lastError());
    while (m_model->canFetchMore())
        m_model->fetchMore();
    m_error = {};
    m_row = m_model->rowCount() > 0 ? 0 : -1;
    setState(State::Browse);
    emit currentChanged(m_row);
    showBindings();
    return true;
}

void Dataset::close()
{
    m_model->revertAll();
    m_model->clear();
    m_row = -1;
    setState(State::Inactive);
    showBindings();
}

bool Dataset::refresh()
{
    if (isEditing() && !post())
        return false;
    const int row = m_row;
    if (!open())
        return false;
    if (row >= 0 && row < rowCount())
        moveTo(row);
    return true;
}

int Dataset::rowCount() const { return isActive() ? m_model->rowCount() : 0; }

bool Dataset::moveTo(int row)
{
    if (!isActive() || rowCount() == 0)
        return false;
    row = qBound(0, row, rowCount() - 1);
    if (isEditing() && !post())
        return false;
    if (row != m_row) {
        m_row = row;
        emit currentChanged(m_row);
        showBindings();
    }
    return true;
}

QVariant Dataset::value(const QString &field) const
{
    if (isEditing())
        return m_buffer.value(field);
    if (m_row < 0 || !isActive())
        return {};
    return m_model->record(m_row).value(field);
}

bool Dataset::setValue(const QString &field, const QVariant &value)
{
    if (!isEditing() || m_buffer.indexOf(field) < 0)
        return false;
    m_buffer.setValue(field, value);
    m_buffer.setGenerated(field, true);
    for (const Binding &b : std::as_const(m_bindings))
        if (b.edit && b.field.compare(field, Qt::CaseInsensitive) == 0 && b.edit->text() != value.toString())
            b.edit->setText(value.toString());
    return true;
}

bool Dataset::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (m_state != State::Browse || m_row < 0)
        return false;
    m_buffer = m_model->record(m_row);
    setState(State::Edit);
    showBindings();
    return true;
}

bool Dataset::insert()
{
    if (!isActive() || (isEditing() && !post()))
        return false;
    m_buffer = m_model->record();
    for (int i = 0; i < m_buffer.count(); ++i)
        m_buffer.setGenerated(i, false);  // unset fields take the table's defaults
    setState(State::Insert);
    showBindings();
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (m_state == State::Edit) {
        QSqlRecord record = m_model->record(m_row);
        for (int i = 0; i < m_buffer.count(); ++i)
            record.setValue(i, m_buffer.value(i));
        if (!m_model->setRecord(m_row, record) || !m_model->submitAll()) {
            const QSqlError error = m_model->lastError();
            m_model->revertAll();
            return fail(error);
        }
    } else {
        if (!m_model->insertRecord(-1, m_buffer) || !m_model->submitAll()) {
            const QSqlError error = m_model->lastError();
            m_model->revertAll();
            return fail(error);
        }
    }
    const State was = m_state;
    m_error = {};
    m_buffer = {};
    setState(State::Browse);
    while (m_model->canFetchMore())
        m_model->fetchMore();
    if (was == State::Insert)
        m_row = rowCount() - 1;
    m_row = qBound(-1, m_row, rowCount() - 1);
    emit currentChanged(m_row);
    showBindings();
    return true;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer = {};
    setState(State::Browse);
    showBindings();
}

bool Dataset::remove()
{
    if (isEditing())
        cancel();
    if (m_state != State::Browse || m_row < 0)
        return false;
    if (!m_model->removeRow(m_row) || !m_model->submitAll()) {
        const QSqlError error = m_model->lastError();
        m_model->revertAll();
        return fail(error);
    }
    while (m_model->canFetchMore())
        m_model->fetchMore();
    m_row = qMin(m_row, rowCount() - 1);
    emit currentChanged(m_row);
    showBindings();
    return true;
}

void Dataset::bind(QLineEdit *edit, const QString &field, bool readOnly)
{
    m_bindings.append({edit, field, readOnly});
    if (!readOnly)
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (isEditing())
                setValue(field, text);
        });
    showBindings();
}

void Dataset::bind(QAbstractItemView *view)
{
    view->setModel(m_model);
    m_views.append(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && current.row() != m_row && !moveTo(current.row()))
            showBindings();  // the move was refused: the grid goes back to the current row
    });
    showBindings();
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::showBindings()
{
    for (const QPointer<QAbstractItemView> &view : std::as_const(m_views)) {
        if (!view || !view->selectionModel())
            continue;
        const QModelIndex index = m_row >= 0 ? m_model->index(m_row, qMax(0, view->currentIndex().column()))
                                             : QModelIndex();
        if (view->currentIndex().row() != m_row)
            view->selectionModel()->setCurrentIndex(index,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!b.edit)
            continue;
        b.edit->setText(value(b.field).toString());
        b.edit->setReadOnly(b.readOnly || !isEditing());
    }
}

}  // namespace platform
