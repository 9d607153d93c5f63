/*
 * Builds a record editor from an archive's description and drives it through the navigator. The
 * dataset belongs to the caller, so an insert, edit or post made here acts on the caller's own
 * rows. What the user types reaches the dataset through the editors' field links; what the dialog
 * works out itself (a code, a copy, a picked name) goes straight into the dataset, and the editors
 * are then refreshed. Saving runs in a fixed order: commit the editors, check the required fields,
 * check the barcode, settle the code, post. Closing drops an edit that was not saved.
 */
#include "ArchiveEditDialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Modal.h"
#include "Tbmda.h"
#include "TreeForms.h"
#include "Tzhspda.h"
#include "platform/Assert.h"
#include "platform/BoundEditors.h"
#include "platform/DecimalEdit.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/PinyinInitials.h"

using platform::MessageBox;
using platform::NavigatorBar;

namespace master {

namespace {

using platform::FieldLink;

// Tries the bound editor types one after another and returns the link of the first that matches.
// Any other widget gives null, so callers test the result before use.
FieldLink *linkOf(QWidget *w)
{
    if (auto *e = qobject_cast<platform::DbTextEdit *>(w))
        return &e->link();
    if (auto *e = qobject_cast<platform::DbDecimalEdit *>(w))
        return &e->link();
    if (auto *e = qobject_cast<platform::DbDateEdit *>(w))
        return &e->link();
    if (auto *e = qobject_cast<platform::DbPickList *>(w))
        return &e->link();
    if (auto *e = qobject_cast<platform::DbCheckBox *>(w))
        return &e->link();
    return nullptr;
}

// Runs in the constructor's initialiser list, so the description is there before any other member
// function reads it. An unknown class name is a mistake in the calling code, hence an assert and
// no error path.
const ArchiveEditKind &kindOf(const QString &className)
{
    const ArchiveEditKind *kind = findArchiveEditKind(className);
    SHOP_ASSERT(kind);
    return *kind;
}

// The number of rows of `table` (a quoted name); none after a database error.
std::optional<qint64> rowCount(const QSqlDatabase &db, const QString &table, QSqlError *error)
{
    platform::sql::Query count(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    // count(*) without grouping gives exactly one row, so a missing row is treated as a failure
    // like a refused statement.
    if (!count.exec() || !count.next()) {
        if (error)
            *error = count.error();
        return std::nullopt;
    }
    return count.value(0).toLongLong();
}

// Whether a row of `table` (a quoted name) has the code; none after a database error.
std::optional<bool> codeUsed(const QSqlDatabase &db, const QString &table, const QString &code, QSqlError *error)
{
    // Only the code can be bound; a table name cannot be a bound value, so it has to arrive
    // already quoted.
    platform::sql::Query used(db, QStringLiteral("SELECT count(*) FROM %1 WHERE code = :code").arg(table));
    used.bind(QStringLiteral("code"), code);
    if (!used.exec() || !used.next()) {
        if (error)
            *error = used.error();
        return std::nullopt;
    }
    return used.value(0).toLongLong() != 0;
}
}  // namespace

// m_kind is a copy of the shared description, while m_table stays the caller's object and is never
// deleted here.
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
    // m_copy stays null for a kind without the button, so every later use tests it first.
    if (m_kind.copyButton)
        m_copy = m_navigator->addButton(QStringLiteral("Button1"), m_kind.copyCaption);
    m_exit = m_navigator->addButton(QStringLiteral("Button"), QStringLiteral("退出&X"));
    if (m_copy && m_kind.codeOnInsert) {
        // Goods: 复制 stands before 增加.
        auto *box = static_cast<QBoxLayout *>(m_navigator->layout());
        // Taken out before indexOf() is asked, so the index already fits the layout the button
        // goes back into. removeWidget() leaves the button's parent alone; only its place changes.
        box->removeWidget(m_copy);
        box->insertWidget(box->indexOf(m_navigator->button(NavigatorBar::Insert)), m_copy);
    }
    // Only these two buttons get handlers of the dialog's own: a new row may need defaults and a
    // code, and a save needs its checks before the post.
    m_navigator->setHandler(NavigatorBar::Insert, [this] { wwDBNavigator1InsertClick(); });
    m_navigator->setHandler(NavigatorBar::Post, [this] { wwDBNavigator1PostClick(); });
    m_navigator->setDataset(m_table);

    // Typing into a field starts the edit (an insert into an empty table).
    m_table->setEditOnTyping(true);
    // buildEditors() appends its grid to the dialog's layout, so it must run before the navigator
    // is added for the fields to stand above the buttons.
    buildEditors();
    layout->addWidget(m_navigator);
    if (m_kind.combinedGoods) {
        m_combined = new QToolButton(this);
        m_combined->setObjectName(QStringLiteral("SpeedButton1"));
        m_combined->setText(QStringLiteral("组合货品…"));
        m_combined->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_combined, 0, Qt::AlignLeft);
        connect(m_combined, &QToolButton::clicked, this, &ArchiveEditDialog::SpeedButton1Click);
    }
    platform::installEnterNavigation(this);
    // The size is taken while the opening stock editor still counts as visible. updateOwnButtons()
    // may hide it further down, and the window then still has room for it when a row is added.
    setFixedSize(sizeHint());

    if (m_copy)
        connect(m_copy, &QToolButton::clicked, this, &ArchiveEditDialog::wwDBNavigator1Button1Click);
    connect(m_exit, &QToolButton::clicked, this, &ArchiveEditDialog::wwDBNavigator1ButtonClick);
    connect(m_table, &platform::Dataset::currentChanged, this, &ArchiveEditDialog::updateOwnButtons);
    // Listening to the state, and not only to the insert button, also catches an insert that
    // typing started.
    connect(m_table, &platform::Dataset::stateChanged, this, [this](platform::Dataset::State state) {
        updateOwnButtons();
        if (state == platform::Dataset::State::Insert && m_kind.focusCodeOnInsert)
            focusField(QStringLiteral("code"));
    });
    // No signal has told the dialog about the dataset's present state yet, so the first setting is
    // made by hand.
    updateOwnButtons();
}

// The dataset may be gone before the dialog, in which case the QPointer is null and there is
// nothing to undo. Otherwise it lives on in the caller's list, so the open edit and the typing
// mode set by the constructor are both taken back.
ArchiveEditDialog::~ArchiveEditDialog()
{
    if (!m_table)
        return;
    if (m_table->isEditing())
        m_table->cancel();
    m_table->setEditOnTyping(false);
}

// Makes one editor for each described field, binds it to the dataset and files it under its field
// name, which is how the other methods find it. The order of the fields in the description is the
// order on screen.
void ArchiveEditDialog::buildEditors()
{
    auto *grid = new QGridLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(grid);
    int row = 0;
    int checkColumn = 0;
    // The number of flags decides how many grid columns an editor spans in the one-column layout
    // below.
    const int checks = int(std::count_if(m_kind.fields.cbegin(), m_kind.fields.cend(),
                                         [](const EditField &f) { return f.kind == FieldKind::Check; }));
    for (const EditField &f : m_kind.fields) {
        QWidget *editor = nullptr;
        switch (f.kind) {
        case FieldKind::Text: {
            auto *e = new platform::DbTextEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            // A cleared code becomes null and not an empty text, the same form prepareCode() gives
            // a blank one.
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
            // bind() ran before the hook above was put in place, so the read-only state is also
            // set directly.
            e->setReadOnly(true);
            connect(e, &platform::DbButtonEdit::buttonClicked, this, [this, field = f.field] { pick(field); });
            editor = e;
            break;
        }
        case FieldKind::CategoryText: {
            auto *e = new platform::DbButtonEdit(this);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            // The button sits on this field's editor but picks the category: the chosen name goes
            // into lb, and the text here can still be typed.
            connect(e, &platform::DbButtonEdit::buttonClicked, this, [this] { pick(QStringLiteral("lb")); });
            editor = e;
            break;
        }
        case FieldKind::Currency:
        case FieldKind::Calculator:
        case FieldKind::Whole: {
            auto *e = f.kind == FieldKind::Calculator ? new platform::DbCalcEdit(this)
                                                      : new platform::DbDecimalEdit(this);
            if (f.kind == FieldKind::Whole)
                e->setDecimals(0);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            editor = e;
            break;
        }
        case FieldKind::Lookup: {
            // The rows are read afresh each time the editor opens.
            auto *e = new platform::DbLookupEdit(this);
            e->setEmptyIsNull(true);
            e->bind(m_table, f.field);
            e->setLabel(f.label);
            e->setQuery(m_db, f.statement, {}, QStringLiteral("code"), QStringLiteral("name"), f.labels);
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
            // Without values the items are passed on as plain texts. With values each text is
            // paired by position with what it stands for, as 重计 with 1 and 数计 with 0.
            if (f.values.isEmpty()) {
                e->setItems(f.items);
            } else {
                QList<std::pair<QString, QVariant>> items;
                // QList::value() gives an empty variant past the end, so a values list shorter
                // than the items does not read out of range.
                for (int i = 0; i < f.items.size(); ++i)
                    items.append({f.items.at(i), f.values.value(i)});
                e->setItems(items);
            }
            e->setFreeText(f.freeText);
            e->setEmptyIsNull(f.emptyIsNull);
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
        // Changes made through an editor lead to userChanged(). The category is left out, which
        // costs nothing, as neither the pinyin nor the tax arithmetic depends on it.
        if (FieldLink *link = linkOf(editor); link && f.kind != FieldKind::Category)
            connect(link, &platform::FieldLink::stored, this, [this, field = f.field] { userChanged(field); });
        // A check box carries its own caption and needs no label. The continue also skips ++row,
        // so a flag in the middle of the description leaves no gap among the other editors.
        if (f.kind == FieldKind::Check) {
            // The flags share one row below the other editors.
            grid->addWidget(editor, 100, 1 + checkColumn++);
            continue;
        }
        auto *label = new QLabel(f.label, this);
        label->setBuddy(editor);
        m_labels.insert(f.field, label);
        // With two columns the sixth labelled field has row 5: column 5 % 2 = 1 and grid row 5 / 2
        // = 2, so its label stands in grid column 2 and its editor in grid column 3.
        if (m_kind.columns > 1) {
            // Editors fill the columns in turn, left to right.
            const int column = row % m_kind.columns;
            grid->addWidget(label, row / m_kind.columns, column * 2);
            grid->addWidget(editor, row / m_kind.columns, column * 2 + 1);
        } else {
            grid->addWidget(label, row, 0);
            // The editor spans all the flag columns, so with three flags it covers grid columns 1
            // to 3 and the flags line up beneath it. A span of 0 would be invalid, hence qMax()
            // for a kind without flags.
            grid->addWidget(editor, row, 1, 1, qMax(1, checks));
        }
        ++row;
    }
}

void ArchiveEditDialog::userChanged(const QString &field)
{
    if (m_kind.pinyin && field == QLatin1String("name"))
        keepPinyin();
    if (m_kind.taxArithmetic)
        taxChanged(field);
}

// Recomputes pybm from the whole name each time and cuts it to 50 characters. Without an open edit
// nothing is written. The goods editor has no field for pybm, so no editor needs a refresh.
void ArchiveEditDialog::keepPinyin()
{
    if (m_table->isEditing())
        m_table->setValue(QStringLiteral("pybm"), PinyinInitials(m_table->text(QStringLiteral("name"))).left(50));
}

// A change of the taxed price jhj or of the rate suilu recomputes the untaxed wsjj; a change of
// wsjj recomputes jhj. A new rate therefore keeps the taxed price and moves the untaxed one. Other
// fields, and a table not in edit, leave both alone.
void ArchiveEditDialog::taxChanged(const QString &field)
{
    const bool fromTaxed = field == QLatin1String("jhj") || field == QLatin1String("suilu");
    if ((!fromTaxed && field != QLatin1String("wsjj")) || !m_table->isEditing())
        return;
    const std::optional<Decimal> four = otherPrice(fromTaxed);
    if (!four)
        return;
    const QString to = fromTaxed ? QStringLiteral("wsjj") : QStringLiteral("jhj");
    // Rounded a second time, from four places to two: jhj 100 at a rate of 17 gives 85.4701,
    // stored as 85.47.
    m_table->setValue(to, four->rounded(2).toVariant());
    // Only the editor of the computed price is refreshed, so the one the user is working in is not
    // touched.
    if (auto *e = qobject_cast<platform::DbDecimalEdit *>(m_editors.value(to)))
        e->link().refresh();
}

std::optional<Decimal> ArchiveEditDialog::otherPrice(bool fromTaxed) const
{
    const Decimal rate = Decimal::fromVariant(m_table->value(QStringLiteral("suilu")));
    const Decimal factor = Decimal(100) + rate;
    if (factor.isZero())
        return std::nullopt;  // a rate of -100: nothing follows
    const QString from = fromTaxed ? QStringLiteral("jhj") : QStringLiteral("wsjj");
    // Multiplies before dividing and rounds once at the end. At a rate of 17 a jhj of 100 gives
    // 100 × 100 / 117 = 85.4701, and a wsjj of 100 gives 100 × 117 / 100 = 117.
    ExactProduct p(Decimal::fromVariant(m_table->value(from)));
    if (fromTaxed)
        p.times(Decimal(100)).dividedBy(factor);
    else
        p.times(factor).dividedBy(Decimal(100));
    return p.rounded(4);
}

// Brings the dialog's own controls into line with the state of the dataset. It runs on every
// change of row or state and again after the handlers, so it sets each control from scratch and
// writes nothing to the dataset.
void ArchiveEditDialog::updateOwnButtons()
{
    const bool browsing = m_table->isActive() && !m_table->isEditing();
    if (m_copy)
        m_copy->setEnabled(browsing);
    // A generated code is typed only into a new row; a refused save leaves it open.
    if (m_kind.code == CodeRule::Generated)
        if (auto *code = qobject_cast<QLineEdit *>(m_editors.value(QStringLiteral("code"))))
            code->setReadOnly(m_table->state() != platform::Dataset::State::Insert);
    // The opening stock is entered with a new row only.
    if (!m_kind.openingStockField.isEmpty()) {
        // Editor and label are found separately and must change together, or a stored row would
        // show a caption with nothing beside it.
        const bool adding = m_table->state() == platform::Dataset::State::Insert;
        if (QWidget *e = m_editors.value(m_kind.openingStockField))
            e->setVisible(adding);
        if (QLabel *l = m_labels.value(m_kind.openingStockField))
            l->setVisible(adding);
    }
}

void ArchiveEditDialog::showValues()
{
    // Values written by the dialog itself (a code, a copy, a pick) show at once,
    // so that no editor stores its old text over them.
    for (QWidget *w : std::as_const(m_editors))
        if (FieldLink *link = linkOf(w))
            link->refresh();
    updateOwnButtons();
}

// A field without an editor is passed over, so callers can name a field without checking that the
// archive has it.
void ArchiveEditDialog::focusField(const QString &field)
{
    if (QWidget *w = m_editors.value(field))
        w->setFocus();
}

void ArchiveEditDialog::wwDBNavigator1InsertClick()
{
    // insert() can return false without a valid error; then nothing is shown and only the buttons
    // are brought up to date.
    if (!m_table->insert()) {
        if (m_table->lastError().isValid())
            MessageBox::databaseError(this, m_table->lastError());
        updateOwnButtons();
        return;
    }
    // Kinds with codeOnInsert are numbered here. Other kinds with generated codes wait until the
    // save, where prepareCode() fills a code still blank.
    if (m_kind.codeOnInsert) {
        fillNewRow();
    } else {
        // The new row is typed from its code on; the focus leaves 增加, which is disabled now.
        focusField(QStringLiteral("code"));
    }
    updateOwnButtons();
}

void ArchiveEditDialog::fillNewRow()
{
    // The new row shows its code at once, and the defaults of a new goods item.
    for (auto it = m_kind.insertDefaults.cbegin(); it != m_kind.insertDefaults.cend(); ++it)
        m_table->setValue(it.key(), it.value());
    // When no code can be given the row stays open, and prepareCode() tries again at the save if
    // the code is still blank.
    assignCode();
    showValues();
    focusField(QStringLiteral("name"));
}

// With base 10000 and 12 rows the first candidate is 10012. If that is used, the rows are counted
// again and step 1 makes it 10013. The code is not reserved: should another user save it first,
// the post is refused and reportRefusedPost() leads back to the code field.
std::optional<QString> ArchiveEditDialog::NewCode(const QSqlDatabase &db, const QString &table, int base, qint64 limit,
                                                  QSqlError *error, bool *exhausted)
{
    // PostgreSQL keeps the case of a quoted name, so the name is lowered first: KHDA becomes the
    // quoted khda.
    const QString name = platform::sql::quoteIdentifier(table.toLower());
    if (exhausted)
        *exhausted = false;
    for (qint64 step = 0;; ++step) {
        // Counted afresh for every candidate: others may add rows meanwhile.
        const std::optional<qint64> count = rowCount(db, name, error);
        if (!count)
            return std::nullopt;
        const qint64 candidate = *count + base + step;
        // The limit itself can still be given out: with 99999, the candidate 99999 passes and
        // 100000 ends the search. The flag lets the caller tell this from a database error, as
        // both return nullopt.
        if (limit > 0 && candidate > limit) {
            if (exhausted)
                *exhausted = true;
            return std::nullopt;
        }
        const QString code = QString::number(candidate);
        const std::optional<bool> used = codeUsed(db, name, code, error);
        if (!used)
            return std::nullopt;
        if (!*used)
            return code;
    }
}

// Finds a code, puts it into the current row and shows it. On failure the user has already had the
// message and stands in the code field, so callers just stop.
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
    // At a save the row may still be only browsed, and a value needs an open edit.
    if (!m_table->isEditing())
        m_table->edit();
    m_table->setValue(QStringLiteral("code"), *code);
    showValues();
    return true;
}

// The order matters. The checks read the dataset, so text still in an editor has to be committed
// first. The code comes last, so a row turned back for a missing field or a repeated barcode is
// not given a number.
void ArchiveEditDialog::wwDBNavigator1PostClick()
{
    if (!platform::commitEditors(this) || !requiredFilled())
        return;
    if (!m_kind.uniqueBarcodeMessage.isEmpty() && barcodeTaken())
        return;
    if (!prepareCode())
        return;
    if (!m_table->post())
        reportRefusedPost();
    updateOwnButtons();
}

// Stops at the first blank field in the order of the description, so the user gets one message at
// a time. A text of spaces alone counts as blank.
bool ArchiveEditDialog::requiredFilled()
{
    for (const RequiredField &r : m_kind.required)
        if (m_table->text(r.field).trimmed().isEmpty()) {
            MessageBox::warning(this, r.message);
            focusField(r.field);
            return false;
        }
    return true;
}

bool ArchiveEditDialog::prepareCode()
{
    const bool codeEmpty = m_table->text(QStringLiteral("code")).trimmed().isEmpty();
    if (codeEmpty && m_kind.code == CodeRule::Generated && !assignCode())
        return false;
    // assignCode() may already have opened the edit; a row with a code that was only being browsed
    // gets it here.
    if (!m_table->isEditing() && !m_table->edit()) {
        MessageBox::databaseError(this, m_table->lastError());
        return false;
    }
    // A blank code is no code: the key refuses it.
    if (m_table->text(QStringLiteral("code")).trimmed().isEmpty())
        m_table->setValue(QStringLiteral("code"), QVariant(QMetaType::fromType<QString>()));
    return true;
}

// Turns the kind of database error into the archive's own words. A missing value shares the text
// for duplicates, as a blank code reaches the table as null. The second text is used only by kinds
// that have one, and everything else shows the database's error. The focus goes to the code in
// each case.
void ArchiveEditDialog::reportRefusedPost()
{
    const platform::sql::ErrorKind kind = platform::sql::classify(m_table->lastError());
    if (kind == platform::sql::ErrorKind::Duplicate || kind == platform::sql::ErrorKind::NotNull)
        MessageBox::warning(this, m_kind.duplicateMessage);
    else if (!m_kind.refusedMessage.isEmpty()
             && (kind == platform::sql::ErrorKind::InUse || kind == platform::sql::ErrorKind::TooLong))
        MessageBox::warning(this, m_kind.refusedMessage);
    else
        MessageBox::databaseError(this, m_table->lastError());
    focusField(QStringLiteral("code"));
}

void ArchiveEditDialog::wwDBNavigator1Button1Click()
{
    // The same condition that enables the button, tested again because the method is public and
    // can be called without it.
    if (!m_table->isActive() || m_table->isEditing())
        return;
    // Read before insert(), which makes the new blank row the current one.
    const QVariantMap values = copiedValues();
    if (!m_table->insert()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_table->setValue(it.key(), it.value());
    // pybm is not among the copied fields, so it is worked out again from the copied name.
    if (m_kind.pinyin)
        keepPinyin();
    showValues();
    // The code is never copied. A kind with generated codes gets one at the save when it is left
    // blank here.
    focusField(QStringLiteral("code"));
}

// An empty table gives an empty map, and the copy then amounts to a plain insert.
QVariantMap ArchiveEditDialog::copiedValues() const
{
    QVariantMap values;
    if (!m_table->isEmpty())
        for (const QString &field : m_kind.copyFields)
            values.insert(field, m_table->value(field));
    return values;
}

// The barcode, when given, must be no other row's: "条码重复,请重新输入.".
bool ArchiveEditDialog::barcodeTaken()
{
    const QString barcode = m_table->text(QStringLiteral("barcode"));
    if (barcode.trimmed().isEmpty())
        return false;
    const QVariant id = m_table->value(QStringLiteral("id"));
    platform::sql::Query q(m_db, QStringLiteral("SELECT code FROM %1 WHERE barcode = :barcode AND id <> :id")
                                     .arg(platform::sql::quoteIdentifier(m_kind.table.toLower())));
    q.bind(QStringLiteral("barcode"), barcode);
    // A new row has no id yet. Comparing with null would match no row in SQL and hide every
    // duplicate, so 0 stands in for it.
    q.bind(QStringLiteral("id"), id.isNull() ? 0 : id.toLongLong());
    // A failed check answers true, as if the barcode were taken: the caller then stops the save,
    // and the user has already seen the error.
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return true;
    }
    if (!q.next())
        return false;
    MessageBox::warning(this, m_kind.uniqueBarcodeMessage);
    focusField(QStringLiteral("barcode"));
    return true;
}

void ArchiveEditDialog::SpeedButton1Click()
{
    if (!mayOpenRecipe())
        return;
    // The recipe is opened by the item's code as the dataset holds it, which is why
    // mayOpenRecipe() first insists on a saved row.
    Tzhspda recipe(m_db, m_table->text(QStringLiteral("code")), this);
    runModal(recipe);
}

// The tests run from the general to the particular: first that there is a row at all, then that it
// is a combined item, then that nothing is unsaved. A null flag counts as not combined.
bool ArchiveEditDialog::mayOpenRecipe()
{
    if (m_table->isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有选择货品."));
        return false;
    }
    const QVariant combined = m_table->value(QStringLiteral("zhsp"));
    if (combined.isNull() || combined.toInt() == 0) {
        MessageBox::warning(this, QStringLiteral("此货品不是组合货品."));
        return false;
    }
    if (m_table->isEditing()) {
        MessageBox::warning(this, QStringLiteral("请先保存输入的数据."));
        return false;
    }
    return true;
}

void ArchiveEditDialog::wwDBNavigator1ButtonClick()
{
    if (m_table->isEditing())
        m_table->cancel();
    close();
}

void ArchiveEditDialog::pick(const QString &field)
{
    // The field's kind decides which picker opens: Txzbm for a department, the Txzdq tree for a
    // region, and the Txzlb tree for anything else. A field the archive does not have ends the
    // method quietly.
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
    // The edit starts only after a choice was made, so leaving the picker without one does not put
    // a browsed row into edit.
    if (!m_table->isEditing() && !m_table->edit()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    m_table->setValue(field, *chosen);
    showValues();
}

// QDialog's accept() and reject() both end here, and closing the visible window goes through
// reject(), so one cancel covers them all.
void ArchiveEditDialog::done(int result)
{
    // A change not saved is dropped when the editor closes.
    if (m_table->isEditing())
        m_table->cancel();
    QDialog::done(result);
}

}  // namespace master
