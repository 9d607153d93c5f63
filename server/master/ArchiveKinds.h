#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

    QString formName() const { return className.mid(1).toLower(); }
};

enum class FieldKind { Text, Region, Department, Category, Currency, Calculator, Date, PickList, Check };

struct EditField
{
    QString editor;  // objectName ("dxDBEdit1")
    FieldKind kind;
    QString field;
    QString label;
    QStringList items;  // pick lists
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

    QString formName() const { return className.mid(1).toLower(); }
};

const QList<ArchiveListKind> &archiveListKinds();
const ArchiveListKind *findArchiveListKind(const QString &className);
const QList<ArchiveEditKind> &archiveEditKinds();
const ArchiveEditKind *findArchiveEditKind(const QString &className);

// The staff fields that 复制 carries into a new row.
const QStringList &staffCopyFields();

}  // namespace master
