#include "DialogGrid.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "DocumentKinds.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

namespace server {

DialogGrid::DialogGrid(const QStringList &columns, QWidget *parent)
    : QTableView(parent), m_model(new QSqlQueryModel(this))
{
    for (const QString &c : columns) {
        const auto [field, label] = splitPair(c, u':');
        m_fields << field;
        m_labels << label;
    }
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DialogGrid::sortBy);
}

bool DialogGrid::run(const QSqlDatabase &db, const QString &statement, const QVariantMap &values)
{
    m_db = db;
    m_statement = statement;
    m_values = values;
    QString text = statement;
    if (!m_order.isEmpty())
        text = QStringLiteral("SELECT * FROM (%1) q ORDER BY %2 %3")
                   .arg(statement, m_order, m_sortOrder == Qt::AscendingOrder ? u"ASC" : u"DESC");
    platform::sql::Query q(db, text);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    if (!q.exec()) {
        m_model->clear();
        platform::MessageBox::databaseError(this, q.error());
        return false;
    }
    m_model->setQuery(std::move(q.raw()));
    showColumns();
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, m_model->record().indexOf(m_fields.value(0))));
    return true;
}

int DialogGrid::rows() const { return m_model->rowCount(); }

QVariantMap DialogGrid::currentRow() const
{
    QVariantMap row;
    const int r = currentIndex().row();
    if (r < 0 || r >= m_model->rowCount())
        return row;
    const QSqlRecord record = m_model->record(r);
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), record.value(i));
    return row;
}

void DialogGrid::showColumns()
{
    const QSqlRecord record = m_model->record();
    QHeaderView *header = horizontalHeader();
    for (int i = 0; i < record.count(); ++i)
        setColumnHidden(i, !m_fields.contains(record.fieldName(i), Qt::CaseInsensitive));
    for (int k = 0; k < m_fields.size(); ++k) {
        const int logical = record.indexOf(m_fields.at(k));
        if (logical < 0)
            continue;
        m_model->setHeaderData(logical, Qt::Horizontal, m_labels.at(k));
        header->moveSection(header->visualIndex(logical), k);
    }
}

void DialogGrid::sortBy(int logical)
{
    const QString field = m_model->record().fieldName(logical).toLower();
    // Only the row table's own columns are ever named in the statement.
    if (!m_fields.contains(field, Qt::CaseInsensitive))
        return;
    m_sortOrder = (m_order == field && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_order = field;
    horizontalHeader()->setSortIndicator(logical, m_sortOrder);
    run(m_db, m_statement, m_values);
}

}  // namespace server
