#pragma once

#include "TestDatabase.h"

// Master rows for document tests: two suppliers, two warehouses, a salesman and
// goods of supplier G01 (code 1201 with barcode 6901, 1202, 1301, and "AB1"
// spelled in upper case) plus goods 2001 of supplier G02.
inline void insertDocumentMasterData(testsupport::AccountSet &set)
{
    set.exec(QStringLiteral(
        "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING;"
        "INSERT INTO czyda (czyid, czyname, pass) VALUES ('U2', '二号', '') ON CONFLICT DO NOTHING;"
        "INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING;"
        "INSERT INTO ghsda (code, name) VALUES ('G01', '甲供货商'), ('G02', '乙供货商');"
        "INSERT INTO ckda (code, name) VALUES ('C01', '总仓'), ('C02', '分仓');"
        "INSERT INTO ryda (code, name, ywybz) VALUES ('Y01', '张三', 1);"
        "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, suilu) VALUES "
        "('1201', '苹果', '类别档案', '个', 12, '6901', 'G01', 10, 17),"
        "('1202', '梨子', '类别档案', '个', 0, '6902', 'G01', 2.5, 13),"
        "('1301', '香蕉', '类别档案', '斤', 6, '1201', 'G01', 3, 0),"
        "('AB1', '桃子', '类别档案', '个', 1, '6904', 'G01', 4, 0),"
        "('2001', '橙子', '类别档案', '个', 1, '6905', 'G02', 5, 0);"
        "UPDATE spkcda SET kcsl = 7 WHERE spcode = '1201' AND ckcode = 'C01';"));
}

// Another workstation stores the number a receipt insert is about to take,
// between the number's test and the insert: a trigger inserts the same code
// first (once), so the insert itself clashes.
inline void insertAheadOfEveryInsert(testsupport::AccountSet &set)
{
    set.exec(QStringLiteral(
        "CREATE FUNCTION take_number_first() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF pg_trigger_depth() = 1 AND NEW.bz IS DISTINCT FROM 'other' THEN "
        "INSERT INTO cgsh001 (code, kdrq, kdr, zt, bz) VALUES (NEW.code, NEW.kdrq, 'U2', '未审核', 'other'); "
        "END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER take_number_first BEFORE INSERT ON cgsh001 FOR EACH ROW EXECUTE FUNCTION "
        "take_number_first();"));
}

inline void dropInsertAhead(testsupport::AccountSet &set)
{
    set.exec(QStringLiteral("DROP TRIGGER take_number_first ON cgsh001"));
}
