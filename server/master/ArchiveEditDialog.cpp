#include "ArchiveEditDialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Tbmda.h"
#include "TreeForms.h"
#include "platform/Assert.h"
#include "platform/BoundEditors.h"
#include "platform/DecimalEdit.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

using platform::MessageBox;
using platform::NavigatorBar;

namespace master {

namespace {
const ArchiveEditKind &kindOf(const QString &className)
{
    const ArchiveEditKind *kind = findArchiveEditKind(className);
    SHOP_ASSERT(kind);
    return *kind;
}
}  // namespace

ArchiveEditDialog::ArchiveEditDialog(const QString &className, platform::Dataset *table, const QSqlDatabase &db,
                                     QWidget *parent)
    : QDialog(parent), m_kind(kindOf(className)), m_table(table), m_db(db)
{
    setObjectName(m_kind.formName());
    setWindowTitle(m_kind.caption);

    auto *layout = new QVBoxLayout(this);
    m_navigator = new NavigatorBar(this);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setVisibleButtons(NavigatorBar::First | NavigatorBar::Prior | NavigatorBar::Next | NavigatorBar::Last
                                   | NavigatorBar::Insert | NavigatorBar::Edit | NavigatorBar::Post
                                   | NavigatorBar::Cancel | NavigatorBar::Refresh);
    m_navigator->setCaption(NavigatorBar::First, QStringLiteral("首页&F"));
    m_navigator->setCaption(NavigatorBar::Prior, QStringLiteral("上页&P"));
    m_navigator->setCaption(NavigatorBar::Next, QStringLiteral("下页&N"));
    m_navigator->setCaption(NavigatorBar::Last, QStringLiteral("末页&L"));
    m_navigator->setCaption(NavigatorBar::Insert, QStringLiteral("增加&A"));
    m_navigator->setCaption(NavigatorBar::Edit, QStringLiteral("修改&E"));
    m_navigator->setCaption(NavigatorBar::Post, QStringLiteral("保存&S"));
    m_navigator->setCaption(NavigatorBar::Cancel, QStringLiteral("取消&C"));
    m_navigator->setCaption(NavigatorBar::Refresh, QStringLiteral("刷新&R"));
    if (m_kind.copyButton)
        m_copy = m_navigator->addButton(QStringLiteral("Button1"), QStringLiteral("复制&V"));
    m_exit = m_navigator->addButton(QStringLiteral("Button"), QStringLiteral("退出&X"));
    m_navigator->setHandler(NavigatorBar::Insert, [this] { wwDBNavigator1InsertClick(); });
    m_navigator->setHandler(NavigatorBar::Post, [this] { wwDBNavigator1PostClick(); });
    m_navigator->setDataset(m_table);

    // Typing into a field starts the edit (an insert into an empty table).
    m_table->setEditOnTyping(true);
    buildEditors();
    layout->addWidget(m_navigator);
    platform::installEnterNavigation(this);
    setFixedSize(sizeHint());

    if (m_copy)
        connect(m_copy, &QToolButton::clicked, this, &ArchiveEditDialog::wwDBNavigator1Button1Click);
    connect(m_exit, &QToolButton::clicked, this, &ArchiveEditDialog::wwDBNavigator1ButtonClick);
    connect(m_table, &platform::Dataset::currentChanged, this, &ArchiveEditDialog::updateOwnButtons);
    connect(m_table, &platform::Dataset::stateChanged, this, [this](platform::Dataset::State state) {
        updateOwnButtons();
        if (state == platform::Dataset::State::Insert && m_kind.focusCodeOnInsert)
            focusField(QStringLiteral("code"));
    });
    updateOwnButtons();
}

ArchiveEditDialog::~ArchiveEditDialog()
{
    if (!m_table)
        return;
    if (m_table->isEditing())
        m_table->cancel();
    m_table->setEditOnTyping(false);
}

void ArchiveEditDialog::buildEditors()
{
    auto *grid = new QGridLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(grid);
    int row = 0;
    int checkColumn = 0;
    const int checks = int(std::count_if(m_kind.fields.cbegin(), m_kind.fields.cend(),
                                         [](const EditField &f) { return f.kind == FieldKind::Check; }));
    for (const EditField &f : m_kind.fields) {
        QWidget *editor = nullptr;
        switch (f.kind) {
        case FieldKind::Text: {
            auto *e = new platform::DbTextEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            if (f.field == QLatin1String("code"))
                e->setEmptyIsNull(true);
            editor = e;
            break;
        }
        case FieldKind::Region:
        case FieldKind::Department:
        case FieldKind::Category: {
            auto *e = new platform::DbButtonEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            // Read-only text: the value comes from the picker, which may
            // also start the edit of a row being browsed.
            e->link().setWritable = [e](bool) { e->setReadOnly(true); };
            e->setReadOnly(true);
            connect(e, &platform::DbButtonEdit::buttonClicked, this, [this, field = f.field] { pick(field); });
            editor = e;
            break;
        }
        case FieldKind::Currency:
        case FieldKind::Calculator: {
            auto *e = f.kind == FieldKind::Calculator ? new platform::DbCalcEdit(this)
                                                      : new platform::DbDecimalEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            editor = e;
            break;
        }
        case FieldKind::Date: {
            auto *e = new platform::DbDateEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            editor = e;
            break;
        }
        case FieldKind::PickList: {
            auto *e = new platform::DbPickList(this);
            e->setItems(f.items);
            e->setEmptyIsNull(true);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            editor = e;
            break;
        }
        case FieldKind::Check: {
            auto *e = new platform::DbCheckBox(f.label, this);
            e->bind(m_table, f.field);
            editor = e;
            break;
        }
        }
        editor->setObjectName(f.editor);
        m_editors.insert(f.field, editor);
        if (f.kind == FieldKind::Check) {
            // The flags share one row below the other editors.
            grid->addWidget(editor, 100, 1 + checkColumn++);
            continue;
        }
        auto *label = new QLabel(f.label, this);
        label->setBuddy(editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1, 1, qMax(1, checks));
        ++row;
    }
}

void ArchiveEditDialog::updateOwnButtons()
{
    const bool browsing = m_table->isActive() && !m_table->isEditing();
    if (m_copy)
        m_copy->setEnabled(browsing);
    // A generated code is typed only into a new row; a refused save leaves it open.
    if (m_kind.code == CodeRule::Generated)
        if (auto *code = qobject_cast<QLineEdit *>(m_editors.value(QStringLiteral("code"))))
            code->setReadOnly(m_table->state() != platform::Dataset::State::Insert);
}

void ArchiveEditDialog::showValues()
{
    // Values written by the dialog itself (a code, a copy, a pick) show at once,
    // so that no editor stores its old text over them.
    for (QWidget *w : std::as_const(m_editors)) {
        if (auto *e = qobject_cast<platform::DbTextEdit *>(w))
            e->link().refresh();
        else if (auto *e = qobject_cast<platform::DbDecimalEdit *>(w))
            e->link().refresh();
        else if (auto *e = qobject_cast<platform::DbDateEdit *>(w))
            e->link().refresh();
        else if (auto *e = qobject_cast<platform::DbPickList *>(w))
            e->link().refresh();
        else if (auto *e = qobject_cast<platform::DbCheckBox *>(w))
            e->link().refresh();
    }
    updateOwnButtons();
}

void ArchiveEditDialog::focusField(const QString &field)
{
    if (QWidget *w = m_editors.value(field))
        w->setFocus();
}

void ArchiveEditDialog::wwDBNavigator1InsertClick()
{
    if (!m_table->insert() && m_table->lastError().isValid())
        MessageBox::databaseError(this, m_table->lastError());
    updateOwnButtons();
}

std::optional<QString> ArchiveEditDialog::NewCode(const QSqlDatabase &db, const QString &table, int base, qint64 limit,
                                                  QSqlError *error, bool *exhausted)
{
    const QString name = platform::sql::quoteIdentifier(table.toLower());
    if (exhausted)
        *exhausted = false;
    for (qint64 step = 0;; ++step) {
        // Counted afresh for every candidate: others may add rows meanwhile.
        platform::sql::Query count(db, QStringLiteral("SELECT count(*) FROM %1").arg(name));
        if (!count.exec() || !count.next()) {
            if (error)
                *error = count.error();
            return std::nullopt;
        }
        const qint64 candidate = count.value(0).toLongLong() + base + step;
        if (limit > 0 && candidate > limit) {
            if (exhausted)
                *exhausted = true;
            return std::nullopt;
        }
        const QString code = QString::number(candidate);
        platform::sql::Query used(db, QStringLiteral("SELECT count(*) FROM %1 WHERE code = :code").arg(name));
        used.bind(QStringLiteral("code"), code);
        if (!used.exec() || !used.next()) {
            if (error)
                *error = used.error();
            return std::nullopt;
        }
        if (used.value(0).toLongLong() == 0)
            return code;
    }
}

bool ArchiveEditDialog::assignCode()
{
    QSqlError error;
    bool exhausted = false;
    const std::optional<QString> code = NewCode(m_db, m_kind.table, m_kind.codeBase, m_kind.codeLimit, &error,
                                                &exhausted);
    if (!code) {
        if (exhausted)
            MessageBox::warning(this, QStringLiteral("自动编号已超过%1,请输入代号.").arg(m_kind.codeLimit));
        else
            MessageBox::databaseError(this, error);
        focusField(QStringLiteral("code"));
        return false;
    }
    if (!m_table->isEditing())
        m_table->edit();
    m_table->setValue(QStringLiteral("code"), *code);
    showValues();
    return true;
}

void ArchiveEditDialog::wwDBNavigator1PostClick()
{
    if (!platform::commitEditors(this))
        return;
    for (const RequiredField &r : m_kind.required)
        if (m_table->text(r.field).trimmed().isEmpty()) {
            MessageBox::warning(this, r.message);
            focusField(r.field);
            return;
        }
    const bool codeEmpty = m_table->text(QStringLiteral("code")).trimmed().isEmpty();
    if (codeEmpty && m_kind.code == CodeRule::Generated && !assignCode())
        return;
    if (!m_table->isEditing() && !m_table->edit()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    // A blank code is no code: the key refuses it.
    if (m_table->text(QStringLiteral("code")).trimmed().isEmpty())
        m_table->setValue(QStringLiteral("code"), QVariant(QMetaType::fromType<QString>()));
    if (!m_table->post()) {
        const platform::sql::ErrorKind kind = platform::sql::classify(m_table->lastError());
        if (kind == platform::sql::ErrorKind::Duplicate || kind == platform::sql::ErrorKind::NotNull)
            MessageBox::warning(this, m_kind.duplicateMessage);
        else
            MessageBox::databaseError(this, m_table->lastError());
        focusField(QStringLiteral("code"));
    }
    updateOwnButtons();
}

void ArchiveEditDialog::wwDBNavigator1Button1Click()
{
    if (!m_table->isActive() || m_table->isEditing())
        return;
    QVariantMap values;
    if (!m_table->isEmpty())
        for (const QString &field : staffCopyFields())
            values.insert(field, m_table->value(field));
    if (!m_table->insert()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_table->setValue(it.key(), it.value());
    showValues();
    focusField(QStringLiteral("code"));
}

void ArchiveEditDialog::wwDBNavigator1ButtonClick()
{
    if (m_table->isEditing())
        m_table->cancel();
    close();
}

void ArchiveEditDialog::pick(const QString &field)
{
    const EditField *f = nullptr;
    for (const EditField &e : m_kind.fields)
        if (e.field == field)
            f = &e;
    if (!f)
        return;
    std::optional<QString> chosen;
    const QString current = m_table->text(field);
    if (f->kind == FieldKind::Department)
        chosen = Txzbm::choose(m_db, current, this);
    else
        chosen = TreePicker::choose(f->kind == FieldKind::Region ? QStringLiteral("Txzdq") : QStringLiteral("Txzlb"),
                                    m_db, current, this);
    // What was typed so far is kept before the picked value shows.
    if (!chosen || !platform::commitEditors(this))
        return;
    if (!m_table->isEditing() && !m_table->edit()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    m_table->setValue(field, *chosen);
    showValues();
}

void ArchiveEditDialog::done(int result)
{
    // A change not saved is dropped when the editor closes.
    if (m_table->isEditing())
        m_table->cancel();
    QDialog::done(result);
}

}  // namespace master
