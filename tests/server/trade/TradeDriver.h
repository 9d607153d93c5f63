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
void onModal(std::function<void(T *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (T *dialog = qobject_cast<T *>(w)) {
            act(dialog);
            return;
        }
        if (w)
            w->close();
        QFAIL("the expected dialog did not open");
    });
}

inline QModelIndex cell(server::DocumentForm &form, int row, const char *field)
{
    const auto &columns = form.documentKind().lineColumns;
    for (int c = 0; c < columns.size(); ++c)
        if (QLatin1String(columns.at(c).field) == QLatin1String(field))
            return form.lineModel()->index(row, c);
    return {};
}

inline QTableView *grid(server::DocumentForm &form)
{
    return form.findChild<QTableView *>(QStringLiteral("DBGridEh1"));
}

// Types `text` into a cell as the grid's editor would hand it over.
inline void type(server::DocumentForm &form, int row, const char *field, const QString &text)
{
    const QModelIndex index = cell(form, row, field);
    QVERIFY2(form.lineModel()->flags(index) & Qt::ItemIsEditable, field);
    grid(form)->setCurrentIndex(index);
    form.lineModel()->setData(index, text, Qt::EditRole);
}

inline QString lineText(server::DocumentForm &form, int row, const char *field)
{
    return form.lineModel()->data(cell(form, row, field), Qt::DisplayRole).toString();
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
