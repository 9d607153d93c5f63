/*
 * Edits three independent till settings, each in its own group box: the sales permission with its
 * pass code, the footer lines of the receipt, and the warehouse the till sells from. The
 * permission and the warehouse follow the same cycle: load from the database, let the user change,
 * save, then load again, so the window shows what was stored. Cancelling is simply another load.
 * The footer is left to a ListPanel, which this window only configures and opens.
 */
#include "Tpossz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/PasswordHash.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"
#include "server/retail/ListPanel.h"

using namespace Qt::Literals::StringLiterals;
using platform::GridColumn;
using platform::MessageBox;
using platform::NavigatorBar;
namespace sql = platform::sql;

namespace {

// The bar must already have a layout, as newBar() gives it; buttons appear in the order of the
// calls.
QToolButton *barButton(QWidget *bar, const QString &name, const QString &caption)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->layout()->addWidget(b);
    return b;
}

QWidget *newBar(QWidget *parent, const QString &name)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(name);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return bar;
}

// Writes the one row of a settings table: an update, or an insert when the table is empty.
bool writeOneRow(const QSqlDatabase &db, const QString &update, const QString &insert, const QVariantMap &values,
                 QSqlError *error)
{
    // The update and the insert that may follow share one transaction, and each failure returns
    // before the commit with *error filled in.
    sql::Transaction transaction(db);
    sql::Query q(db, update);
    // One set of values serves both statements: a value is bound only where the statement contains
    // its placeholder.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (update.contains(u':' + it.key()))
            q.bind(it.key(), it.value());
    if (!q.exec()) {
        *error = q.error();
        return false;
    }
    // The update is expected to have no WHERE clause, so zero affected rows means an empty table.
    // With a row in posck the count is 1 and the insert is skipped; with none it is 0 and the row
    // is added.
    if (q.numRowsAffected() == 0) {
        sql::Query add(db, insert);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (insert.contains(u':' + it.key()))
                add.bind(it.key(), it.value());
        if (!add.exec()) {
            *error = add.error();
            return false;
        }
    }
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

}  // namespace

Tpossz::Tpossz(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"possz"_s);
    setWindowTitle(u"POS收银设置"_s);
    // Makes this a window of its own even when it has a parent; a plain QWidget would be drawn
    // inside the parent.
    setWindowFlags(Qt::Window);

    // 销售权限密码
    auto *GroupBox1 = new QGroupBox(u"销售权限密码"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    DBEdit1 = new QLineEdit(GroupBox1);
    DBEdit1->setObjectName(u"DBEdit1"_s);
    platform::maskPassword(DBEdit1);
    DBEdit1->setMaxLength(MaxPassCodeLength);
    DBCheckBox1 = new QCheckBox(u"前台销售是否可改价"_s, GroupBox1);
    DBCheckBox1->setObjectName(u"DBCheckBox1"_s);
    QWidget *permBar = newBar(GroupBox1, u"wwDBNavigator1"_s);
    m_permEdit = barButton(permBar, u"Edit"_s, u"修改&E"_s);
    m_permPost = barButton(permBar, u"Post"_s, u"保存&S"_s);
    m_permCancel = barButton(permBar, u"Cancel"_s, u"取消&C"_s);
    // newBar() creates a QHBoxLayout, which makes this cast valid; layout() returns the base
    // class, which has no addStretch(). The stretch comes after the buttons to keep them at the
    // left.
    static_cast<QHBoxLayout *>(permBar->layout())->addStretch();
    auto *permLayout = new QVBoxLayout(GroupBox1);
    permLayout->addWidget(permBar);
    auto *passRow = new QHBoxLayout;
    passRow->addWidget(new QLabel(u"密码："_s, GroupBox1));
    passRow->addWidget(DBEdit1);
    permLayout->addLayout(passRow);
    permLayout->addWidget(DBCheckBox1);

    // 收银单结尾
    auto *GroupBox2 = new QGroupBox(u"收银单结尾"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    // The id column is part of the rows but hidden from the user, who sees only the text.
    retail::PanelKind footer{u"posprntx"_s,
                             {GridColumn(u"text"_s, u"文字"_s, 280), GridColumn(u"id"_s, u"id"_s).hidden()},
                             u"id"_s,
                             {},
                             {{NavigatorBar::Insert, u"增加&A"_s},
                              {NavigatorBar::Delete, u"删除"_s},
                              {NavigatorBar::Edit, u"修改&E"_s},
                              {NavigatorBar::Post, u"保存&W"_s},
                              {NavigatorBar::Cancel, u"取消&C"_s}},
                             {}};
    m_footer = new retail::ListPanel(context.db(), footer, GroupBox2);
    m_footer->navigator()->setObjectName(u"wwDBNavigator2"_s);
    m_footer->grid()->setObjectName(u"DBGrid1"_s);
    auto *footerLayout = new QVBoxLayout(GroupBox2);
    footerLayout->addWidget(m_footer);

    // POS出货仓库
    auto *GroupBox3 = new QGroupBox(u"POS出货仓库"_s, this);
    GroupBox3->setObjectName(u"GroupBox3"_s);
    DBLookupComboBox1 = new QComboBox(GroupBox3);
    DBLookupComboBox1->setObjectName(u"DBLookupComboBox1"_s);
    QWidget *whBar = newBar(GroupBox3, u"wwDBNavigator3"_s);
    m_whPost = barButton(whBar, u"Post"_s, u"保存&S"_s);
    m_whCancel = barButton(whBar, u"Cancel"_s, u"取消&C"_s);
    static_cast<QHBoxLayout *>(whBar->layout())->addStretch();
    auto *whLayout = new QVBoxLayout(GroupBox3);
    whLayout->addWidget(whBar);
    whLayout->addWidget(DBLookupComboBox1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    layout->addWidget(GroupBox3);
    resize(420, 480);

    connect(m_permEdit, &QToolButton::clicked, this, &Tpossz::PermissionEditClick);
    connect(m_permPost, &QToolButton::clicked, this, &Tpossz::PermissionPostClick);
    connect(m_permCancel, &QToolButton::clicked, this, &Tpossz::PermissionCancelClick);
    connect(m_whPost, &QToolButton::clicked, this, &Tpossz::WarehousePostClick);
    connect(m_whCancel, &QToolButton::clicked, this, &Tpossz::WarehouseCancelClick);
    // The signal also fires while loadWarehouses() clears and fills the box, hence the flag.
    // Comparing with the stored code, rather than noting that something changed, turns the buttons
    // off again when the user goes back to the stored warehouse.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loadingWarehouse)
            setWarehouseChanged(DBLookupComboBox1->currentData().toString() != m_storedWarehouse);
    });

    // Comes last because the loaders use the widgets and the footer panel created above.
    FormCreate();
}

void Tpossz::FormCreate()
{
    // The results are not checked: a loader that fails shows its own error and the other parts are
    // still loaded.
    loadPermission();
    m_footer->open();
    loadWarehouses();
}

bool Tpossz::loadPermission()
{
    // Locking and clearing come before the query, so a failed load also leaves the fields closed
    // to editing. The pass code editor stays empty afterwards, since the stored code is not read
    // back.
    setPermissionEditing(false);
    DBEdit1->clear();
    sql::Query q(m_context.db(), u"SELECT gj FROM qx001 LIMIT 1"_s);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    // Without a row the box is unchecked. The text must be exactly "True", the spelling
    // savePermission() writes.
    DBCheckBox1->setChecked(q.next() && q.text(u"gj"_s) == u"True"_s);
    return true;
}

// Edit is available only outside editing, Post and Cancel only during it, so the buttons always
// match the state of the fields.
void Tpossz::setPermissionEditing(bool editing)
{
    DBEdit1->setReadOnly(!editing);
    DBCheckBox1->setEnabled(editing);
    m_permEdit->setEnabled(!editing);
    m_permPost->setEnabled(editing);
    m_permCancel->setEnabled(editing);
}

void Tpossz::PermissionEditClick() { setPermissionEditing(true); }

void Tpossz::PermissionPostClick()
{
    // After a failed save nothing is reloaded: the window stays in editing with the user's input
    // kept.
    if (savePermission())
        loadPermission();
}

void Tpossz::PermissionCancelClick() { loadPermission(); }

bool Tpossz::savePermission()
{
    const QString gj = DBCheckBox1->isChecked() ? u"True"_s : u"False"_s;
    // An empty editor keeps the stored pass code; a typed one replaces its hash
    // (written by the set: the login may not touch the hash column).
    const QVariant passw = DBEdit1->text().isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                     : QVariant(PasswordHash::make(DBEdit1->text()));
    QSqlError error;
    // With an empty editor :passw is a null string, which reaches the database as NULL and not as
    // the hash of an empty text.
    if (!sql::exec(m_context.db(), u"SELECT set_till_permission(:passw, :gj)"_s, {{u"passw"_s, passw}, {u"gj"_s, gj}},
                   &error)) {
        MessageBox::databaseError(this, error);
        return false;
    }
    return true;
}

bool Tpossz::loadWarehouses()
{
    // Set before clear(), which already changes the current index, and reset on both ways out;
    // left on, it would make the window ignore the user's choices.
    m_loadingWarehouse = true;
    DBLookupComboBox1->clear();
    sql::Query list(m_context.db(), u"SELECT code, name FROM ckda ORDER BY code"_s);
    sql::Query current(m_context.db(), u"SELECT code FROM posck LIMIT 1"_s);
    if (!list.exec() || !current.exec()) {
        m_loadingWarehouse = false;
        // When the first query fails the second is not run and has no error, so the first one's
        // error is preferred if it has one.
        MessageBox::databaseError(this, list.error().isValid() ? list.error() : current.error());
        return false;
    }
    while (list.next())
        DBLookupComboBox1->addItem(list.text(u"name"_s), list.text(u"code"_s));
    m_storedWarehouse = current.next() ? current.text(u"code"_s) : QString();
    // Adding the first item to an empty box selects it, so "no warehouse" has to be set explicitly
    // as -1. With codes 01 and 02 listed and 02 stored, findData() gives index 1; a stored code
    // that is no longer listed gives -1 too. MatchFixedString ignores case.
    DBLookupComboBox1->setCurrentIndex(
        m_storedWarehouse.isEmpty()
            ? -1
            : DBLookupComboBox1->findData(m_storedWarehouse, Qt::UserRole, Qt::MatchFixedString));
    m_loadingWarehouse = false;
    // Set directly because the handler was held off during the load.
    setWarehouseChanged(false);
    return true;
}

void Tpossz::setWarehouseChanged(bool changed)
{
    m_whPost->setEnabled(changed);
    m_whCancel->setEnabled(changed);
}

void Tpossz::WarehousePostClick()
{
    if (saveWarehouse())
        loadWarehouses();
}

void Tpossz::WarehouseCancelClick() { loadWarehouses(); }

bool Tpossz::saveWarehouse()
{
    const QString code = DBLookupComboBox1->currentData().toString();
    // With no warehouse selected the data is empty; nothing is written and no message appears.
    if (code.isEmpty())
        return false;
    QSqlError error;
    // posck holds a single row, so the update needs no key; the insert serves the first time a
    // warehouse is chosen.
    if (!writeOneRow(m_context.db(), u"UPDATE posck SET code = :code"_s, u"INSERT INTO posck (code) VALUES (:code)"_s,
                     {{u"code"_s, code}}, &error)) {
        MessageBox::databaseError(this, error);
        return false;
    }
    return true;
}
