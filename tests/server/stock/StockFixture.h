#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "server/common/DocumentForm.h"

// Master rows for the stock tests: warehouses C01 and C02, salesman Y01,
// goods 1201 (barcode 6901, cost 10, retail 12, package 12), 1202 (barcode
// 6902, cost 2.5), 1301 whose barcode is "1201", 1401 not in use, combined
// goods Z1 made of 3 × 1202. Stock: 1201 holds 7 in C01.
inline QString stockMasterData()
{
    return QStringLiteral(
        "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING;"
        "INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING;"
        "INSERT INTO ckda (code, name) VALUES ('C01', '总仓'), ('C02', '分仓');"
        "INSERT INTO ryda (code, name, ywybz) VALUES ('Y01', '张三', 1);"
        "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, jhj, lsj, zhsp, sybz) VALUES "
        "('1201', '苹果', '类别档案', '个', 12, '6901', 10, 12, 0, 1),"
        "('1202', '梨子', '类别档案', '个', 0, '6902', 2.5, 3, 0, 1),"
        "('1301', '香蕉', '类别档案', '斤', 6, '1201', 3, 4, 0, 1),"
        "('1401', '旧货', '类别档案', '个', 1, '6904', 4, 5, 0, 0),"
        "('Z1', '果篮', '类别档案', '个', 1, '6909', 40, 50, 1, 1);"
        "INSERT INTO zhspda (code, spcode, sl) VALUES ('Z1', '1202', 3);"
        "UPDATE spkcda SET kcsl = 7 WHERE spcode = '1201' AND ckcode = 'C01';");
}

namespace stocktest {

inline QAbstractItemModel *lineModel(server::DocumentForm &form) { return form.lineGrid()->model(); }

inline QModelIndex cell(server::DocumentForm &form, int row, const char *field)
{
    const int column = form.lineGrid()->columnOf(QLatin1String(field));
    return column < 0 ? QModelIndex() : lineModel(form)->index(row, column);
}

inline bool writable(server::DocumentForm &form, int row, const char *field)
{
    return lineModel(form)->flags(cell(form, row, field)) & Qt::ItemIsEditable;
}

// Types `text` into a cell as the grid's editor hands it over.
inline void type(server::DocumentForm &form, int row, const char *field, const QString &text)
{
    const QModelIndex index = cell(form, row, field);
    QVERIFY2(writable(form, row, field), field);
    form.lineGrid()->setCurrentIndex(index);
    lineModel(form)->setData(index, text, Qt::EditRole);
}

// Opens the cell's editor and types `text` into it, leaving it open.
inline void typeOpen(server::DocumentForm &form, int row, const char *field, const QString &text)
{
    QTableView *grid = form.lineGrid();
    const QModelIndex index = cell(form, row, field);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QWidget *editor = grid->indexWidget(index);
    if (!editor)
        editor = grid->viewport()->findChild<QWidget *>();
    QVERIFY(editor);
    editor->metaObject()->userProperty().write(editor, text);
}

inline QVariant lineValue(server::DocumentForm &form, int row, const char *field)
{
    return form.lines()->valueAt(row, form.lines()->fieldIndex(QLatin1String(field)));
}

inline void choose(server::DocumentForm &form, const char *editor, const QString &name)
{
    auto *combo = form.findChild<QComboBox *>(QLatin1String(editor));
    QVERIFY2(combo, editor);
    const int index = combo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline void trigger(server::DocumentForm &form, const char *action)
{
    form.findChild<QAction *>(QLatin1String(action))->trigger();
}

inline void click(QWidget &form, const char *button) { form.findChild<QPushButton *>(QLatin1String(button))->click(); }

// Runs `act` on the next modal window of type T once it is shown.
template <class T>
void onModal(std::function<void(T *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (T *window = qobject_cast<T *>(w)) {
            act(window);
            return;
        }
        if (w)
            w->close();
        QFAIL("the expected modal window did not open");
    });
}

}  // namespace stocktest
