/*
 * Maintains the departments and the company record, and offers a department picker. Tbmda shows
 * the names in a grid that takes no typing; its buttons ask for a name through Teditbm::ask and
 * then append, edit or remove the table's current row, with both ways of saving ending in
 * storeName. Txzbm reads the same names through a query of its own and returns the one under the
 * cursor. Tqyda binds its editors straight to the table row and checks the company code before
 * posting. Both dialogs run through master::runModal.
 */
#include "Tbmda.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Modal.h"
#include "platform/BoundEditors.h"
#include "platform/MessageBox.h"
#include "platform/NavigatorBar.h"
#include "server/common/AppContext.h"

using platform::MessageBox;

namespace {
QPushButton *pushButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

// --- Tbmda

Tbmda::Tbmda(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("bmda"));
    setWindowTitle(QStringLiteral("部门档案"));
    // Closing destroys the window together with its child table and grid, so a pointer to any of
    // them must not be used after BitBtn2Click().
    setAttribute(Qt::WA_DeleteOnClose);

    m_table = new platform::Dataset(context.db(), QStringLiteral("bmda"), this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    // The grid only displays: editing and appending in place are off, so each new or changed name
    // goes through storeName and its duplicate message.
    m_grid->setColumns({platform::GridColumn("bmname", "部门名称", 200).readOnlyColumn()});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QVBoxLayout;
    m_add = pushButton(this, "BitBtn4", "增加&A");
    m_remove = pushButton(this, "BitBtn3", "删除&D");
    m_change = pushButton(this, "BitBtn1", "修改&E");
    QPushButton *exit = pushButton(this, "BitBtn2", "退出&X");
    for (QPushButton *b : {m_add, m_remove, m_change, exit})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    setFixedSize(340, 320);

    connect(m_add, &QPushButton::clicked, this, &Tbmda::BitBtn4Click);
    connect(m_change, &QPushButton::clicked, this, &Tbmda::BitBtn1Click);
    connect(m_remove, &QPushButton::clicked, this, &Tbmda::BitBtn3Click);
    connect(exit, &QPushButton::clicked, this, &Tbmda::BitBtn2Click);
    connect(m_table, &platform::Dataset::currentChanged, this, &Tbmda::ADOTable1AfterScroll);
    // Listening to both signals lets the buttons follow a write as well as a move of the cursor.
    connect(m_table, &platform::Dataset::rowsWritten, this, &Tbmda::ADOTable1AfterScroll);

    m_grid->setDataset(m_table);
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    // Also needed when the open failed: the table is then inactive, and 修改 and 删除 start out
    // disabled.
    ADOTable1AfterScroll();
}

// Only 修改 and 删除 depend on there being a row; 增加 stays enabled so that the first department can be
// entered into an empty list.
void Tbmda::ADOTable1AfterScroll()
{
    const bool rows = m_table->isActive() && !m_table->isEmpty();
    m_change->setEnabled(rows);
    m_remove->setEnabled(rows);
}

// Expects a successful append() or edit() just before. When the post is refused, the message is
// shown first, while lastError() still belongs to the post, and cancel() then gives up the pending
// row. The user starts again from the button, unlike in Tqyda::postClick, where the row stays in
// editing.
void Tbmda::storeName(const QString &name)
{
    m_table->setValue(QStringLiteral("bmname"), name);
    if (!m_table->post()) {
        if (platform::sql::classify(m_table->lastError()) == platform::sql::ErrorKind::Duplicate)
            MessageBox::warning(this, QStringLiteral("部门名称有重复,不能保存."));
        else
            MessageBox::databaseError(this, m_table->lastError());
        m_table->cancel();
    }
    ADOTable1AfterScroll();
}

void Tbmda::BitBtn4Click()
{
    // The name is asked for before append(), so cancelling the dialog leaves the table untouched
    // and no pending row behind.
    const std::optional<QString> name = Teditbm::ask({}, this);
    if (!name)
        return;
    if (!m_table->append()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    storeName(*name);
}

void Tbmda::BitBtn1Click()
{
    // The button is disabled on an empty table, but this slot is public and can be called without
    // it.
    if (m_table->isEmpty())
        return;
    const std::optional<QString> name = Teditbm::ask(m_table->text(QStringLiteral("bmname")), this);
    if (!name)
        return;
    // Stored by the old name: the staff who name it follow (update rule).
    if (!m_table->edit()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    storeName(*name);
}

void Tbmda::BitBtn3Click()
{
    if (m_table->isEmpty())
        return;
    if (!MessageBox::question(this,
                              QStringLiteral("真的要删除部门档案吗?  名称:") + m_table->text(QStringLiteral("bmname"))))
        return;
    // Staff naming the department make the database refuse: the archives' in-use message.
    if (!m_table->remove()) {
        if (platform::sql::classify(m_table->lastError()) == platform::sql::ErrorKind::InUse)
            MessageBox::warning(this, QStringLiteral("某些档案正在使用中,不能删除."));
        else
            MessageBox::databaseError(this, m_table->lastError());
    }
    // Removing the last department must disable 修改 and 删除; after a refused removal the call
    // changes nothing.
    ADOTable1AfterScroll();
}

void Tbmda::BitBtn2Click() { close(); }

// --- Teditbm

Teditbm::Teditbm(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("editbm"));
    setWindowTitle(QStringLiteral("请输入部门名称"));
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("dxEdit1"));
    // The limit counts typed blanks, while name() trims afterwards: pasting 3 blanks and 50
    // letters keeps 50 characters, of which 47 letters remain.
    m_edit->setMaxLength(50);
    auto *ok = pushButton(this, "BitBtn1", "确定");
    auto *cancel = pushButton(this, "BitBtn2", "取消");
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    setFixedSize(300, 100);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString Teditbm::name() const { return m_edit->text().trimmed(); }

void Teditbm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_edit->setFocus();
    // With the old name selected, typing replaces it at once.
    m_edit->selectAll();
}

// A blank name given with OK looks to the caller just like a cancel, so 修改 with the text cleared
// keeps the old name. The result is a copy, since the dialog ends with this function.
std::optional<QString> Teditbm::ask(const QString &name, QWidget *parent)
{
    Teditbm dialog(name, parent);
    if (master::runModal(dialog) != QDialog::Accepted || dialog.name().isEmpty())
        return std::nullopt;
    return dialog.name();
}

// --- Txzbm

Txzbm::Txzbm(const QSqlDatabase &db, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xzbm"));
    setWindowTitle(QStringLiteral("选择部门"));
    // The order by name decides which match locate() finds first.
    m_table = platform::Dataset::query(db, QStringLiteral("SELECT bmname FROM bmda ORDER BY bmname"), {}, this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    m_grid->setColumns({platform::GridColumn("bmname", "部门名称", 200).readOnlyColumn()});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    m_grid->setEnterChoosesRow(true);
    m_grid->setDataset(m_table);
    auto *ok = pushButton(this, "BitBtn1", "确定");
    auto *cancel = pushButton(this, "BitBtn2", "取消");
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    setFixedSize(300, 360);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row counts as OK; choose() then reads the row under the cursor.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
}

// Compares from the top without regard to case: with Admin, Sales and Sample, "sa" stops at row 1,
// Sales. Without a match the cursor stays where it was.
void Txzbm::locate(const QString &text)
{
    const int field = m_table->fieldIndex(QStringLiteral("bmname"));
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->valueAt(row, field).toString().startsWith(text, Qt::CaseInsensitive)) {
            m_table->moveTo(row);
            return;
        }
}

// The cursor is placed before the dialog opens, so OK without moving returns the first name
// beginning with `current`, which can be longer than `current` itself. If nothing matched, OK
// returns whichever row the cursor is on.
std::optional<QString> Txzbm::choose(const QSqlDatabase &db, const QString &current, QWidget *parent)
{
    Txzbm picker(db, parent);
    picker.locate(current);
    if (master::runModal(picker) != QDialog::Accepted || picker.table()->isEmpty())
        return std::nullopt;
    return picker.table()->text(QStringLiteral("bmname"));
}

// --- Tqyda

Tqyda::Tqyda(AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qyda"));
    setWindowTitle(QStringLiteral("企业档案"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_table = new platform::Dataset(context.db(), QStringLiteral("qyda"), this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_table->setEditOnTyping(true);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("企业档案"), this);
    header->setObjectName(QStringLiteral("Label1"));
    QFont f = header->font();
    f.setPointSize(16);
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header, 0, Qt::AlignHCenter);

    struct Row
    {
        const char *field;
        const char *label;
    };
    // The order matters: editors are named by position, from dxDBEdit1 for code to dxDBEdit7 for
    // bz, and postClick() looks up dxDBEdit1 to focus the code.
    static const Row rows[] = {{"code", "企业代号："}, {"name", "企业名称："}, {"dz", "地    址："},
                               {"dh", "联系电话："},   {"cz", "传    真："},   {"lxr", "联 系 人："},
                               {"bz", "备    注："}};
    auto *grid = new QGridLayout;
    int n = 0;
    for (const Row &r : rows) {
        auto *edit = new platform::DbTextEdit(this);
        edit->setObjectName(QStringLiteral("dxDBEdit%1").arg(n + 1));
        edit->bind(m_table, QString::fromLatin1(r.field));
        edit->setLabel(QString::fromUtf8(r.label));
        auto *label = new QLabel(QString::fromUtf8(r.label), this);
        label->setBuddy(edit);
        grid->addWidget(label, n, 0);
        grid->addWidget(edit, n, 1);
        ++n;
    }
    layout->addLayout(grid);

    m_navigator = new platform::NavigatorBar(this);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setVisibleButtons(platform::NavigatorBar::Post | platform::NavigatorBar::Cancel);
    m_navigator->setCaption(platform::NavigatorBar::Post, QStringLiteral("保存&S"));
    m_navigator->setCaption(platform::NavigatorBar::Cancel, QStringLiteral("取消&C"));
    // Saving from the navigator goes through postClick(), which adds the check for an empty code.
    m_navigator->setHandler(platform::NavigatorBar::Post, [this] { postClick(); });
    QToolButton *exit = m_navigator->addButton(QStringLiteral("Button"), QStringLiteral("退出&X"));
    m_navigator->setDataset(m_table);
    layout->addWidget(m_navigator);
    platform::installEnterNavigation(this);
    connect(exit, &QToolButton::clicked, this, &QWidget::close);

    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    // At least 420 wide, with the height the layout asks for: a hint of 380 x 300 becomes 420 x
    // 300, while one of 500 x 300 is kept.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void Tqyda::postClick()
{
    // The editors hand over their text first, because the checks below read the row and not the
    // editors. If they refuse, or no edit is under way, nothing is posted.
    if (!platform::commitEditors(this) || !m_table->isEditing())
        return;
    // The code is the company's key: an empty one is refused, the row stays in editing.
    if (m_table->text(QStringLiteral("code")).trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入企业代号."));
        if (auto *code = findChild<QWidget *>(QStringLiteral("dxDBEdit1")))
            code->setFocus();
        return;
    }
    // Refused (a second company): the row stays for correction or 取消.
    if (!m_table->post())
        MessageBox::databaseError(this, m_table->lastError());
}

// Closing drops an unfinished edit without asking; only 保存 writes the row.
void Tqyda::closeEvent(QCloseEvent *event)
{
    if (m_table->isEditing())
        m_table->cancel();
    QWidget::closeEvent(event);
}
