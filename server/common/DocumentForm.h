#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

#include "DocumentAccess.h"
#include "DocumentKinds.h"
#include "DocumentStore.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class AppContext;

namespace platform {
class DataGrid;
class Dataset;
class NavigatorBar;
}  // namespace platform

namespace server {

// The document window shared by every document kind, configured by the kind's
// row: header editors over the header table, the line grid with its footer,
// the buttons driven by a hidden navigator, the pop-up menu and its shortcuts,
// and the dialogs of the kind. Every document kind's window is this class on
// the kind's row; the row's class name ("Tcgrkd") names its command, and the
// command's form name is the window's objectName and the path of its layouts.
class DocumentForm : public QWidget, public DocumentAccess
{
    Q_OBJECT

public:
    DocumentForm(const DocumentKind &kind, DocumentContext context, QWidget *parent = nullptr);
    // The window as its command opens it: on the application's document context, in the application.
    DocumentForm(const DocumentKind &kind, AppContext &context, QWidget *parent = nullptr);
    ~DocumentForm() override;

    // Gives the command of each kind its window (MenuCommands::setWindowFactory).
    // The kinds must live as long as the program (the kind tables do).
    static void registerKinds(const QList<DocumentKind> &kinds);

    // Dialogs built elsewhere (approve-and-settle, pull from a source document)
    // register how they run for a document window, by class name.
    using DialogRunner = std::function<void(DocumentAccess &)>;
    static void setDialogRunner(const QString &className, DialogRunner runner);

    // The document context of the application: connection, operator, WorkDateTo.
    static DocumentContext documentContext(const AppContext &context);

    // DocumentAccess
    const DocumentKind &documentKind() const override { return m_kind; }
    const DocumentStore &documentStore() const override { return m_store; }
    QWidget *documentWindow() override { return this; }
    bool hasDocument() const override;
    QVariant headerValue(const QString &field) const override;
    QVariant currentLineValue(const QString &field) const override;
    bool addGoods(const QVariantMap &goods, bool replaceCurrent) override;
    WriteResult renumberDocument(const QString &newCode) override;
    bool locateDocument(const QString &code) override;

    // The application the window runs in (rights, other windows); null in
    // windows built on a bare document context.
    AppContext *appContext() const { return m_app; }
    void setAppContext(AppContext *context) { m_app = context; }

    QString currentCode() const;
    bool isHeaderDirty() const;
    // Stores the pending header edits (保存 when enabled); false (after the
    // window's message) when they could not be stored.
    bool savePendingHeader() { return saveHeader(); }
    // Re-reads the headers and shows document `code` (as after a write elsewhere).
    void showDocument(const QString &code) { reloadHeaders(code); }
    platform::Dataset *headers() const { return m_headers; }
    // The lines of the shown document (`ADOTable2`) and their grid.
    platform::Dataset *lines() const { return m_lines; }
    platform::DataGrid *lineGrid() const { return m_grid; }
    // The stored lines shown (a new line being typed not counted).
    int lineCount() const;
    // Re-reads the current document's header (as after an approval) and applies the lock rule.
    void reloadCurrent();

    // Handlers, as the window's components call them.
    void FormCreate();
    void Bit1Click();                        // 第 一 单
    void Bit2Click();                        // 上单
    void Bit3Click();                        // 下单
    void Bit4Click();                        // 最后一单
    void Bit5Click();                        // 新开单
    void Bit6Click();                        // 保存
    void Bit7Click();                        // 取消
    void Bit8Click();                        // 删除
    void BitBtn6Click();                     // 打印
    void BitBtn3Click();                     // 退出
    void N2Click();                          // 修改单号
    void N3Click();                          // 审核入账
    void N4Click();                          // 选择订单
    void N9Click();                          // 选择货品
    void N10Click();                         // 删除货品
    void N11Click();                         // 历史价格
    void N13Click();                         // 单据查找
    void N4DeleteRecordClick();              // settlements: 删除记录
    void Ed3CloseUp(const QVariant &party);  // settlements: the party's open documents as lines
    void ADOTable1AfterScroll();
    void b1UpdateState();

    // The set-text rules of the line fields (ADOTable2spcodeSetText, …): the
    // text typed into a cell of the current line reaches the line only through
    // them, and a line they change is stored at once.
    bool lineTextTyped(const QString &field, const QString &text);

protected:
    // The lock test of the commands: reads the stored state; true (after the
    // message) when the document is locked.
    bool refuseIfLocked();
    // A double-click in the line grid: the goods selection, or the kind's line query.
    void lineGridDoubleClicked();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    // Returns: the header labels in red.
    void markReturn();
    void readLookUps();
    void showHeader();
    void buildLineGrid();
    void loadLines();
    void applyLineRules();
    void headerEdited(const QString &field, const QVariant &value);
    bool saveHeader();
    void cancelHeader();
    // The save question of a dirty header; false when the window must not go on.
    bool resolveDirtyHeader();
    void moveTo(const std::function<bool()> &move);
    void reloadHeaders(const QString &code);
    int rowOfCode(const QString &code) const;
    // Opens the goods dialog, positioned on `typed` when it is not empty.
    void selectGoods(const QString &typed);
    // Puts the customer's last price of the line's goods into `values` (kinds
    // that have one); false after a database error.
    bool applyLastPrice(QVariantMap &values);
    bool checkRequirements(const QList<Requirement> &requirements, bool warning);
    // Stores the line being edited through the document store; on a refusal
    // says why, drops the edit (re-reading a locked document) and is false.
    bool postLine();
    bool lineIsNew() const;
    void reportWrite(const WriteResult &result);
    void runDialog(const char *className);
    // Approval through the kind's dialog: requirements, lines, a pending line edit
    // stored, and the kind's approve check; a message when something is missing.
    bool readyForApproveDialog();
    // The kind's approve check on the current document; a message naming the offending goods.
    bool passesApproveCheck();
    // Printing refused for an unapproved document where only approved ones print,
    // and asked for where they may.
    bool mayPrint();
    // The document through its print template.
    void printDocument();
    // The approve command of the kinds that approve without a dialog.
    void approveDocument();
    // Whether the shown document has reached its kind's final state (no more
    // edits of its header or lines).
    bool currentLocked() const;
    void approveSettlement();
    bool settlementLineTyped(const QString &field, const QString &text);

    const DocumentKind &m_kind;
    DocumentStore m_store;
    platform::Dataset *m_headers = nullptr;
    platform::NavigatorBar *m_navigator = nullptr;
    platform::Dataset *m_lines = nullptr;
    platform::DataGrid *m_grid = nullptr;
    WriteResult m_lineWrite;           // the outcome of the last line post
    int m_lineRefusals = 0;            // typed cells the set-text rules did not take
    QLabel *m_state = nullptr;         // the state in a red ellipse
    QLineEdit *m_stateEdit = nullptr;  // or in a read-only edit box (orders)
    QMenu *m_menu = nullptr;
    QHash<QString, QWidget *> m_editors;      // by header field
    QHash<QString, QAction *> m_actions;      // by item name
    QHash<QString, QPushButton *> m_buttons;  // by component name
    QVariantMap m_edited;                     // header columns changed since the last save
    bool m_showing = false;
    bool m_reloading = false;
    AppContext *m_app = nullptr;
};

}  // namespace server
