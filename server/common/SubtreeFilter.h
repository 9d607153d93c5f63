#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariantMap>

// A filter over a node of the category or region tree and every node below
// it, resolved in the database by one recursive query whose only value is the
// node's key. Parent keys that lead round in a loop end the walk.
class SubtreeFilter
{
public:
    enum class Tree { Category, Region };
    explicit SubtreeFilter(Tree tree, const QString &placeholder = QStringLiteral("subtree"));

    // "column IN (…names of the node and its descendants…)", the key bound as
    // the placeholder; add values(key) to the statement's values.
    QString condition(const QString &column) const;
    QVariantMap values(int key) const { return {{m_placeholder, key}}; }

    // The names of the node's descendants (without the node's own name), level by level.
    QStringList descendants(const QSqlDatabase &db, int key, QSqlError *error = nullptr) const;

private:
    QString subtree() const;  // WITH RECURSIVE … yielding (id, name, depth)

    Tree m_tree;
    QString m_placeholder;
};
