/*
 * Edits a tree of names kept in a table whose rows point at their parents, and offers the same
 * tree as a modal picker. A TreeKind entry supplies the table, fields, texts and button names, so
 * one window class and one picker class serve both categories and regions. A typed name reaches
 * the model first; its itemChanged signal then leads to an insert or an update, and after a
 * success the tree is read again from the database. Those later reads are queued, because the view
 * is still closing its editor or handling the drop when the signal arrives. m_writing marks
 * changes the window makes to the model itself, which must not be stored as typed names.
 */
#include "TreeForms.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "Modal.h"
#include "platform/Assert.h"
#include "platform/GridPrintExport.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using platform::MessageBox;
using platform::sql::quoteIdentifier;

namespace master {

// Entries are filled by position, so their order must follow the members of TreeKind. The three
// button names stand for same level, child and delete, in that order: BitBtn3 adds a child in the
// categories but deletes in the regions.
const QList<TreeKind> &treeKinds()
{
    static const QList<TreeKind> kinds = {
        {"Tlbda",
         "类别档案维护",
         {"lbda", "lbid", "lbname", "sjlbid", "类别名称"},
         "类别档案表",
         "是否要删除类别：",
         "此类别下还有子类别,不能删除.",
         "BitBtn1",
         "BitBtn3",
         "BitBtn2",
         true,
         "Txzlb",
         "选择类别"},
        {"Tdqda",
         "地区档案维护",
         {"dqda", "dqid", "dqname", "sjdqid", "地区名称"},
         "地区档案表",
         "是否要删除地区：",
         "此地区下还有下级地区,不能删除.",
         "BitBtn1",
         "BitBtn2",
         "BitBtn3",
         false,
         "Txzdq",
         "选择地区"},
    };
    return kinds;
}

// Accepts a window class or a picker class in any case: "tlbda" and "Txzlb" both give the first
// entry. The pointer leads into the static list, so the caller must not delete it; an unknown name
// gives nullptr.
const TreeKind *findTreeKind(const QString &className)
{
    for (const TreeKind &k : treeKinds())
        if (k.className.compare(className, Qt::CaseInsensitive) == 0
            || k.pickerClass.compare(className, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

TreeView::TreeView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("dxDBTreeList1"));
    setHeaderHidden(false);
}

// The base class commits and closes the editor of the index that loses the focus. Passing the
// current index as the previous one sets this off without moving the focus. The commit can run
// nameChanged, and with it a database statement, before this returns.
void TreeView::commitOpenEditor()
{
    if (state() == QAbstractItemView::EditingState)
        QTreeView::currentChanged(QModelIndex(), currentIndex());
}

// Emitted for cancelled edits too, and after the base class has finished. By then Tab may have
// opened the editor of the next name, so a listener has to ask isEditing rather than assume that
// none is open.
void TreeView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    emit editorClosed();
}

// The dragged node is the current one, and the target is whatever node lies under the pointer; a
// drop between two rows is not treated differently from a drop on one. A drop on empty space
// changes nothing.
void TreeView::dropEvent(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    const QModelIndex node = currentIndex();
    // The window moves the node itself; the model is read again after.
    event->setDropAction(Qt::IgnoreAction);
    // With the ignore action set, the drag does not end as a move, and the view does not remove
    // the dragged row. A move the window refuses therefore leaves the tree as it was.
    event->accept();
    if (node.isValid() && target.isValid())
        emit nodeDropped(node, target);
}

// Enter goes to the base class when an editor is already open, when editing by key is switched off
// or when no node has the focus.
void TreeView::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the name for editing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && (editTriggers() & QAbstractItemView::EditKeyPressed) && currentIndex().isValid()) {
        edit(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}

}  // namespace master

namespace {
// The name must belong to an entry of treeKinds, as the pointer is dereferenced right after the
// assertion. The constructors below rely on it before they build anything.
const master::TreeKind &treeKindOf(const QString &className)
{
    const master::TreeKind *kind = master::findTreeKind(className);
    SHOP_ASSERT(kind);
    return *kind;
}

QPushButton *treeButton(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}
}  // namespace

TreeArchiveForm::TreeArchiveForm(const QString &className, AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_kind(treeKindOf(className))
{
    setObjectName(m_kind.formName());
    setWindowTitle(m_kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 520);

    m_model = new ParentKeyTreeModel(m_kind.table, this);
    m_tree = new master::TreeView(this);
    m_tree->setModel(m_model);
    // EditKeyPressed also switches on the handling of Enter in TreeView::keyPressEvent.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    auto *buttons = new QVBoxLayout;
    QPushButton *same = treeButton(this, buttons, m_kind.addSame, "增加同类&A");
    QPushButton *child = treeButton(this, buttons, m_kind.addChild, "增加子类&C");
    QPushButton *remove = treeButton(this, buttons, m_kind.remove, "删除&D");
    QPushButton *print = treeButton(this, buttons, "BitBtn4", "打印&P");
    QPushButton *exit = treeButton(this, buttons, "BitBtn5", "退出&X");
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(same, &QPushButton::clicked, this, &TreeArchiveForm::addSameClick);
    connect(child, &QPushButton::clicked, this, &TreeArchiveForm::addChildClick);
    connect(remove, &QPushButton::clicked, this, &TreeArchiveForm::N2Click);
    connect(print, &QPushButton::clicked, this, &TreeArchiveForm::BitBtn4Click);
    connect(exit, &QPushButton::clicked, this, &TreeArchiveForm::BitBtn5Click);
    connect(m_model, &QStandardItemModel::itemChanged, this, &TreeArchiveForm::nameChanged);
    connect(m_tree, &master::TreeView::nodeDropped, this, &TreeArchiveForm::moveNode);
    // A new node whose editor closes without a name is dropped.
    connect(m_tree, &master::TreeView::editorClosed, this, [this] {
        // Queued so that no row is removed while the view is still closing the editor. If addNode
        // closed one editor and opened another, isEditing is true by the time this runs, and the
        // new, still empty node is kept.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Searches the whole tree, not just the node whose editor closed; -1 asks for
                // every match instead of the first.
                const QModelIndexList fresh = m_model->match(m_model->index(0, 0), ParentKeyTreeModel::NewRole, true,
                                                             -1, Qt::MatchExactly | Qt::MatchRecursive);
                for (const QModelIndex &i : fresh)
                    if (!m_tree->isEditing() && i.data().toString().trimmed().isEmpty())
                        m_model->removeRow(i.row(), i.parent());
            },
            Qt::QueuedConnection);
    });
    reload();
}

void TreeArchiveForm::reload(const QVariant &key)
{
    // Loading may raise itemChanged for the items it fills in; without the flag nameChanged would
    // write them back to the database.
    m_writing = true;
    QSqlError error;
    if (!m_model->load(m_context.db(), &error))
        MessageBox::databaseError(this, error);
    m_writing = false;
    m_tree->expandAll();
    // Without a key the first node gets the focus. A key that is not found gives an invalid index,
    // and the focus is not set here.
    const QModelIndex focus = key.isValid() ? m_model->indexOfKey(key.toInt()) : m_model->index(0, 0);
    if (focus.isValid())
        m_tree->setCurrentIndex(focus);
}

// With no focus, or with the focus on a node not yet stored, the new node becomes a root.
// Otherwise it gets the parent of the focused node: beside node 7 under 3 it goes under 3, while
// beside root 1 it goes under 1.
void TreeArchiveForm::addSameClick()
{
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || !ParentKeyTreeModel::hasKey(current)) {
        addNode({});
        return;
    }
    // On the focused node's level; beside the root means under it.
    const QVariant parent = ParentKeyTreeModel::parentKeyOf(current);
    addNode(parent.isValid() ? parent : QVariant(ParentKeyTreeModel::keyOf(current)));
}

void TreeArchiveForm::addChildClick()
{
    // A node not yet stored has no key for a child to point at, so nothing is added below it.
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || !ParentKeyTreeModel::hasKey(current))
        return;
    m_rememberedParent = ParentKeyTreeModel::keyOf(current);
    addNode(m_rememberedParent);
}

// Adds an empty row and opens its editor; nothing is in the database until a name is committed and
// nameChanged passes the node to storeNewNode. An invalid parent key, or one not found in the
// tree, puts the row at the top level.
void TreeArchiveForm::addNode(const QVariant &parentKey)
{
    // Goes first, so that a name still being typed in another node is stored before the focus
    // moves away.
    m_tree->commitOpenEditor();
    QStandardItem *parentItem = m_model->invisibleRootItem();
    if (parentKey.isValid())
        if (const QModelIndex p = m_model->indexOfKey(parentKey.toInt()); p.isValid())
            parentItem = m_model->itemFromIndex(p);
    auto *item = new QStandardItem;
    // Both roles are set before the item joins the model, when it cannot raise itemChanged yet.
    // NewRole later selects the insert, and ParentRole supplies the parent stored with it.
    item->setData(parentKey, ParentKeyTreeModel::ParentRole);
    item->setData(true, ParentKeyTreeModel::NewRole);
    m_writing = true;
    parentItem->appendRow(item);
    m_writing = false;
    // For a row at the top level the parent index is invalid, and expand ignores it.
    m_tree->expand(parentItem->index());
    m_tree->setCurrentIndex(item->index());
    m_tree->edit(item->index());
}

// Every change of an item arrives here, whether typed or made by the window, and m_writing tells
// the two apart. The name is trimmed before it is used, so " Tea " is stored as "Tea" and a name
// of blanks counts as empty.
void TreeArchiveForm::nameChanged(QStandardItem *item)
{
    if (m_writing)
        return;
    const QString name = item->text().trimmed();
    if (item->data(ParentKeyTreeModel::NewRole).toBool())
        storeNewNode(item, name);
    else
        renameNode(item, name);
}

// One statement finds the key and stores the row: with keys 1, 2 and 7 the new node gets 8, and in
// an empty table max gives NULL, so coalesce makes it 0 + 1 = 1. RETURNING hands the key back, so
// that the reload can focus the node.
void TreeArchiveForm::storeNewNode(QStandardItem *item, const QString &name)
{
    if (name.isEmpty())
        return;  // dropped when its editor closes
    const auto &t = m_kind.table;
    // The key is the greatest key plus one, taken as the row is stored.
    platform::sql::Query insert(
        m_context.db(), QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT coalesce(max(%2), 0) + 1, :name, :parent "
                                       "FROM %1 RETURNING %2")
                            .arg(quoteIdentifier(t.table), quoteIdentifier(t.keyField), quoteIdentifier(t.nameField),
                                 quoteIdentifier(t.parentField)));
    insert.bind(QStringLiteral("name"), name);
    const QVariant parent = item->data(ParentKeyTreeModel::ParentRole);
    // A root has no parent key; a null of type int is bound for it, which stores NULL in the
    // parent field.
    insert.bind(QStringLiteral("parent"), parent.isValid() ? parent : QVariant(QMetaType::fromType<int>()));
    if (!insert.exec() || !insert.next()) {
        MessageBox::databaseError(this, insert.error());
        // The item keeps its NewRole, so the corrected name comes back here as an insert and not
        // as an update.
        reopenEditor(item);
        return;
    }
    reloadLater(insert.value(0));
}

void TreeArchiveForm::renameNode(QStandardItem *item, const QString &name)
{
    const auto &t = m_kind.table;
    const QVariant key = item->data(ParentKeyTreeModel::KeyRole);
    if (name.isEmpty()) {
        reload(key);  // a name cannot be emptied
        return;
    }
    // The new name reaches the goods, customers and suppliers (update rule).
    platform::sql::Query update(
        m_context.db(), QStringLiteral("UPDATE %1 SET %2 = :name WHERE %3 = :key")
                            .arg(quoteIdentifier(t.table), quoteIdentifier(t.nameField), quoteIdentifier(t.keyField)));
    update.bind(QStringLiteral("name"), name).bind(QStringLiteral("key"), key);
    // The model already shows the typed name at this point. After a failure the editor opens again
    // on that text instead of going back to the stored name.
    if (!update.exec()) {
        MessageBox::databaseError(this, update.error());
        reopenEditor(item);
        return;
    }
    reloadLater(key);
}

// The callers run inside the commit of an editor, where a reload would replace the item being
// edited. The key is copied into the call, since the item may be gone when it runs.
void TreeArchiveForm::reloadLater(const QVariant &key)
{
    QMetaObject::invokeMethod(
        this, [this, key] { reload(key); }, Qt::QueuedConnection);
}

void TreeArchiveForm::reopenEditor(QStandardItem *item)
{
    // The editor is closing as the name is stored; the node opens again after.
    const QPersistentModelIndex index = item->index();
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            // The index is persistent because the model can change before this runs; if the node
            // has gone, the index is invalid and no editor opens.
            if (index.isValid()) {
                m_tree->setCurrentIndex(index);
                m_tree->edit(index);
            }
        },
        Qt::QueuedConnection);
}

// Refusals come in order: no stored node, a root or protected key, then existing children. Only a
// node that passes them leads to the question, and only a yes to the delete.
void TreeArchiveForm::N2Click()
{
    // Stores a name still being typed before the focused node is examined.
    m_tree->commitOpenEditor();
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || !ParentKeyTreeModel::hasKey(current))
        return;
    const int key = ParentKeyTreeModel::keyOf(current);
    // Roots (and in the categories the node with key 1) stay.
    if (!ParentKeyTreeModel::parentKeyOf(current).isValid() || (m_kind.protectKeyOne && key == 1))
        return;
    if (!checkNoChildren(key))
        return;
    const QString name = ParentKeyTreeModel::nameOf(current);
    if (!MessageBox::question(this, m_kind.question + name + QStringLiteral(" ?")))
        return;
    // deleteNode touches the database and not the model, so the node can still be asked for its
    // parent, which gets the focus after the reload.
    if (deleteNode(key))
        reload(ParentKeyTreeModel::parentKeyOf(current));
}

// Counts in the database and not in the loaded tree, so children added elsewhere since the last
// load are found too. A failed count also returns false, which stops the deletion.
bool TreeArchiveForm::checkNoChildren(int key)
{
    const auto &t = m_kind.table;
    // A node with children stays (deleting it would leave them without a parent),
    // and is refused before the question.
    platform::sql::Query children(m_context.db(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :key")
                                                      .arg(quoteIdentifier(t.table), quoteIdentifier(t.parentField)));
    children.bind(QStringLiteral("key"), key);
    if (!children.exec() || !children.next()) {
        MessageBox::databaseError(this, children.error());
        return false;
    }
    if (children.value(0).toInt() > 0) {
        MessageBox::warning(this, m_kind.hasChildren);
        return false;
    }
    return true;
}

bool TreeArchiveForm::deleteNode(int key)
{
    const auto &t = m_kind.table;
    platform::sql::Query remove(
        m_context.db(),
        QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(quoteIdentifier(t.table), quoteIdentifier(t.keyField)));
    remove.bind(QStringLiteral("key"), key);
    if (!remove.exec()) {
        // A node that other records still use gets its own message, as the user can act on that;
        // other errors are shown as the database gives them.
        if (remove.errorKind() == platform::sql::ErrorKind::InUse)
            MessageBox::warning(this, QStringLiteral("某些档案正在使用中,不能删除."));
        else
            MessageBox::databaseError(this, remove.error());
        return false;
    }
    return true;
}

// Writes the target's key as the node's parent. Both need a stored key, so a move cannot turn a
// node into a root. The walk goes from the target up to its root: with C under B under A, dropping
// A on C visits C, B, then A, and is refused.
bool TreeArchiveForm::moveNode(const QModelIndex &node, const QModelIndex &target)
{
    if (!ParentKeyTreeModel::hasKey(node) || !ParentKeyTreeModel::hasKey(target))
        return false;
    // Onto itself or below itself would make a loop.
    for (QModelIndex i = target; i.isValid(); i = i.parent())
        if (i == node)
            return false;
    const auto &t = m_kind.table;
    const int key = ParentKeyTreeModel::keyOf(node);
    platform::sql::Query update(m_context.db(), QStringLiteral("UPDATE %1 SET %2 = :parent WHERE %3 = :key")
                                                    .arg(quoteIdentifier(t.table), quoteIdentifier(t.parentField),
                                                         quoteIdentifier(t.keyField)));
    update.bind(QStringLiteral("parent"), ParentKeyTreeModel::keyOf(target)).bind(QStringLiteral("key"), key);
    if (!update.exec()) {
        MessageBox::databaseError(this, update.error());
        return false;
    }
    // nodeDropped is emitted from inside dropEvent, so the model is read again only after the drop
    // has been handled. The key is kept, as the index does not outlive the reload.
    QMetaObject::invokeMethod(
        this, [this, key] { reload(key); }, Qt::QueuedConnection);
    return true;
}

void TreeArchiveForm::BitBtn4Click()
{
    platform::GridPrintOptions options;
    options.title = m_kind.printTitle;
    platform::GridPrintExport::preview(m_tree, options, this);
}

void TreeArchiveForm::BitBtn5Click() { close(); }

void TreeArchiveForm::closeEvent(QCloseEvent *event)
{
    // A name being typed is stored; nothing else is pending.
    m_tree->commitOpenEditor();
    QWidget::closeEvent(event);
}

// --- pickers

TreePicker::TreePicker(const QString &className, const QSqlDatabase &db, QWidget *parent) : QDialog(parent)
{
    // Callers may pass the window's class as well as the picker's; both lead to the same entry.
    const master::TreeKind &kind = treeKindOf(className);
    // The picker's class without its first letter, in lower case: "Txzlb" becomes "xzlb".
    setObjectName(kind.pickerClass.mid(1).toLower());
    setWindowTitle(kind.pickerCaption);
    m_model = new ParentKeyTreeModel(kind.table, this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dxDBTreeList1"));
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("选择&S"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消&X"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a node, as by a double click, chooses it just as the button does.
    connect(m_tree, &QTreeView::activated, this, &QDialog::accept);
    resize(320, 420);
    QSqlError error;
    if (!m_model->load(db, &error))
        MessageBox::databaseError(this, error);
    m_tree->expandAll();
}

// Falls back to the first node when nothing matches, so the dialog opens with a choice in place
// unless the tree is empty.
void TreePicker::locate(const QString &text)
{
    const QModelIndex i = m_model->locate(text);
    m_tree->setCurrentIndex(i.isValid() ? i : m_model->index(0, 0));
}

QString TreePicker::chosenName() const { return ParentKeyTreeModel::nameOf(m_tree->currentIndex()); }

std::optional<QString> TreePicker::choose(const QString &className, const QSqlDatabase &db, const QString &current,
                                          QWidget *parent)
{
    TreePicker picker(className, db, parent);
    picker.locate(current);
    // Accepting with no node focused, as in an empty tree, counts as a cancel, so the caller has a
    // single case to handle.
    if (master::runModal(picker) != QDialog::Accepted || !picker.m_tree->currentIndex().isValid())
        return std::nullopt;
    return picker.chosenName();
}
