#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/DataGrid.h"

// The rows that configure the archive list windows and their record editors.
namespace master {

// A "显示" menu item: its tick shows or hides the named columns.
struct ArchiveToggle
{
    QString item;  // objectName of the menu item ("N4")
    QString caption;
    QStringList fields;
};

// A grid column that shows a field of another table's row (a supplier's name
// beside the goods' supplier code).
struct ListLookup
{
    QString name;         // "ghsname"
    QString table;        // "ghsda"
    QString keyField;     // "code"
    QString resultField;  // "name"
    QString localField;   // "mainghs"
};

struct ArchiveListKind
{
    QString className;    // "Tkhdawh"
    QString caption;      // window caption and header label
    QString table;        // "KHDA"
    QString editor;       // class of the record editor ("Teditkh")
    QString layoutPath;   // "\Software\server\khdawh"
    QString printTitle;   // "客户档案表"
    QString archiveWord;  // of the delete question ("客户档案")
    QList<platform::GridColumn> columns;
    QList<ArchiveToggle> toggles;  // empty: no "显示" menu
    QString previewItem;           // objectName of "打印预览"
    bool multiSelect = true;
    bool headerLeft = true;      // "【Quorin软件】" on the print-out's page header
    bool groupItems = true;      // "全部展开", "全部缩小"
    bool printTemplate = false;  // 打印 opens the staff print window instead of the grid print-out
    QList<ListLookup> lookups;

    QString formName() const { return className.mid(1).toLower(); }
};

enum class FieldKind {
    Text,
    Region,
    Department,
    Category,
    Currency,
    Calculator,
    Date,
    PickList,
    Check,
    Whole,         // a whole number
    CategoryText,  // typed text; its button and Ctrl+Enter open the category picker
    Lookup,        // a drop-down grid of rows read by `statement` (key "code", shown "name")
};

struct EditField
{
    EditField(const QString &editor, FieldKind kind, const QString &field, const QString &label,
              const QStringList &items = {})
        : editor(editor), kind(kind), field(field), label(label), items(items)
    {}

    QString editor;  // objectName ("dxDBEdit1")
    FieldKind kind;
    QString field;
    QString label;
    QStringList items;        // pick lists
    QVariantList values;      // the values stored for the items (empty: the items' texts)
    bool freeText = false;    // a pick list that also takes typed values
    bool emptyIsNull = true;  // an emptied pick list stores NULL, else it is refused
    QString statement;        // look-ups
    QStringList labels;       // look-ups: the grid's headers, in the statement's column order
};

struct RequiredField
{
    QString field;
    QString message;
};

enum class CodeRule {
    Generated,  // NewCode when left empty; the code editor is writable only while inserting
    Typed,      // typed by the user
};

struct ArchiveEditKind
{
    QString className;  // "Teditkh"
    QString caption;
    QString table;
    CodeRule code = CodeRule::Typed;
    int codeBase = 0;      // NewCode: row count plus this
    qint64 codeLimit = 0;  // the highest code the column holds (99999 for five characters)
    QList<EditField> fields;
    QList<RequiredField> required;  // checked in this order
    QString duplicateMessage;
    bool copyButton = false;         // 复制
    bool focusCodeOnInsert = false;  // a new row puts the focus on the code editor
    QString copyCaption = QStringLiteral("复制&V");
    QStringList copyFields;  // what 复制 carries into the new row
    int columns = 1;         // editor columns of the dialog

    // Goods: NewCode at once on 增加 with these defaults, the opening stock
    // shown while a row is new, a barcode unique among the rows, the pinyin
    // initials of the name kept, the tax arithmetic, one message for every
    // refused save and the combined-goods button.
    bool codeOnInsert = false;
    QVariantMap insertDefaults;
    QString openingStockField;
    QString uniqueBarcodeMessage;
    bool pinyin = false;
    bool taxArithmetic = false;
    QString refusedMessage;
    bool combinedGoods = false;

    QString formName() const { return className.mid(1).toLower(); }
};

const QList<ArchiveListKind> &archiveListKinds();
const ArchiveListKind *findArchiveListKind(const QString &className);
const QList<ArchiveEditKind> &archiveEditKinds();
const ArchiveEditKind *findArchiveEditKind(const QString &className);

// The staff fields that 复制 carries into a new row.
const QStringList &staffCopyFields();

}  // namespace master
