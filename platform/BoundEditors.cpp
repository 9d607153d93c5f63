/*
 * Ties input widgets to fields of a Dataset, so that a change of row or state flows into the
 * widget and what the user enters flows back through a check. FieldLink is the hub: the dataset's
 * signals run refresh(), which calls the show and setWritable functions that the editor's
 * constructor installed. The other way, an editor's commit() compares its content with the stored
 * value and then does nothing, calls store() or calls refuse(). Editors whose change signals also
 * fire when code fills them raise m_loading meanwhile, so that showing a value is not taken for
 * input.
 */
#include "BoundEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "DecimalEdit.h"
#include "MessageBox.h"
#include "Sql.h"

namespace platform {

namespace {

// A null that still has a type: isValid() is true and isNull() is true. DbButtonEdit::pick()
// relies on the difference, since an invalid QVariant there means that nothing was chosen.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// NULL and an empty string look the same here, so a caller that must tell them apart has to ask
// the value itself, as DbTextEdit::commit() does.
QString shownText(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// A look-up's cell: dates as dates, a time of day only where there is one.
QString cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        // Midnight counts as "no time of day": a value at 00:00 shows its date alone, one at 08:30
        // shows the date followed by 08:30:00.
        return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return value.toString();
}

// False while the editor is unbound or its dataset is gone; values are then compared and shown as
// plain text.
bool numericField(const FieldLink &link) { return link.dataset() && link.dataset()->isNumeric(link.field()); }

// A pick list's item value against the field's: a number column holds an edited
// number as "17.0000", which is still the item "17".
bool sameValue(const QVariant &item, const QVariant &field, bool numeric, Qt::CaseSensitivity cs)
{
    // A blank item skips the numeric comparison, so it can match nothing but an empty field text.
    // When either side does not read as a number, the texts decide as well.
    if (numeric && !item.toString().trimmed().isEmpty()) {
        const std::optional<Decimal> a = Decimal::readVariant(item);
        const std::optional<Decimal> b = Decimal::readVariant(field);
        if (a && b)
            return *a == *b;
    }
    return item.toString().compare(field.toString(), cs) == 0;
}

// A field's value as a pick list shows it: a number without trailing zero decimals.
QString pickText(const QVariant &value, bool numeric)
{
    if (numeric && !value.isNull())
        if (const std::optional<Decimal> d = Decimal::readVariant(value))
            return d->toPlainString();
    return shownText(value);
}

// Gives an invalid QDateTime for NULL and for text that none of the attempts can read; callers
// test isValid() and treat that as "no date".
QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        // Last attempt: the first ten characters alone, which still yields the day when the time
        // part behind them is not understood.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

// A tool button inside the right end of a line edit.
QToolButton *addInnerButton(QLineEdit *edit, const QString &text)
{
    auto *button = new QToolButton(edit);
    button->setObjectName(QStringLiteral("button"));
    button->setText(text);
    button->setCursor(Qt::ArrowCursor);
    // Without a focus policy a click on the button leaves the focus in the line edit, so the click
    // itself does not end the editing there.
    button->setFocusPolicy(Qt::NoFocus);
    // The 22 pixels match placeInnerButton(), which puts a 20 pixel button 22 pixels from the
    // right edge; change both together or the text runs under the button.
    edit->setTextMargins(0, 0, 22, 0);
    return button;
}

// The button is in no layout, so the owner has to call this from its resizeEvent(). An edit 24
// pixels high gets a button 20 high with 2 pixels free above and below; very low edits still get
// 10.
void placeInnerButton(QLineEdit *edit, QToolButton *button)
{
    const int h = edit->height() - 4;
    button->setGeometry(edit->width() - 22, 2, 20, qMax(h, 10));
}

}  // namespace

// --- FieldLink

FieldLink::FieldLink(QWidget *editor) : m_editor(editor) {}

void FieldLink::bind(Dataset *dataset, const QString &field)
{
    // Without this, a former dataset would go on driving the editor, and binding to the same one
    // twice would refresh twice for one signal.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_field = field;
    connect(dataset, &Dataset::stateChanged, this, &FieldLink::refresh);
    connect(dataset, &Dataset::currentChanged, this, &FieldLink::refresh);
    refresh();
}

// m_dataset is a QPointer, so after the dataset is destroyed this returns an invalid value and the
// editor shows blank instead of reading freed memory.
QVariant FieldLink::value() const { return m_dataset ? m_dataset->value(m_field) : QVariant(); }

// Writable also covers a row that is not being edited yet: with editsOnTyping() an active dataset
// accepts input, and store() or the first keystroke starts the edit.
bool FieldLink::isWritable() const
{
    return m_dataset && (m_dataset->isEditing() || (m_dataset->editsOnTyping() && m_dataset->isActive()));
}

// Returns true when there is nothing to start, which includes having no dataset. store() asks
// isWritable() first, so it does not go on to setValue() in that case.
bool FieldLink::beginTyping()
{
    if (!m_dataset || m_dataset->isEditing())
        return true;
    // Starting the edit shows the row again; keep what the user is typing.
    QLineEdit *line = qobject_cast<QLineEdit *>(m_editor);
    // For combos, check boxes and date editors line is null and their content is not kept here;
    // they pass the value to store() before the display is refreshed.
    const QString typed = line ? line->text() : QString();
    const int cursor = line ? line->cursorPosition() : 0;
    const bool ok = m_dataset->beginTyping();
    if (ok && line) {
        // setText() emits textChanged but not textEdited, so putting the text back does not call
        // beginTyping() again. It does move the cursor to the end, hence the saved position.
        line->setText(typed);
        line->setCursorPosition(cursor);
    }
    return ok;
}

// Starts the edit if needed, writes the value and shows the outcome. False means that the row did
// not take it, either because no edit could be started or because setValue() turned it down.
bool FieldLink::store(const QVariant &value)
{
    if (!isWritable() || !beginTyping())
        return false;
    if (!m_dataset->setValue(m_field, value)) {
        refresh();
        return false;
    }
    // Starting the edit showed the row again: show what is stored now.
    refresh();
    // Emitted last, so a listener finds the new value in the row and already shown in the editor.
    emit stored();
    return true;
}

void FieldLink::refuse(const QString &message)
{
    // The stored value goes back before the message appears. A commit() set off while the message
    // is up then finds no difference and returns, instead of refusing the same input again.
    refresh();
    MessageBox::warning(m_editor, message);
}

// Overwrites whatever the editor holds, including input not yet committed; beginTyping() saves and
// restores the text of line edits for this reason.
void FieldLink::refresh()
{
    if (show)
        show();
    if (setWritable)
        setWritable(isWritable());
}

// --- DbTextEdit

DbTextEdit::DbTextEdit(QWidget *parent) : QLineEdit(parent), m_link(this)
{
    m_link.show = [this] { setText(shownText(m_link.value())); };
    m_link.setWritable = [this](bool on) { setReadOnly(!on); };
    setReadOnly(true);
    connect(this, &QLineEdit::editingFinished, this, &DbTextEdit::commit);
    // textEdited fires for the user's changes and not for setText(), so showing a row does not
    // start an edit. That is also why this editor needs no m_loading flag.
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.beginTyping(); });
}

void DbTextEdit::bind(Dataset *dataset, const QString &field, int maxLength)
{
    m_width = maxLength;
    // A limit given by the caller wins over the database's. If the result is still 0 or less,
    // commit() checks no length.
    if (m_width <= 0)
        m_width = dataset->maxLength(field);
    m_link.bind(dataset, field);
}

bool DbTextEdit::commit()
{
    // A read-only editor (a picker's field) holds nothing the user typed.
    if (!m_link.isWritable() || isReadOnly())
        return true;
    const QString typed = text();
    const QVariant current = m_link.value();
    // Unchanged text needs no write, with one exception: an empty string in the row, shown as
    // empty, still becomes NULL when m_emptyIsNull is set. A field that is already NULL is left
    // alone.
    if (typed == shownText(current) && !(typed.isEmpty() && m_emptyIsNull && !current.isNull()))
        return true;
    // size() counts UTF-16 units, so a character outside the basic plane counts as two towards the
    // limit.
    if (m_width > 0 && typed.size() > m_width) {
        m_link.refuse(QStringLiteral("%1最多%2个字符，输入了%3个.").arg(m_link.label()).arg(m_width).arg(typed.size()));
        return false;
    }
    return m_link.store(typed.isEmpty() && m_emptyIsNull ? nullText() : QVariant(typed));
}

// --- DbButtonEdit

DbButtonEdit::DbButtonEdit(QWidget *parent) : DbTextEdit(parent), m_button(addInnerButton(this, QStringLiteral("…")))
{
    connect(m_button, &QToolButton::clicked, this, &DbButtonEdit::pick);
}

void DbButtonEdit::pick()
{
    // Sent before the checks below, so listeners hear of the button even when no picker is set or
    // the field is not writable.
    emit buttonClicked();
    if (!m_picker || !m_link.isWritable())
        return;
    const QVariant chosen = m_picker(this);
    if (!chosen.isValid())
        return;
    // The choice goes through the text and commit() instead of straight to store(), so the length
    // limit and the rule for empty text hold for picked values too.
    setText(shownText(chosen));
    commit();
}

void DbButtonEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, which is masked out; what remains must be Ctrl
    // alone, so Ctrl+Shift+Enter goes on to the line edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        pick();
        return;
    }
    DbTextEdit::keyPressEvent(event);
}

void DbButtonEdit::resizeEvent(QResizeEvent *event)
{
    DbTextEdit::resizeEvent(event);
    placeInnerButton(this, m_button);
}

// --- DbPickList

DbPickList::DbPickList(QWidget *parent) : QComboBox(parent), m_items(new QStandardItemModel(this)), m_link(this)
{
    // Must come first: lineEdit(), used for the last connection below, is null until the combo is
    // editable.
    setEditable(true);
    // Otherwise the combo would add unknown text to the list by itself on Enter, and commit()
    // would then find it there.
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_items);
    m_link.show = [this] { showValue(); };
    m_link.setWritable = [this](bool on) { setEnabled(on); };
    setEnabled(false);
    // activated comes from a choice by the user and not from setCurrentIndex(), so showValue()
    // does not commit through it.
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &DbPickList::commit);
}

void DbPickList::setItems(const QStringList &texts)
{
    QList<std::pair<QString, QVariant>> items;
    for (const QString &t : texts)
        items.append({t, t});
    setItems(items);
}

void DbPickList::setItems(const QList<std::pair<QString, QVariant>> &items)
{
    m_loading = true;
    m_items->clear();
    m_display = 0;
    for (const auto &[text, value] : items) {
        auto *item = new QStandardItem(text);
        item->setData(value, Qt::UserRole);
        m_items->appendRow(item);
    }
    setModelColumn(0);
    m_loading = false;
    // A combo selects the first row added to an empty list. This replaces that selection with the
    // field's own row, or with none.
    showValue();
}

// Compares the whole shown text without regard to case; -1 when no row has it.
int DbPickList::findText(const QString &text) const
{
    for (int r = 0; r < m_items->rowCount(); ++r)
        if (m_items->item(r, m_display)->text().compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void DbPickList::showValue()
{
    m_loading = true;
    const QVariant current = m_link.value();
    int row = -1;
    // A NULL field selects no row, so an item that stands for an empty value is not shown for it.
    if (!current.isNull())
        for (int r = 0; r < m_items->rowCount() && row < 0; ++r)
            if (sameValue(m_items->item(r, m_display)->data(Qt::UserRole), current, numericField(m_link),
                          Qt::CaseInsensitive))
                row = r;
    // Index first, text second: setting the index rewrites the edit text, and -1 empties it, so a
    // value outside the list would vanish if the order were turned round.
    setCurrentIndex(row);
    // A value outside the list (a removed item) is shown as it is stored.
    setEditText(row >= 0 ? m_items->item(row, m_display)->text() : pickText(current, numericField(m_link)));
    m_loading = false;
}

// Works from the shown text and not from the current index, since the user may have typed. A
// listed text stores its item's value; then come empty text, an unlisted value left as it was, and
// free text; what remains is refused.
bool DbPickList::commit()
{
    if (m_loading || !m_link.isWritable())
        return true;
    const QString typed = currentText();
    const QVariant current = m_link.value();
    const int row = findText(typed);
    if (row >= 0) {
        const QVariant chosen = m_items->item(row, m_display)->data(Qt::UserRole);
        // Case counts here, unlike in showValue(): choosing "ABC" over a stored "abc" is a change.
        // In a number column "17" against "17.0000" is none.
        if (!current.isNull() && sameValue(chosen, current, numericField(m_link), Qt::CaseSensitive))
            return true;
        return m_link.store(chosen);
    }
    if (typed.isEmpty()) {
        if (current.isNull())
            return true;
        // The NULL keeps the type of the field's current value.
        if (m_emptyIsNull)
            return m_link.store(QVariant(current.metaType()));
        m_link.refuse(QStringLiteral("%1不能为空，请从列表中选择.").arg(m_link.label()));
        return false;
    }
    if (typed == pickText(current, numericField(m_link)))
        return true;  // the stored value itself, though no longer listed
    if (m_freeText) {
        if (m_link.store(typed))
            return true;
        // store() has already put the old value back; this adds the reason, using the text saved
        // in typed.
        m_link.refuse(QStringLiteral("%1的值“%2”无效.").arg(m_link.label(), typed));
        return false;
    }
    m_link.refuse(QStringLiteral("%1中没有“%2”，请从列表中选择.").arg(m_link.label(), typed));
    return false;
}

void DbPickList::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Opening the drop-down also takes the focus away; half-typed text must not be judged at that
    // moment.
    if (!view()->isVisible())
        commit();
}

void DbPickList::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms the typed text here; the dialog's Enter helper moves on after.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();
    QComboBox::keyPressEvent(event);
}

// --- DbLookupEdit

DbLookupEdit::DbLookupEdit(QWidget *parent) : DbPickList(parent), m_grid(new QTableView)
{
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The combo takes ownership of the view, which is why the constructor creates the table
    // without a parent.
    setView(m_grid);
}

bool DbLookupEdit::setQuery(const QSqlDatabase &db, const QString &statement, const QVariantMap &values,
                            const QString &keyField, const QString &displayField, const QStringList &labels)
{
    sql::Query q(db, statement);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    // On failure the list shown before stays as it was, since setRows() is not reached.
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    // The names come from the result and not from a row, so a statement that finds nothing still
    // gives the grid its columns.
    const QSqlRecord record = q.raw().record();
    QStringList columns;
    for (int c = 0; c < record.count(); ++c)
        columns.append(record.fieldName(c));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row.append(q.value(c));
        rows.append(row);
    }
    setRows(columns, labels, rows, keyField, displayField);
    return true;
}

void DbLookupEdit::setRows(const QStringList &columns, const QStringList &labels, const QList<QVariantList> &rows,
                           const QString &keyField, const QString &displayField)
{
    // Names match without regard to case, and a name that is not among the columns counts as
    // column 0.
    auto indexOf = [&columns](const QString &name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return 0;
    };
    const int key = indexOf(keyField);
    m_loading = true;
    m_items->clear();
    m_items->setColumnCount(int(columns.size()));
    // Must follow clear(), which drops the headers too. With two labels for three columns the
    // third shows its column name.
    for (int c = 0; c < columns.size(); ++c)
        m_items->setHeaderData(c, Qt::Horizontal, c < labels.size() ? labels.at(c) : columns.at(c));
    m_display = indexOf(displayField);
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < columns.size(); ++c)
            items.append(new QStandardItem(cellText(row.value(c))));
        // The key sits in the display column under UserRole, where showValue() and commit() look
        // for it, and keeps its own type instead of the cell's text.
        items.at(m_display)->setData(row.value(key), Qt::UserRole);
        m_items->appendRow(items);
    }
    setModelColumn(m_display);
    m_grid->resizeColumnsToContents();
    // The popup grows with its columns but asks for 800 pixels at the most: a header 500 long
    // gives 524, one 900 long gives 800.
    m_grid->setMinimumWidth(qMin(800, m_grid->horizontalHeader()->length() + 24));
    m_loading = false;
    // Runs showValue() through the link and sets the enabled state again.
    m_link.refresh();
}

// --- DbCheckBox

DbCheckBox::DbCheckBox(QWidget *parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), m_link(this)
{
    m_link.show = [this] {
        m_loading = true;
        const QVariant v = m_link.value();
        // NULL counts as unchecked. The trimmed comparison catches a text such as " 0 ", which
        // toBool() alone would take for true.
        setChecked(!v.isNull() && v.toString().trimmed() != QLatin1String("0") && v.toBool());
        m_loading = false;
    };
    m_link.setWritable = [this](bool on) { setEnabled(on); };
    setEnabled(false);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // store() can fail before it refreshes, when no edit could be started; the refresh here
        // turns the box back to the row's value.
        if (!m_loading && !m_link.store(on ? 1 : 0))
            m_link.refresh();
    });
}

// --- DbDateEdit

DbDateEdit::DbDateEdit(QWidget *parent) : DateEdit(parent), m_link(this)
{
    setNullable(true);
    m_link.show = [this] {
        m_loading = true;
        const QDateTime dt = toDateTime(m_link.value());
        // minimumDate() stands for "no date" in this editor; commit() reads it back as NULL, so
        // the two must agree.
        setDate(dt.isValid() ? dt.date() : minimumDate());
        m_loading = false;
    };
    m_link.setWritable = [this](bool on) { setReadOnly(!on); };
    setReadOnly(true);
    connect(this, &QDateEdit::editingFinished, this, &DbDateEdit::commit);
    // Catches changes that do not wait for the focus to leave, such as a picked date. m_loading
    // keeps dates set by show() out.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            commit();
    });
}

bool DbDateEdit::commit()
{
    if (m_loading || !m_link.isWritable())
        return true;
    if (isTyping())
        return commitTyped();  // a date read from the text comes back here through dateChanged
    const QDate chosen = date();
    const QVariant current = m_link.value();
    const QDateTime old = toDateTime(current);
    if (chosen == minimumDate())
        return current.isNull() || m_link.store(QVariant(QMetaType::fromType<QDateTime>()));
    // The same day is no change, so the row is not touched and its time of day stays.
    if (old.isValid() && old.date() == chosen)
        return true;
    if (current.typeId() == QMetaType::QDate)
        return m_link.store(chosen);
    // A field at 14:30 keeps 14:30 on the new day; one without a readable date starts at midnight.
    // A plain date field was handled above and gets no time.
    return m_link.store(QDateTime(chosen, old.isValid() ? old.time() : QTime(0, 0)));
}

// --- Enter moves on

namespace {

// Sits on the application because the key goes to whichever widget has the focus. The dialog is
// its parent, so it is destroyed, and thereby removed as a filter, together with the dialog.
class EnterNavigator : public QObject
{
public:
    explicit EnterNavigator(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Takes plain Enter alone, from either key. Ctrl+Enter passes through and so reaches
        // DbButtonEdit.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // A button takes Enter (it is pressed); grids keep theirs (the next
        // cell). A check box is a field like any other: Enter moves on.
        if (!m_dialog->isAncestorOf(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)
            || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QAbstractItemView *>(w))
            return false;
        // An editable combo confirms its text before the focus moves.
        if (auto *combo = qobject_cast<DbPickList *>(w);
            combo || (combo = qobject_cast<DbPickList *>(w->parentWidget())))
            combo->commit();
        // The widget handles this as if the user had pressed Tab. It passes through this same
        // filter, which lets it go because it is not Enter.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
        // Swallows the Enter, so it cannot press the dialog's default button as well.
        return true;
    }

private:
    QWidget *m_dialog;
};

}  // namespace

void installEnterNavigation(QWidget *dialog) { qApp->installEventFilter(new EnterNavigator(dialog)); }

// commit() stands to the left of && so that it runs for each editor even after an earlier one
// refused. Check boxes are absent because they store as soon as they are toggled.
bool commitEditors(QWidget *root)
{
    bool ok = true;
    for (auto *e : root->findChildren<DbTextEdit *>())
        ok = e->commit() && ok;
    for (auto *e : root->findChildren<DbDecimalEdit *>())
        ok = e->commit() && ok;
    for (auto *e : root->findChildren<DbPickList *>())
        ok = e->commit() && ok;
    for (auto *e : root->findChildren<DbDateEdit *>())
        ok = e->commit() && ok;
    return ok;
}

}  // namespace platform
