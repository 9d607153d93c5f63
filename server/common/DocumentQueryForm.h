#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include "MenuCommands.h"
#include "platform/DataGrid.h"

class AppContext;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlError;
class QTabWidget;

namespace server {

// What the third tab of a document query shows.
enum class QueryThirdTab {
    None,
    Settlements,  // settlement lines whose cgdh is the focused number
    Summary,      // a view already grouped per goods, over its own period
};

// One member of the document query family: the views it reads, its filters,
// its columns and its print window. Caption, form and rights name come from the
// menu command that opens the class.
struct DocumentQueryKind
{
    QString className;  // "Tcgshdcxmx"
    QString headView;   // head rows, live and archived
    QString lineView;   // lines, live and archived (or the line table)
    QString partyLabel;
    QString partyColumn;
    QString party2Label;  // transfer: the receiving warehouse
    QString party2Column;
    bool goodsFilter = true;
    QueryThirdTab third = QueryThirdTab::None;
    QString thirdCaption;
    QString thirdView;
    QList<platform::GridColumn> headColumns;
    QList<platform::GridColumn> lineColumns;
    QList<platform::GridColumn> thirdColumns;
    QString printClass;  // row of printKinds()
    // The printed header's select list over the head view: names as the
    // document tables have them, so templates print the same from either.
    QString printHeadColumns = QStringLiteral("*");
    bool openAtOnce = false;         // head query runs unfiltered when the window opens
    bool detailErrorsShown = false;  // a failing detail read reaches the error box
    bool detailWithoutTest = false;  // lines reread on every tab change, no head test
    QString headLayout;              // layout paths of the grids ("" for none)
    QString detailLayout;
};

const QList<DocumentQueryKind> &documentQueryKinds();
const DocumentQueryKind *findDocumentQueryKind(const QString &className);

// The query window of one document kind: filters by number, party or
// warehouse, goods and period over the kind's head view, shows the lines (and
// settlements or a per-goods summary) of the focused document and prints it
// through the kind's print window. It only reads.
class DocumentQueryForm : public QWidget
{
    Q_OBJECT

public:
    DocumentQueryForm(const QString &className, AppContext &context, QWidget *parent = nullptr);

    // The factory of a member's window, for MenuCommands::setWindowFactory.
    static WindowFactory factory(const QString &className);
    // Gives every member's command its factory (form name: the class without its "T").
    static void registerAll();

    const DocumentQueryKind &kind() const { return m_kind; }
    platform::DataGrid *headGrid() const { return m_grid1; }
    platform::DataGrid *lineGrid() const { return m_grid2; }
    platform::DataGrid *thirdGrid() const { return m_grid3; }
    QTabWidget *pages() const { return m_pages; }

    void FormCreate();
    void Button1Click();        // 查询
    void PageControl1Change();  // tab change
    void BitBtn1Click();        // 打印
    void Button2Click();        // 查询 of the summary tab

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The conditions of the heads' query from the filters, their values into `values`.
    QStringList headConditions(QVariantMap *values) const;
    // Without a chosen document the detail tabs give way to the first tab.
    void backToHeads();
    // The lines (and the settlements, where the kind has them) of document `code`.
    void showDetail(const QString &code);
    QString focusedCode() const;
    bool reopen(platform::DataGrid *grid, const QString &statement, const QVariantMap &values,
                const QList<platform::SortKey> &sort, QSqlError *error, bool snapshot = false);

    DocumentQueryKind m_kind;
    AppContext &m_context;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;  // receiving warehouse (transfer)
    QLineEdit *m_goods = nullptr;  // Edit3, Edit4 for the transfer
    QLineEdit *m_edit5 = nullptr;  // goods of the summary tab
    QDateEdit *m_date1 = nullptr;
    QDateEdit *m_date2 = nullptr;
    QDateEdit *m_date3 = nullptr;
    QDateEdit *m_date4 = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_print = nullptr;
    QTabWidget *m_pages = nullptr;
    platform::DataGrid *m_grid1 = nullptr;
    platform::DataGrid *m_grid2 = nullptr;
    platform::DataGrid *m_grid3 = nullptr;
    bool m_switching = false;
};

}  // namespace server
