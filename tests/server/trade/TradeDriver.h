#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "TestDatabase.h"
#include "platform/DataGrid.h"
#include "server/common/DocumentForm.h"

// Drives a document window as a user would: cells typed, header look-ups
// chosen, commands and buttons pressed, the next modal dialog answered.
namespace tradetest {

inline server::DocumentContext contextOf(const testsupport::AccountSet &set)
{
    return {set.db(), QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};
}

// Runs `act` on the next modal dialog of type T once it is shown.
template <class T>
void onModal(std::function<void(T *)> act, int tries = 20)
{
    QTimer::singleShot(0, [act, tries] {
        QWidget *w = QApplication::activeModalWidget();
        if (T *dialog = qobject_cast<T *>(w)) {
            act(dialog);
            return;
        }
        // A dialog a typed cell opens comes once the grid has let go of the cell.
        if (!w && tries > 0) {
            onModal<T>(act, tries - 1);
            return;
        }
        if (w)
            w->close();
        QFAIL("the expected dialog did not open");
    });
}

inline QAbstractItemModel *lineModel(server::DocumentForm &form) { return form.lineGrid()->model(); }

inline QModelIndex cell(server::DocumentForm &form, int row, const char *field)
{
    const int column = form.lineGrid()->columnOf(QLatin1String(field));
    return column < 0 ? QModelIndex() : lineModel(form)->index(row, column);
}

inline QTableView *grid(server::DocumentForm &form) { return form.lineGrid(); }

// Types `text` into a cell as the grid's editor would hand it over.
inline void type(server::DocumentForm &form, int row, const char *field, const QString &text)
{
    const QModelIndex index = cell(form, row, field);
    QVERIFY2(lineModel(form)->flags(index) & Qt::ItemIsEditable, field);
    grid(form)->setCurrentIndex(index);
    lineModel(form)->setData(index, text, Qt::EditRole);
    // A goods dialog a typed code opens comes once the grid has let go of the cell.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

inline QString lineText(server::DocumentForm &form, int row, const char *field)
{
    return lineModel(form)->data(cell(form, row, field), Qt::DisplayRole).toString();
}

inline void choose(server::DocumentForm &form, const char *editor, const QString &name)
{
    auto *combo = form.findChild<QComboBox *>(QLatin1String(editor));
    QVERIFY(combo);
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline void trigger(server::DocumentForm &form, const char *action)
{
    form.findChild<QAction *>(QLatin1String(action))->trigger();
}

inline void click(server::DocumentForm &form, const char *button)
{
    form.findChild<QPushButton *>(QLatin1String(button))->click();
}

}  // namespace tradetest
