#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <optional>

#include "ArchiveKinds.h"
#include "platform/Dataset.h"
#include "platform/Decimal.h"
#include "platform/NavigatorBar.h"

class QLabel;
class QToolButton;

namespace master {

// The record editor of an archive list: labelled editors bound to the list's
// own table, a navigator (first … refresh, 退出, and 复制 for staff), the
// archive's required fields, pickers and codes. Saving is the list's post.
// One class; the archive's row (ArchiveKinds) gives its fields and texts.
class ArchiveEditDialog : public QDialog
{
    Q_OBJECT
public:
    ArchiveEditDialog(const QString &className, platform::Dataset *table, const QSqlDatabase &db,
                      QWidget *parent = nullptr);
    ~ArchiveEditDialog() override;

    const ArchiveEditKind &kind() const { return m_kind; }
    platform::NavigatorBar *navigator() const { return m_navigator; }
    // The editor of a field (null when the archive has none).
    QWidget *editorOf(const QString &field) const { return m_editors.value(field); }

    // The first free code at or above the row count plus `base`: counted afresh
    // for every candidate and compared by the database. Nullopt when the query
    // fails (`error` set) or the candidate passes `limit` (0: no limit).
    static std::optional<QString> NewCode(const QSqlDatabase &db, const QString &table, int base, qint64 limit = 0,
                                          QSqlError *error = nullptr, bool *exhausted = nullptr);

    void wwDBNavigator1InsertClick();   // 增加
    void wwDBNavigator1PostClick();     // 保存
    void wwDBNavigator1Button1Click();  // 复制
    void wwDBNavigator1ButtonClick();   // 退出
    // Opens the picker of a region, department or category field.
    void pick(const QString &field);
    void SpeedButton1Click();  // 组合货品…

    // The goods' tax arithmetic after the user changed `field` (jhj, suilu or
    // wsjj): four places, stored at the columns' two; a rate of -100 changes nothing.
    void taxChanged(const QString &field);

protected:
    void done(int result) override;

private:
    void buildEditors();
    void updateOwnButtons();
    void showValues();
    void focusField(const QString &field);
    bool assignCode();
    // A new row of a kind that numbers on insert: its defaults and code, the name next.
    void fillNewRow();
    // A stored combined goods item is shown; a message when not.
    bool mayOpenRecipe();
    // The goods' other price (untaxed from taxed, or the reverse) to four places; none when it has none.
    std::optional<Decimal> otherPrice(bool fromTaxed) const;
    // Every required field filled; a message and the field's editor when one is not.
    bool requiredFilled();
    // The row in edit with its code: a generated one when blank, else a blank code stored as none.
    bool prepareCode();
    // Why the row was not saved, and the code field to correct it.
    void reportRefusedPost();
    // The copied fields of the current row, for 复制 (none from an empty table).
    QVariantMap copiedValues() const;
    bool barcodeTaken();
    void keepPinyin();
    void userChanged(const QString &field);

    ArchiveEditKind m_kind;
    QPointer<platform::Dataset> m_table;
    QSqlDatabase m_db;
    platform::NavigatorBar *m_navigator;
    QToolButton *m_copy = nullptr;
    QToolButton *m_exit;
    QHash<QString, QWidget *> m_editors;  // by field
    QHash<QString, QLabel *> m_labels;    // by field
    QToolButton *m_combined = nullptr;
};

}  // namespace master
