#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/DataGrid.h"
#include "platform/GridPrintExport.h"
#include "server/common/SubtreeFilter.h"

class AppContext;
class QLineEdit;
class QPushButton;
class QTreeView;
class ParentKeyTreeModel;

namespace platform {
class Dataset;
}

namespace master {

// A text filter of an archive query: its editor and the column it tests.
struct QueryFilter
{
    QString editor;         // "Edit1"
    QString label;          // "商品编码："
    QString column;         // "code"
    bool code = false;      // typed codes are trimmed
    bool anywhere = false;  // matched anywhere ("%" + text + "%")
};

struct ArchiveQueryKind
{
    QString className;  // "Tcxspda"
    QString caption;
    QString source;  // table or view read
    QString printTitle;
    QString layoutPath;
    QList<QueryFilter> filters;
    std::optional<SubtreeFilter::Tree> tree;  // none: no tree
    QString treeColumn;                       // "lb", "dq"
    QList<platform::GridColumn> columns;
    bool goods = false;  // 修改, Excel and 打印标签

    QString formName() const { return className.mid(1).toLower(); }
};
const QList<ArchiveQueryKind> &archiveQueryKinds();

}  // namespace master

// A read-only archive query: text filters (LIKE patterns as typed, an empty
// editor no condition), for goods, customers and suppliers a category or
// region chosen in a tree with its whole subtree, a result grid and its
// print-out. The goods query also exports, opens the found goods in the goods
// editor and sends the found goods to the price-tag list.
class ArchiveQueryForm : public QWidget
{
    Q_OBJECT
public:
    ArchiveQueryForm(const QString &className, AppContext &context, QWidget *parent = nullptr);

    const master::ArchiveQueryKind &kind() const { return m_kind; }
    platform::DataGrid *grid() const { return m_grid; }
    platform::Dataset *result() const { return m_result; }
    QLineEdit *filter(const QString &editor) const { return m_filters.value(editor); }
    QTreeView *tree() const { return m_tree; }
    // Chooses the tree node with this key (as a click on it does).
    void chooseNode(int key);
    platform::GridPrintOptions printOptions() const;

    void Button1Click();  // 查询
    void Button2Click();  // 打印
    void Button3Click();  // 修改
    void Button4Click();  // Excel
    void Button5Click();  // 打印标签

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void dxDBTreeList1Click(const QModelIndex &index);
    // The conditions of the filled-in filters and the chosen tree node, their values into `values`.
    QStringList filterConditions(QVariantMap *values) const;
    // The query of the kind's columns under those conditions.
    QString queryStatement(QVariantMap *values) const;
    // Opens the query in the grid's sort order and shows it; the grid keeps its former result on a failure.
    void showResult(const QString &statement, const QVariantMap &values);

    AppContext &m_context;
    master::ArchiveQueryKind m_kind;
    QHash<QString, QLineEdit *> m_filters;
    QTreeView *m_tree = nullptr;
    ParentKeyTreeModel *m_treeModel = nullptr;
    std::optional<int> m_node;
    platform::DataGrid *m_grid;
    QPointer<platform::Dataset> m_result;
};
