#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "Dataset.h"
#include "DateEdit.h"

class QSqlDatabase;
class QStandardItemModel;
class QTableView;
class QToolButton;

// Editors bound to a field of a Dataset. Each shows the current row's value, is
// writable only while the dataset is being edited, and checks what the user
// typed before storing it: a value the field cannot hold is refused with a
// message and the row keeps what it had.
namespace platform {

// The tie between one editor and one field.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QWidget *editor);

    void bind(Dataset *dataset, const QString &field);
    Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // The field's name in messages ("货品编码"); the field name when unset.
    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label.isEmpty() ? m_field : m_label; }

    QVariant value() const;
    bool isWritable() const;
    bool store(const QVariant &value);
    // Puts the row into edit mode when the dataset edits on typing.
    bool beginTyping();
    // Shows the row's value again, then the message (warning, "提示").
    void refuse(const QString &message);
    // Shows the current row's value and the editor's writable state.
    void refresh();

    std::function<void()> show;             // editor: show value()
    std::function<void(bool)> setWritable;  // editor: read-only or not

signals:
    // The user's input changed the field (after the row took it).
    void stored();

private:
    QWidget *m_editor;
    QPointer<Dataset> m_dataset;
    QString m_field;
    QString m_label;
};

// A text no longer than its column (characters); an emptied text can be stored as NULL.
class DbTextEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbTextEdit(QWidget *parent = nullptr);

    // `maxLength` 0: the field's length as the database reports it, if any.
    void bind(Dataset *dataset, const QString &field, int maxLength = 0);
    void setLabel(const QString &label) { m_link.setLabel(label); }
    void setEmptyIsNull(bool on) { m_emptyIsNull = on; }
    int columnWidth() const { return m_width; }

    FieldLink &link() { return m_link; }
    bool commit();

protected:
    FieldLink m_link;

private:
    int m_width = 0;
    bool m_emptyIsNull = false;
};

// A text editor with a picker on its button and on Ctrl+Enter. The picker
// returns the value to store, or an invalid QVariant when the user gave up.
class DbButtonEdit : public DbTextEdit
{
    Q_OBJECT
public:
    explicit DbButtonEdit(QWidget *parent = nullptr);
    using Picker = std::function<QVariant(DbButtonEdit *)>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }
    QToolButton *button() const { return m_button; }
    void pick();

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
    Picker m_picker;
};

// A combo of fixed items, each a shown text and the value stored. Typed text
// must name an item.
class DbPickList : public QComboBox
{
    Q_OBJECT
public:
    explicit DbPickList(QWidget *parent = nullptr);

    void bind(Dataset *dataset, const QString &field) { m_link.bind(dataset, field); }
    void setLabel(const QString &label) { m_link.setLabel(label); }
    // Items whose shown text is also the value stored.
    void setItems(const QStringList &texts);
    void setItems(const QList<std::pair<QString, QVariant>> &items);
    // An emptied editor stores NULL; otherwise empty text is refused.
    void setEmptyIsNull(bool on) { m_emptyIsNull = on; }
    // Typed text outside the items is stored as it stands (the field checks it).
    void setFreeText(bool on) { m_freeText = on; }

    FieldLink &link() { return m_link; }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Rows of the list: the shown text in column `m_display`, the value as its UserRole.
    QStandardItemModel *m_items;
    int m_display = 0;
    FieldLink m_link;
    bool m_loading = false;

private:
    void showValue();
    int findText(const QString &text) const;
    bool m_emptyIsNull = false;
    bool m_freeText = false;
};

// A look-up: a drop-down grid of rows read by a statement, showing one field and
// storing another (a supplier's name shown, its code stored).
class DbLookupEdit : public DbPickList
{
    Q_OBJECT
public:
    explicit DbLookupEdit(QWidget *parent = nullptr);

    // Reads the rows; every value is a bound parameter. `labels` are the grid's
    // headers in the statement's column order. False (with the default error
    // box) when the statement fails.
    bool setQuery(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, const QString &keyField,
                  const QString &displayField, const QStringList &labels = {});
    // The rows directly: `columns` names, `labels` the grid's headers.
    void setRows(const QStringList &columns, const QStringList &labels, const QList<QVariantList> &rows,
                 const QString &keyField, const QString &displayField);
    QTableView *grid() const { return m_grid; }

private:
    QTableView *m_grid;
};

// A 0/1 flag.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    DbCheckBox(const QString &text, QWidget *parent = nullptr);
    void bind(Dataset *dataset, const QString &field) { m_link.bind(dataset, field); }
    FieldLink &link() { return m_link; }

private:
    FieldLink m_link;
    bool m_loading = false;
};

// A date typed or picked (DateEdit); changing the date keeps the field's time
// of day. A NULL field shows blank.
class DbDateEdit : public DateEdit
{
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    void bind(Dataset *dataset, const QString &field) { m_link.bind(dataset, field); }
    void setLabel(const QString &label)
    {
        m_link.setLabel(label);
        DateEdit::setLabel(label);
    }
    FieldLink &link() { return m_link; }
    bool commit();

protected:
    void refuseText(const QString &message) override { m_link.refuse(message); }

private:
    FieldLink m_link;
    bool m_loading = false;
};

// Enter and Return in a data-entry dialog move to the next field (as Tab does)
// instead of pressing the default button, also from a check box; push and tool
// buttons (pressed by Enter, see Keyboard.h), multi-line editors, grids and
// Ctrl+Enter keep the key. Lives as long as the dialog.
void installEnterNavigation(QWidget *dialog);

// Stores what every bound editor under `root` holds (a window calls it before
// posting from a shortcut, when no editor lost its focus); false when one refused.
bool commitEditors(QWidget *root);

}  // namespace platform
