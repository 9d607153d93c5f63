#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardItemModel>

// A tree read from a table whose rows name their parent by key (categories,
// regions): one column, the names, each node sorted by name under its parent.
// A row whose parent is missing, or whose parents lead round in a loop, shows
// at the top level, so every row is shown once whatever the data.
class ParentKeyTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    struct Table
    {
        QString table;        // "lbda"
        QString keyField;     // "lbid"
        QString nameField;    // "lbname"
        QString parentField;  // "sjlbid"
        QString label;        // header ("类别名称")
    };
    enum Role { KeyRole = Qt::UserRole + 1, ParentRole, NewRole };

    explicit ParentKeyTreeModel(const Table &table, QObject *parent = nullptr);
    const Table &source() const { return m_source; }

    // Reads every row again; false with `error` set when the statement fails.
    bool load(const QSqlDatabase &db, QSqlError *error = nullptr);

    QModelIndex indexOfKey(int key) const;
    // The first node, in the order shown, whose name begins with `prefix`
    // (letters compared without regard to case); invalid when none.
    QModelIndex locate(const QString &prefix) const;
    static bool hasKey(const QModelIndex &index) { return index.data(KeyRole).isValid(); }
    static int keyOf(const QModelIndex &index) { return index.data(KeyRole).toInt(); }
    // The parent key; invalid for a node at the top.
    static QVariant parentKeyOf(const QModelIndex &index) { return index.data(ParentRole); }
    static QString nameOf(const QModelIndex &index) { return index.data(Qt::DisplayRole).toString(); }

private:
    Table m_source;
};
