/*
 * Merges one goods item into another from a window with two tabs, one for the merge and one for
 * its log. Enter in a code field looks the code up in spda and shows the goods name beside it; the
 * button refuses to go on while either name is empty, so the names record that both codes were
 * confirmed. A click runs the checks, asks the question and hands the merge to the database
 * function hbspda in one statement. Clearing the codes after a success also clears the names, so
 * the next merge needs both codes looked up again.
 */
#include "Thbspda.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using platform::GridColumn;
using platform::MessageBox;

Thbspda::Thbspda(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("hbspda"));
    setWindowTitle(QStringLiteral("合并商品档案"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages);

    auto *merge = new QWidget(m_pages);
    merge->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(merge);
    auto *text = new QLabel(QStringLiteral("此功能将商品资料档案中重复的商品合并成一个，只保留后者。"), merge);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0, 1, 3);
    // The name fields are read-only because checkCodes trusts them: a name typed by hand would
    // pass for a look-up that did not take place.
    auto edit = [merge](const char *name, bool readOnly) {
        auto *e = new QLineEdit(merge);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        return e;
    };
    m_code1 = edit("Edit1", false);
    m_name1 = edit("Edit3", true);
    m_code2 = edit("Edit2", false);
    m_name2 = edit("Edit4", true);
    grid->addWidget(new QLabel(QStringLiteral("将商品"), merge), 1, 0);
    grid->addWidget(m_code1, 1, 1);
    grid->addWidget(m_name1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("合并到"), merge), 2, 0);
    grid->addWidget(m_code2, 2, 1);
    grid->addWidget(m_name2, 2, 2);
    m_ok = new QPushButton(QStringLiteral("确定"), merge);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(m_ok, 3, 2, Qt::AlignRight);
    m_pages->addTab(merge, QStringLiteral("合并"));

    auto *history = new QWidget(m_pages);
    history->setObjectName(QStringLiteral("TabSheet2"));
    auto *historyLayout = new QVBoxLayout(history);
    // The window owns the log, not the tab, and PageControl1Change opens it again later through
    // m_log.
    m_log = new platform::Dataset(context.db(), QStringLiteral("sphb"), this);
    m_log->setObjectName(QStringLiteral("ADOTable1"));
    m_log->setSort(QStringLiteral("id"));
    m_grid = new platform::DataGrid(history);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    m_grid->setColumns({GridColumn("code1", "原商品编码", 100).readOnlyColumn(),
                        GridColumn("code2", "合并后商品编码", 110).readOnlyColumn(),
                        GridColumn("czy", "操作员", 70).readOnlyColumn(),
                        GridColumn("rq", "日期", 140).withFormat("yyyy-MM-dd hh:mm:ss").readOnlyColumn()});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    m_grid->setDataset(m_log);
    // A failure here is reported but does not stop the window: the merge does not read the log,
    // and a change of tab tries to open it again.
    if (!m_log->open())
        MessageBox::databaseError(this, m_log->lastError());
    m_grid->setLayoutPath(QStringLiteral("\\Software\\server\\ghskccx"));
    historyLayout->addWidget(m_grid);
    m_pages->addTab(history, QStringLiteral("查询"));

    resize(520, 300);
    setFixedSize(size());

    connect(m_code1, &QLineEdit::returnPressed, this, &Thbspda::Edit1KeyDown);
    connect(m_code2, &QLineEdit::returnPressed, this, &Thbspda::Edit2KeyDown);
    // A changed code must be confirmed with Enter again.
    connect(m_code1, &QLineEdit::textChanged, m_name1, &QLineEdit::clear);
    connect(m_code2, &QLineEdit::textChanged, m_name2, &QLineEdit::clear);
    connect(m_ok, &QPushButton::clicked, this, &Thbspda::BitBtn1Click);
    // Connected last: adding the first tab already changes the current page, at a time when m_log
    // is not yet set.
    connect(m_pages, &QTabWidget::currentChanged, this, &Thbspda::PageControl1Change);
}

// True when goods with a non-empty name are found. After a miss or a database error the name field
// is empty, which is what checkCodes tests later.
bool Thbspda::lookUp(QLineEdit *code, QLineEdit *name)
{
    // The code as the keys compare it: case and trailing blanks aside.
    platform::sql::Query q(m_context.db(),
                           QStringLiteral("SELECT name FROM spda WHERE code = CAST(rtrim(:code, ' ') AS citext)"));
    // Bound as typed; the statement itself drops trailing blanks, so "A01  " is looked up as
    // "A01".
    q.bind(QStringLiteral("code"), code->text());
    if (!q.exec()) {
        name->clear();
        MessageBox::databaseError(this, q.error());
        return false;
    }
    name->setText(q.next() ? q.value(0).toString() : QString());
    return !name->text().isEmpty();
}

void Thbspda::Edit1KeyDown()
{
    if (lookUp(m_code1, m_name1))
        m_code2->setFocus();
}

void Thbspda::Edit2KeyDown()
{
    if (lookUp(m_code2, m_name2))
        m_ok->setFocus();
}

void Thbspda::BitBtn1Click()
{
    // The question comes after the checks, so the user confirms only a merge that can be
    // attempted.
    if (!checkCodes())
        return;
    if (!MessageBox::question(this, QStringLiteral("合并后将不能恢复，是否继续？")))
        return;
    mergeGoods();
}

// Tests the names, not the codes. Since any change to a code clears its name, a name still
// standing belongs to the text now in the code field.
bool Thbspda::checkCodes()
{
    if (m_name1->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入商品编码。"));
        m_code1->setFocus();
        return false;
    }
    if (m_name2->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入商品编码。"));
        m_code2->setFocus();
        return false;
    }
    // No value means the comparison failed and its message was already shown, so the click ends
    // without a second one.
    const std::optional<bool> same = codesAreSame();
    if (!same)
        return false;
    if (*same) {
        MessageBox::warning(this, QStringLiteral("两个商品编码不能相同。"));
        m_code1->setFocus();
        return false;
    }
    return true;
}

// The database decides, because "A01" and "a01 " differ as strings here but are one code there.
// Merging such a pair would have hbspda delete the very goods it should keep.
std::optional<bool> Thbspda::codesAreSame()
{
    // Compared as the database compares codes: case and trailing blanks aside.
    platform::sql::Query same(m_context.db(), QStringLiteral("SELECT CAST(rtrim(:a, ' ') AS citext) = "
                                                             "CAST(rtrim(:b, ' ') AS citext)"));
    same.bind(QStringLiteral("a"), m_code1->text());
    same.bind(QStringLiteral("b"), m_code2->text());
    if (!same.exec() || !same.next()) {
        MessageBox::databaseError(this, same.error());
        return std::nullopt;
    }
    return same.value(0).toBool();
}

void Thbspda::mergeGoods()
{
    platform::sql::Query q(m_context.db(), QStringLiteral("SELECT hbspda(:code1, :code2, :czy)"));
    q.bind(QStringLiteral("code1"), m_code1->text());
    q.bind(QStringLiteral("code2"), m_code2->text());
    q.bind(QStringLiteral("czy"), m_context.operatorCode());
    // Success is judged by the statement running without an error; the value the function returns
    // is not read.
    if (!q.exec()) {
        // The codes stay for another try.
        MessageBox::databaseError(this, q.error());
        return;
    }
    // Each clear raises textChanged, which empties the name beside it as well.
    m_code1->clear();
    m_code2->clear();
    MessageBox::information(this, QStringLiteral("商品资料档案合并成功。"));
}

void Thbspda::PageControl1Change()
{
    // Runs on a switch to either tab; closing first makes open read the log again, with the merges
    // made since.
    m_log->close();
    if (!m_log->open())
        MessageBox::databaseError(this, m_log->lastError());
}
