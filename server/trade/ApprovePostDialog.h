#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

#include "platform/Decimal.h"

class AppContext;
class QComboBox;
class QPushButton;

namespace platform {
class MoneyEdit;
}

namespace server {
class DocumentAccess;
}

// A member of the approve-and-settle dialog: the goods document it approves
// and the settlement it writes.
struct ApprovePostKind
{
    const char *className;        // "Tcgshshrz"
    const char *caption;          // "采购收货审核入账"
    const char *documentClass;    // the goods document window ("Tcgrkd")
    QStringList explanation;      // the two explanation labels; none for returns
    const char *totalStatement;   // the default amount, :code = the document number
    bool bounded;                 // the amount must not exceed the total
    const char *settlementClass;  // "Tcgfkd"
    const char *settlementRight;  // "采购付款单"
    const char *partyField;       // the document's party column, written into the settlement's
    // Returns: the settlement carries minus the amount, this remark followed by
    // the document number and ")", and no line.
    const char *remarkPrefix = nullptr;
};

const QList<ApprovePostKind> &approvePostKinds();
const ApprovePostKind *findApprovePostKind(const QString &className);

// ApprovePostDialog: asks for the amount settled now and its method, then
// approves the goods document and, for an amount above 0, writes and approves
// its settlement in the same transaction (all or nothing), and shows it in
// the settlement window. Built once; each member is a row.
class ApprovePostDialog : public QDialog
{
    Q_OBJECT
public:
    ApprovePostDialog(const ApprovePostKind &kind, server::DocumentAccess &document, AppContext *context,
                      QWidget *parent = nullptr);

    const ApprovePostKind &kind() const { return m_kind; }
    // The total of the document as read when the dialog opened.
    Decimal total() const { return m_total; }

    void FormCreate();
    void BitBtn1Click();  // 确定

    // Registers the members with the document windows (DocumentForm::setDialogRunner).
    static void registerRunners();

private:
    void buildWindow();
    // The payment methods, the first chosen.
    void readMethods(const QSqlDatabase &db);
    // The document's total, the default amount.
    void readTotal(const QSqlDatabase &db);
    // The amount within the document's total where it must be, the method's length; a message when not.
    bool checkEntry(const Decimal &amount, const QString &method);
    // Whether the user may make the settlement an amount above 0 needs; a message when not.
    bool maySettle();
    bool approve(const Decimal &amount, const QString &method);

    const ApprovePostKind &m_kind;
    server::DocumentAccess &m_document;
    AppContext *m_context;
    QComboBox *m_methods = nullptr;
    platform::MoneyEdit *m_amount = nullptr;
    QPushButton *m_ok = nullptr;
    Decimal m_total;
};
