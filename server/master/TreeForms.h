#pragma once

#include <QDialog>
#include <QTreeView>
#include <QWidget>
#include <optional>

#include "server/common/ParentKeyTreeModel.h"

class AppContext;
class QPushButton;

namespace master {

// A tree window's or picker's row: the table, its fields and its texts.
struct TreeKind
{
    QString className;  // "Tlbda"
    QString caption;
    ParentKeyTreeModel::Table table;
    QString printTitle;
    QString question;       // "是否要删除类别："
    QString hasChildren;    // the refusal to delete a node with nodes below it
    const char *addSame;    // objectName of 增加同类
    const char *addChild;   // of 增加子类
    const char *remove;     // of 删除
    bool protectKeyOne;     // the category with key 1 cannot be deleted
    QString pickerClass;    // "Txzlb"
    QString pickerCaption;  // "选择类别"

    QString formName() const { return className.mid(1).toLower(); }
};
const QList<TreeKind> &treeKinds();
const TreeKind *findTreeKind(const QString &className);  // by window or picker class

// The tree view of the tree windows: a dropped node takes the target as its
// parent (the window decides), and an open name editor can be stored.
class TreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    // Stores what the open name editor holds and closes it.
    void commitOpenEditor();
    bool isEditing() const { return state() == EditingState; }

signals:
    void nodeDropped(const QModelIndex &node, const QModelIndex &target);
    void editorClosed();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace master

// The category or region tree window: names edited in place, nodes added on
// the same level or below, moved by drag and drop, deleted one at a time.
// New keys are the greatest key plus one, given by the database as the node
// is stored; a new node left without a name is dropped.
class TreeArchiveForm : public QWidget
{
    Q_OBJECT
public:
    TreeArchiveForm(const QString &className, AppContext &context, QWidget *parent = nullptr);

    const master::TreeKind &kind() const { return m_kind; }
    ParentKeyTreeModel *model() const { return m_model; }
    master::TreeView *tree() const { return m_tree; }

    void addSameClick();   // 增加同类
    void addChildClick();  // 增加子类
    void N2Click();        // 删除
    void BitBtn4Click();   // 打印
    void BitBtn5Click();   // 退出
    // Moves a node under a target node; refused (false) onto itself or below it.
    bool moveNode(const QModelIndex &node, const QModelIndex &target);
    // Reads the tree again, expanded, with the focus on `key` when it is given.
    void reload(const QVariant &key = {});

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addNode(const QVariant &parentKey);
    void nameChanged(QStandardItem *item);
    // A new node stored under its name with the next key (an empty name drops it).
    void storeNewNode(QStandardItem *item, const QString &name);
    // A node's new name stored (an empty name puts the stored one back).
    void renameNode(QStandardItem *item, const QString &name);
    // The tree read again after the editor has closed, the node `key` chosen.
    void reloadLater(const QVariant &key);
    // Whether the node has no children; a message when it has (or they cannot be counted).
    bool checkNoChildren(int key);
    // Deletes the node; a message when it is in use or cannot be deleted.
    bool deleteNode(int key);
    void reopenEditor(QStandardItem *item);

    AppContext &m_context;
    master::TreeKind m_kind;
    ParentKeyTreeModel *m_model;
    master::TreeView *m_tree;
    QVariant m_rememberedParent;
    bool m_writing = false;
};

// The modal pickers of one category or region (Txzlb, Txzdq).
class TreePicker : public QDialog
{
    Q_OBJECT
public:
    TreePicker(const QString &className, const QSqlDatabase &db, QWidget *parent = nullptr);
    ParentKeyTreeModel *model() const { return m_model; }
    QTreeView *tree() const { return m_tree; }
    // Puts the focus on the first node whose name begins with `text`.
    void locate(const QString &text);
    QString chosenName() const;

    // Shows the picker on `current`; the chosen name, or nullopt when cancelled.
    static std::optional<QString> choose(const QString &className, const QSqlDatabase &db, const QString &current,
                                         QWidget *parent);

private:
    ParentKeyTreeModel *m_model;
    QTreeView *m_tree;
};
