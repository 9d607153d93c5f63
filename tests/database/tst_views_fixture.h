#pragma once

// Shared pieces of the view tests: reading view rows as comparable texts and a
// small set of master data. Rows are inserted directly, in their stored state;
// stock rows are written last and replace whatever insert triggers made, so the
// fixtures hold with or without the posting triggers loaded.

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QStringList>

#include "TestDatabase.h"

namespace viewtest {

// One value as text: NULL as "NULL", decimals without trailing zeros, midnight
// timestamps as their date.
inline QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(Qt::ISODate);
    }
    QString text = value.toString();
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (decimal.match(text).hasMatch()) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Every row of a query as "a|b|c", in the order the query returns them.
inline QStringList rowsOf(const testsupport::AccountSet &set, const QString &sql)
{
    QSqlQuery q = set.exec(sql);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << valueText(q.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Runs several statements one by one (each must succeed).
inline void execAll(const testsupport::AccountSet &set, const QStringList &statements)
{
    for (const QString &sql : statements)
        set.exec(sql);
}

// Operator T1; staff R1, R2; region 华东; categories 饮料 (101) and 零食 (102);
// suppliers G1 (华东), G2; customers K1 (华东), K2; warehouses C1, C2;
// goods P1 (饮料, supplier G1), P2 (零食, no supplier), P3 (零食, G1, not in use).
inline void insertMasterData(const testsupport::AccountSet &set)
{
    execAll(set,
            {
                "INSERT INTO CZYDA (czyid, czyname) VALUES ('T1', '测试员')",
                "INSERT INTO BMDA (bmname) VALUES ('业务部')",
                "INSERT INTO RYDA (code, name, bm) VALUES ('R1', '张三', '业务部'), ('R2', '李四', '业务部')",
                "INSERT INTO DQDA (dqid, dqname, sjdqid) VALUES (101, '华东', 0)",
                "INSERT INTO LBDA (lbid, lbname, sjlbid) VALUES (101, '饮料', 0), (102, '零食', 0)",
                "INSERT INTO GHSDA (code, name, dq) VALUES ('G1', '甲供货商', '华东'), ('G2', '乙供货商', NULL)",
                "INSERT INTO KHDA (code, name, dq) VALUES ('K1', '甲客户', '华东'), ('K2', '乙客户', NULL)",
                "INSERT INTO CKDA (code, name) VALUES ('C1', '一号仓'), ('C2', '二号仓')",
                "INSERT INTO SPDA (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, wsjj, lsj, hyj, pfj, kcsx, kcxx, "
                "sybz)"
                " VALUES ('P1', '可乐', '饮料', '瓶', 12, '690001', 'G1', 2.50, 2.20, 3.50, 3.20, 3.00, 100, 10, 1),"
                "        ('P2', '薯片', '零食', '袋', 1, '690002', NULL, 4.00, 3.50, 6.00, 5.50, 5.00, 50, 5, 1),"
                "        ('P3', '旧货', '零食', '个', 1, '690003', 'G1', 1.00, 1.00, 2.00, 2.00, 2.00, 0, 0, 0)",
            });
}

// Stock of the fixture goods: P1 120 in C1 and 8 in C2, P2 30 in C1 and 0 in C2,
// P3 5 in C1 and 0 in C2. Call after the documents are in.
inline void setStock(const testsupport::AccountSet &set)
{
    execAll(set, {
                     "DELETE FROM SPKCDA",
                     "INSERT INTO SPKCDA (ckcode, spcode, kcsl, kkdl) VALUES ('C1', 'P1', 120, 0), ('C2', 'P1', 8, 0),"
                     " ('C1', 'P2', 30, 0), ('C2', 'P2', 0, 0), ('C1', 'P3', 5, 0), ('C2', 'P3', 0, 0)",
                 });
}

}  // namespace viewtest
