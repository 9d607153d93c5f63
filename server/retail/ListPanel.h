#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/DataGrid.h"
#include "platform/NavigatorBar.h"

namespace platform {
class Dataset;
}

namespace retail {

// One button of a panel's navigator with its caption ("增加&A").
struct PanelButton
{
    platform::NavigatorBar::Button button;
    QString caption;
};

// A column whose cells choose from fixed texts ("是", "否").
struct PanelPickList
{
    QString field;
    QStringList items;
};

// What a table panel shows and allows: the table, its columns (hidden ones for
// keys the operator never sees), the row order, pick lists, the navigator's
// buttons, and the message for a delete refused because other rows refer to
// the row (empty: the default error box). Excluded fields (a password hash)
// are never read and new rows leave them to the table's default.
struct PanelKind
{
    QString table;
    QList<platform::GridColumn> columns;
    QString sortField;
    QList<PanelPickList> pickLists;
    QList<PanelButton> buttons;
    QString inUseMessage;
    QStringList excludedFields = {};
};

// A table in a grid with its navigator: the rows of one table edited in place,
// stored one row at a time. Failures of the database go to the default error
// box and leave the row in edit.
class ListPanel : public QWidget
{
    Q_OBJECT

public:
    ListPanel(const QSqlDatabase &db, const PanelKind &kind, QWidget *parent = nullptr);

    // Opens the table; false after the default error box.
    bool open();

    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }
    platform::NavigatorBar *navigator() const { return m_navigator; }

private:
    bool onNavigator(platform::NavigatorBar::Button button);
    void deleteCurrent();
    void installPickLists();

    PanelKind m_kind;
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
    platform::NavigatorBar *m_navigator;
};

}  // namespace retail
