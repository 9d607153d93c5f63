#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "MenuCommands.h"
#include "platform/DataGrid.h"

// The document kinds of the back office, one row each: everything the shared
// document window, its dialogs and its services need to know about a kind.
// A later kind is a new row (and a thin window class), never a copied window.
namespace server {

// A header field whose value a statement takes: the placeholder ":ghs" bound
// to the header's "ghs".
struct HeaderValue
{
    const char *placeholder;  // "ckcode"
    const char *field;        // "ck"
};

// A line field written from a chosen or typed goods row: a column of that
// row, the negated number of one, or zero.
struct LineWrite
{
    enum class From { Column, Negated, Zero };
    const char *field;             // line column ("spcode")
    const char *source = nullptr;  // the goods row's column ("code")
    From from = From::Column;
};
using LineWrites = QList<LineWrite>;
// The line fields set to zero.
LineWrites zeroed(std::initializer_list<const char *> fields);

// A column written with a fixed value when a document is numbered.
struct InitialValue
{
    const char *column;  // "fplx"
    const char *value;   // "增值税发票"
};

// A header editor of the document window.
struct HeaderEditor
{
    enum class Type {
        Number,  // read-only, with a button that opens the find dialog
        Date,
        LookUp,  // shows a name of a look-up table, stores its key (or the name)
        Text,
        Check,  // a check box storing 1 or 0
        Pick,   // a fixed list of texts (pickItems), stores the text
        Money,  // an amount in ",0.00;-,0.00"; Enter leads to the grid
    };
    const char *name;   // objectName ("Ed3")
    const char *label;  // "供货商："
    Type type;
    const char *field;  // header column written ("ghs")
    int maxLength = 0;  // texts: the column's length
    // Look-ups: table, key column, shown column, filter (a fixed condition) and
    // the drop-down's columns.
    const char *lookUpTable = nullptr;
    const char *lookUpKey = nullptr;
    const char *lookUpName = nullptr;
    const char *lookUpFilter = nullptr;
    QList<platform::GridColumn> dropDownColumns = {};
    bool bottomPanel = false;  // the remark sits below the grid
    QStringList pickItems = {};
};

// A column of the line grid: the platform's grid column (label, width, format,
// read-only, footer sum, the "…" button) with what only the document rules need.
struct LineColumn
{
    // How the column takes typing.
    enum class Typing {
        No,
        Yes,
        WhileHeaderSaved,  // read-only while the header has unsaved changes
    };
    platform::GridColumn grid;
    int scale = 2;  // numbers: the table column's scale, for the line arithmetic
    bool lockedWhileHeaderDirty = false;

    const QString &field() const { return grid.field; }
    bool editable() const { return !grid.readOnly; }
};

// A required header value and the message shown when it is missing.
struct Requirement
{
    const char *field;
    const char *message;
    // When set: the message shows when the field equals this other field.
    const char *differentFrom = nullptr;
};

enum class Arithmetic {
    GoodsLines,       // packages, loose units, quantity, price, tax rate, amount
    StockLines,       // packages, loose units, quantity, cost price jhj, amount sl × jhj (no tax)
    Correction,       // corrected quantity gzsl; difference yksl = gzsl − book stock kcsl
    SettlementLines,  // the amount settled now (0 … total less settled before) and a remark
    None,
};

// The pop-up menu of a kind's window.
enum class MenuFamily {
    Goods,       // change number, first/last, pull, select and delete goods, prices, approve, find
    Settlement,  // change number, first/last, find, delete the current line, approve
};

// What a settlement kind (payment, collection) needs beyond the document rows:
// the party whose open documents its lines list and the documents it settles.
struct SettlementKind
{
    const char *partyField = nullptr;  // header column of the party ("ghs")
    // The party's open documents, :party bound: code, zje and yfje in the order listed.
    const char *openDocumentsStatement = nullptr;
    const char *settledTable = nullptr;   // live headers of the settled documents ("CGSH001")
    const char *archivedTable = nullptr;  // their archive ("CGSH001bak")
};

enum class ApproveRoute {
    Dialog,      // an approve-and-settle dialog writes the approval
    OwnCommand,  // the window's approve command
    None,        // orders: the database finishes them
};

// What a typed goods code that names no goods does.
enum class MissingGoods {
    Message,            // "没有找到此供货商的商品."
    MessageThenSelect,  // the message, then the goods dialog positioned on the text
    Select,             // the goods dialog positioned on the text, no message
    Silent,             // the line's edit is dropped without a word
};

// The goods selection dialog of a kind.
struct SelectGoodsKind
{
    const char *className;   // "Tcgshdxzsp"
    const char *caption;     // "选择货品--采购收货单"
    const char *layoutPath;  // where the grid keeps its layout
    // The list; :code, :name and :barcode are the three LIKE patterns, other
    // placeholders are header fields of the document (":ghs" ← ghs).
    const char *statement;
    QList<HeaderValue> headerParameters;
    QList<platform::GridColumn> columns;  // in grid order
    LineWrites writes;                    // line columns written from the chosen row
    bool accelerators = false;            // buttons "确定&S", "添加到单据&A", "取消&C"
    // Every change of the barcode box moves the list to the first goods whose
    // barcode begins with the text (no new query; Enter still runs it again).
    bool locateOnBarcode = false;
};

struct ChangeNumberKind
{
    const char *className;  // "Txgcgshdh"
    const char *caption;
};

struct FindDocumentKind
{
    const char *className;  // "Tcgshdcx"
    const char *caption;
    const char *statement;
    QList<platform::GridColumn> columns;
    const char *layoutPath;  // empty: the layout is not stored
};

// One document kind. Its caption, form name and rights name are those of the
// command-table row that opens its window class.
struct DocumentKind
{
    const char *className;              // "Tcgrkd"
    const char *printKind;              // row of printKinds() ("Tdycgshd")
    const char *headerTable;            // "CGSH001"
    const char *lineTable;              // "CGSH002"
    const char *creatorColumn;          // "kdr" or "dkr"
    QList<InitialValue> initialValues;  // written when numbered, besides zt
    const char *initialState;           // "未审核"
    const char *finalState;             // "审核入账"
    QList<HeaderEditor> editors;
    QList<LineColumn> lineColumns;
    Arithmetic arithmetic = Arithmetic::GoodsLines;
    // Typed goods code or barcode: :code, :barcode and header fields as in
    // SelectGoodsKind; the first row wins.
    const char *typedCodeStatement = nullptr;
    QList<HeaderValue> typedCodeParameters = {};
    LineWrites typedCodeWrites = {};
    bool typedCodeSilent = false;               // a code not found cancels the edit without a message
    bool typedCodeUnique = false;               // more than one goods found cancels the edit too
    const char *goodsCheckStatement = nullptr;  // a line is stored only when this finds its spcode
    const char *totalStatement = nullptr;       // :code = the document number
    const char *printHeaderStatement = nullptr;
    const char *printLinesStatement = nullptr;
    ApproveRoute approveRoute = ApproveRoute::Dialog;
    const char *approveDialog = nullptr;          // "Tcgshshrz"
    const char *pullDialog = nullptr;             // "Tcgshxzcgdd"
    QList<Requirement> selectRequirements = {};   // before goods are selected
    QList<Requirement> pullRequirements = {};     // before lines are pulled
    QList<Requirement> approveRequirements = {};  // before approval (then a line)
    // Menu items (and the number editor's find button for "N13") the kind lacks.
    QStringList absentCommands = {};
    // Enter in the staff editor moves to the next control, not into the grid.
    bool staffEnterMovesOn = false;
    SelectGoodsKind selectGoods = {};
    ChangeNumberKind changeNumber = {};
    FindDocumentKind findDocument = {};
    const char *lineOrder = "id";  // ORDER BY of the lines
    MenuFamily menu = MenuFamily::Goods;
    bool printOnlyApproved = false;  // printing an unapproved document is refused
    bool newStaysEnabled = false;    // 新开单 stays enabled while the header is edited (it saves first)
    bool stateInEdit = false;        // the state shows in a read-only edit box, not a red ellipse
    bool redLabels = false;          // the header labels show in red (returns)
    // A double-click in the lines opens this document query ("Tkcgzdcx") as
    // its own modal window, not the goods selection.
    const char *lineQuery = nullptr;
    SettlementKind settlement = {};

    // Where a typed code names no goods.
    MissingGoods missingGoods = MissingGoods::Message;
    // The customer's last price of goods (:spcode, :kh): the first row's dj
    // replaces the list price of a typed or picked line.
    const char *lastPriceStatement = nullptr;
    // Before the approve dialog: the first row (its spname) stops approval
    // with the message followed by that name. :code and header fields as in
    // SelectGoodsKind.
    const char *approveCheckStatement = nullptr;
    QList<HeaderValue> approveCheckParameters = {};
    const char *approveCheckMessage = nullptr;
    const char *pullCaption = nullptr;  // the pull command's caption, if not "选择订单"
    const char *priceDialog = nullptr;  // "历史价格" (Ctrl+J): "Txschxzdj"
    // Line columns an update names only when their value changes (a trigger
    // fires on any update naming them).
    QStringList updateOnlyWhenChanged = {};

    // The command-table row that opens the kind's window.
    const MenuCommand &command() const;
    QString menuCommand() const { return command().item; }  // "N32"
    QString formName() const { return command().formName; }
    QString caption() const { return command().windowCaption; }
    QString rightsName() const { return command().rightsName; }

    // Columns a header save never writes: the state and what approval and
    // the database maintain.
    static const QStringList &protectedColumns();
    bool isFinal(const QString &state) const { return state == QString::fromUtf8(finalState); }
    const LineColumn *lineColumn(const QString &field) const;
};

const QList<DocumentKind> &documentKinds();
// By class name ("Tcgrkd") or form name ("cgrkd"), ignoring case.
const DocumentKind *findDocumentKind(const QString &name);

// "a=b" split at its first "=" (the tests' own short notations).
QPair<QString, QString> splitPair(const QString &pair, QChar separator = u'=');

}  // namespace server
