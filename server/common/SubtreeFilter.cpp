/*
 * Builds one recursive SQL query that walks a tree table from a bound key down. condition() wraps
 * it in an IN test for a larger statement, while descendants() runs it at once and collects the
 * names. Both leave the key as a named placeholder.
 */
#include "SubtreeFilter.h"

#include "platform/Sql.h"

SubtreeFilter::SubtreeFilter(Tree tree, const QString &placeholder) : m_tree(tree), m_placeholder(placeholder) {}

QString SubtreeFilter::subtree() const
{
    const bool category = m_tree == Tree::Category;
    const QString table = category ? QStringLiteral("lbda") : QStringLiteral("dqda");
    const QString key = category ? QStringLiteral("lbid") : QStringLiteral("dqid");
    const QString name = category ? QStringLiteral("lbname") : QStringLiteral("dqname");
    const QString parent = category ? QStringLiteral("sjlbid") : QStringLiteral("sjdqid");
    // The path of keys stops a loop in the parent keys.
    return QStringLiteral(
               "WITH RECURSIVE st(id, name, depth, path) AS ("
               "SELECT %1, %2, 0, ARRAY[%1] FROM %4 WHERE %1 = :%5 "
               "UNION ALL SELECT c.%1, c.%2, st.depth + 1, st.path || c.%1 FROM %4 c "
               "JOIN st ON c.%3 = st.id WHERE NOT c.%1 = ANY(st.path))")
        .arg(key, name, parent, table, m_placeholder);
}

QString SubtreeFilter::condition(const QString &column) const
{
    // The column goes in as SQL text, so a qualified name works too.
    return QStringLiteral("%1 IN (%2 SELECT name FROM st)").arg(column, subtree());
}

QStringList SubtreeFilter::descendants(const QSqlDatabase &db, int key, QSqlError *error) const
{
    // Depth 0 is the start node itself, so this test leaves it out.
    platform::sql::Query q(db, subtree() + QStringLiteral(" SELECT name FROM st WHERE depth > 0 ORDER BY depth, name"));
    q.bind(m_placeholder, key);
    QStringList names;
    if (!q.exec()) {
        // An empty list also means a node without descendants, so only the error tells a failed
        // query apart.
        if (error)
            *error = q.error();
        return names;
    }
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}
