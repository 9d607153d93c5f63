#include "ParentKeyTreeModel.h"

#include <QHash>
#include <QSet>

#include "platform/Sql.h"

using platform::sql::quoteIdentifier;

ParentKeyTreeModel::ParentKeyTreeModel(const Table &table, QObject *parent)
    : QStandardItemModel(parent), m_source(table)
{}

bool ParentKeyTreeModel::load(const QSqlDatabase &db, QSqlError *error)
{
    clear();
    setHorizontalHeaderLabels({m_source.label});
    platform::sql::Query q(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %2")
                                   .arg(quoteIdentifier(m_source.keyField), quoteIdentifier(m_source.nameField),
                                        quoteIdentifier(m_source.parentField), quoteIdentifier(m_source.table)));
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return false;
    }
    QList<QStandardItem *> items;
    QHash<int, QStandardItem *> byKey;
    QHash<int, QVariant> parentOf;
    while (q.next()) {
        auto *item = new QStandardItem(q.value(1).toString());
        const int key = q.value(0).toInt();
        item->setData(key, KeyRole);
        const QVariant parentKey = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt());
        item->setData(parentKey, ParentRole);
        item->setDropEnabled(true);
        items.append(item);
        byKey.insert(key, item);
        parentOf.insert(key, parentKey);
    }
    // A parent chain that comes back to the node is a loop: that node goes to the top.
    auto reachesTop = [&](int key) {
        QSet<int> seen{key};
        QVariant p = parentOf.value(key);
        while (p.isValid() && byKey.contains(p.toInt())) {
            if (seen.contains(p.toInt()))
                return false;
            seen.insert(p.toInt());
            p = parentOf.value(p.toInt());
        }
        return true;
    };
    for (QStandardItem *item : items) {
        const int key = item->data(KeyRole).toInt();
        const QVariant p = parentOf.value(key);
        QStandardItem *parentItem = p.isValid() && p.toInt() != key ? byKey.value(p.toInt()) : nullptr;
        if (parentItem && reachesTop(key))
            parentItem->appendRow(item);
        else
            invisibleRootItem()->appendRow(item);
    }
    // A loop with no way to the top: its nodes were attached to each other; the
    // check above placed each of them at the top instead. The nodes under each
    // parent keep the statement's order: names as the database's collation sorts
    // them (pinyin), as in every grid.
    return true;
}

QModelIndex ParentKeyTreeModel::indexOfKey(int key) const
{
    const QModelIndexList found = match(index(0, 0), KeyRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QModelIndex ParentKeyTreeModel::locate(const QString &prefix) const
{
    if (rowCount() == 0)
        return {};
    const QModelIndexList found = match(index(0, 0), Qt::DisplayRole, prefix, 1,
                                        Qt::MatchStartsWith | Qt::MatchRecursive | Qt::MatchWrap);
    return found.isEmpty() ? QModelIndex() : found.first();
}
