#pragma once

#include "TestDatabase.h"

// What the posting tests share: an account set with the operator SYSTEM, the
// category root, warehouses 01 and 02, supplier G1, customer K1 and goods A, B
// and C, each with 100 in stock in both warehouses; and short notations for
// document lines and expected figures.
namespace posting {

// "A:5,B:2.5:D1" -> {{"A", "5"}, {"B", "2.5", "D1"}}; empty text -> no items.
inline QList<QStringList> items(const QString &text)
{
    QList<QStringList> result;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result.append(item.split(QLatin1Char(':')));
    return result;
}

class Books : public testsupport::AccountSet
{
public:
    Books()
    {
        for (const char *sql : {
                 "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT "
                 "DO NOTHING",
                 "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
                 "INSERT INTO ckda (code, name) VALUES ('01', '总仓'), ('02', '分仓')",
                 "INSERT INTO ghsda (code, name) VALUES ('G1', '供货商一')",
                 "INSERT INTO khda (code, name) VALUES ('K1', '客户一')",
                 "INSERT INTO spda (code, name, lb, qckc) VALUES ('A', '甲', '类别档案', 100),"
                 " ('B', '乙', '类别档案', 100), ('C', '组合丙', '类别档案', 100)",
             })
            exec(QString::fromUtf8(sql));
    }

    // A value as text, numbers without trailing zeros ("17", "2.5").
    QString text(const QString &sql, const QVariantMap &values = {}) const { return scalar(sql, values).toString(); }

    // Stock of goods in a warehouse, "none" when there is no stock row.
    QString stock(const QString &ck, const QString &sp) const
    {
        const QVariant v = scalar(
            "SELECT coalesce(trim_scale(kcsl)::text, 'NULL') FROM spkcda"
            " WHERE ckcode = :ck AND spcode = :sp",
            {{"ck", ck}, {"sp", sp}});
        return v.isValid() ? v.toString() : QStringLiteral("none");
    }

    // Inserts one row; column names come from the test, values are bound.
    void insert(const QString &table, const QVariantMap &row) const
    {
        QStringList names, params;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            names << it.key();
            params << QLatin1Char(':') + it.key();
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), params.join(", ")), row);
    }

    // Approves a document as the programs do: one conditional update from
    // "未审核". True when it approved the document.
    bool approve(const QString &header, const QString &code) const
    {
        QSqlQuery q = exec(QStringLiteral("UPDATE %1 SET zt = '审核入账', shr = 'SYSTEM', shrq = localtimestamp(0)"
                                          " WHERE code = :code AND zt = '未审核'")
                               .arg(header),
                           {{"code", code}});
        return q.numRowsAffected() == 1;
    }
};

}  // namespace posting
