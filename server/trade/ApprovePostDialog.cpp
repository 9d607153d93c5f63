/*
 * Approves a trade document and, when the amount entered is positive, has its payment or receipt
 * created in the same service call. One dialog serves purchases, sales and their returns; a table
 * row supplies the texts, the total query, the limit and the settlement window. registerRunners
 * ties each row to a modal run over the document window. Opening loads the methods and the total;
 * OK checks the entry, the menu right and the user's consent before approve() stores pending
 * edits, calls the service and refreshes the windows involved.
 */
#include "ApprovePostDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "platform/Assert.h"
#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"
#include "platform/MoneyEdit.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"
#include "server/common/DocumentForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/Settlement.h"

using platform::MessageBox;
using server::DocumentForm;
using server::WriteResult;

namespace {

// The settlement header's fkfs holds eight characters (the methods' table ten).
constexpr int kMethodLength = 8;

}  // namespace

// The rows differ in more than text. Receipts and deliveries cap the amount at the document total;
// returns have no cap but carry a remark prefix, which approve() also takes as the sign that the
// settlement is negative. The list is static, so pointers and references to its rows stay valid
// after the call.
const QList<ApprovePostKind> &approvePostKinds()
{
    static const QList<ApprovePostKind> kinds = {
        {"Tcgshshrz",
         "采购收货审核入账",
         "Tcgrkd",
         {"录入单据的付款金额（如果不是即时结算,请输入", "结算金额为零）确认后,系统自动生成付款单。"},
         "select sum(je) from cgsh002 where code=:code",
         true,
         "Tcgfkd",
         "采购付款单",
         "ghs"},
        {"Txschshrz",
         "销售出货审核入账",
         "Txschd",
         {"录入单据的收款金额（如果不是即时结算,请输入", "结算金额为零）确认后,系统自动生成收款单。"},
         "select zje from xsch001 where code=:code",
         true,
         "Txsskd",
         "销售收款单",
         "kh"},
        {"Tcgthshrz",
         "采购退货审核入账",
         "Tcgthd",
         {},
         "select zje from cgth001 where code=:code",
         false,
         "Tcgfkd",
         "采购付款单",
         "ghs",
         "采购退货款(单号:"},
        {"Txsthshrz",
         "销售退货审核入账",
         "Txsthd",
         {},
         "select zje from xsth001 where code=:code",
         false,
         "Txsskd",
         "销售收款单",
         "kh",
         "销售退货款(单号:"},
    };
    return kinds;
}

// Returns a pointer into the static list, or null when no row has that class name.
const ApprovePostKind *findApprovePostKind(const QString &className)
{
    for (const ApprovePostKind &k : approvePostKinds())
        if (className.compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

ApprovePostDialog::ApprovePostDialog(const ApprovePostKind &kind, server::DocumentAccess &document, AppContext *context,
                                     QWidget *parent)
    : QDialog(parent), m_kind(kind), m_document(document), m_context(context)
{
    // Dropping the first letter and lowering the rest turns "Tcgshshrz" into "cgshshrz".
    setObjectName(QString::fromLatin1(kind.className).mid(1).toLower());
    setWindowTitle(QString::fromUtf8(kind.caption));
    buildWindow();
    FormCreate();
}

void ApprovePostDialog::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    // The return kinds have no explanation, so their window starts directly with the settlement
    // group.
    if (!m_kind.explanation.isEmpty()) {
        auto *top = new QHBoxLayout;
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image1"));
        image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        top->addWidget(image, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        for (int i = 0; i < m_kind.explanation.size(); ++i) {
            auto *label = new QLabel(m_kind.explanation.at(i), this);
            label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
            texts->addWidget(label);
        }
        top->addLayout(texts, 1);
        outer->addLayout(top);
    }
    auto *group = new QGroupBox(QStringLiteral("结算"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(group);
    m_methods = new QComboBox(group);
    m_methods->setObjectName(QStringLiteral("ComboBox1"));
    m_methods->setEditable(false);
    form->addRow(QStringLiteral("付款方式："), m_methods);
    m_amount = new platform::MoneyEdit(group);
    m_amount->setObjectName(QStringLiteral("dxCalcEdit1"));
    m_amount->setLabel(QStringLiteral("结算金额"));
    m_amount->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    form->addRow(QStringLiteral("结算金额："), m_amount);
    outer->addWidget(group);

    const platform::OkCancelButtons buttons = platform::addOkCancelRow(outer, this);
    m_ok = buttons.ok;
    m_ok->setDefault(true);
    buttons.cancel->setAutoDefault(false);

    connect(m_ok, &QPushButton::clicked, this, &ApprovePostDialog::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFocusProxy(m_amount);
}

void ApprovePostDialog::FormCreate()
{
    // Both queries use the document's own connection, so the dialog can open without an
    // application context.
    const QSqlDatabase db = m_document.documentStore().context().db;
    readMethods(db);
    readTotal(db);
    // The full document total is proposed; the user lowers it, or enters zero when nothing is
    // settled now.
    m_amount->setValue(m_total);
    m_amount->setFocus();
}

void ApprovePostDialog::readMethods(const QSqlDatabase &db)
{
    // The methods in the order the table returns them; the first is chosen.
    platform::sql::Query methods(db, QStringLiteral("select * from fkfs"));
    if (!methods.exec())
        MessageBox::databaseError(this, methods.error());
    while (methods.next())
        m_methods->addItem(methods.value(0).toString());
    // With an empty table nothing is selected, and the method passed on is an empty text.
    m_methods->setCurrentIndex(m_methods->count() > 0 ? 0 : -1);
}

// Runs the row's query for the current document code. The result is both the proposed amount and,
// for capped kinds, the limit in checkEntry, so it must be read before the amount field is filled.
void ApprovePostDialog::readTotal(const QSqlDatabase &db)
{
    platform::sql::Query total(db, QString::fromUtf8(m_kind.totalStatement));
    total.bind(QStringLiteral("code"), m_document.headerValue(QStringLiteral("code")).toString());
    if (!total.exec())
        MessageBox::databaseError(this, total.error());
    else if (total.next())
        m_total = total.decimal(0);
}

void ApprovePostDialog::BitBtn1Click()
{
    QString message;
    const std::optional<Decimal> amount = m_amount->amount(&message);
    if (!amount) {
        MessageBox::warning(this, message);
        m_amount->setFocus();
        return;
    }
    const QString method = m_methods->currentText();
    // The right to settle matters only for a positive amount. With zero, a user without that right
    // can still approve the document.
    if (!checkEntry(*amount, method) || (*amount > Decimal(0) && !maySettle()))
        return;
    if (!MessageBox::question(this, QStringLiteral("审核入账后将不能修改单据,是否继续?"), QStringLiteral("提示")))
        return;
    approve(*amount, method);
}

bool ApprovePostDialog::checkEntry(const Decimal &amount, const QString &method)
{
    // An amount equal to the total passes: for a total of 1000.00, 1000.00 is accepted and 1000.01
    // is refused.
    if (m_kind.bounded && m_total < amount) {
        MessageBox::error(this, QStringLiteral("结算金额大于单据金额."), QStringLiteral("提示"));
        return false;
    }
    if (method.size() > kMethodLength) {
        MessageBox::warning(this, QStringLiteral("付款方式不能超过%1个字符.").arg(kMethodLength));
        return false;
    }
    return true;
}

bool ApprovePostDialog::maySettle()
{
    QSqlError error;
    // Without an application context the right cannot be looked up and counts as missing.
    const bool allowed = m_context && m_context->hasMenuRight(QString::fromUtf8(m_kind.settlementRight), &error);
    // A failed lookup is shown as a database error and ends here, so the user is not also told
    // that the right is missing.
    if (error.isValid()) {
        MessageBox::databaseError(this, error);
        return false;
    }
    if (!allowed)
        MessageBox::warning(this, QStringLiteral("您无权执行该功能。"), QStringLiteral("提示"));
    return allowed;
}

// Returns true only after the service has approved the document. The windows are prepared first,
// the service call follows, and the displays are refreshed last. The code is read after the
// pending header is saved.
bool ApprovePostDialog::approve(const Decimal &amount, const QString &method)
{
    auto *documentForm = qobject_cast<DocumentForm *>(m_document.documentWindow());
    // The document's pending header edits go with its approval.
    if (documentForm && !documentForm->savePendingHeader())
        return false;
    const QString code = m_document.headerValue(QStringLiteral("code")).toString();
    // Needed even for a zero amount, because the service is constructed on this kind.
    const server::DocumentKind *settlementKind = server::findDocumentKind(QLatin1String(m_kind.settlementClass));
    SHOP_ASSERT(settlementKind);
    if (!settlementKind)
        return false;

    // Stays empty for a zero amount, which tells the service to approve without a settlement.
    std::optional<server::NewSettlement> settlement;
    // A guarded pointer turns null if the window is destroyed before the new settlement is to be
    // shown in it.
    QPointer<DocumentForm> settlementForm;
    if (amount > Decimal(0)) {
        // The settlement window, found or opened; its pending edit is stored first.
        const QString formName = settlementKind->formName();
        QWidget *window = AppContext::findForm(formName);
        if (window) {
            window->raise();
            window->activateWindow();
        } else if (m_context) {
            window = m_context->runCommand(settlementKind->menuCommand());
        }
        // The window may be missing or of another type; the approval then goes on and only the
        // final display of the settlement is skipped.
        settlementForm = qobject_cast<DocumentForm *>(window);
        if (settlementForm && !settlementForm->savePendingHeader())
            return false;
        server::NewSettlement s;
        s.party = m_document.headerValue(QLatin1String(m_kind.partyField)).toString();
        s.salesman = m_document.headerValue(QStringLiteral("ywy")).toString();
        s.method = method;
        // A return moves money the other way: 250 entered for a purchase return is stored as -250.
        s.amount = m_kind.remarkPrefix ? -amount : amount;
        // The prefix ends in an open bracket, so document TH01 gives "采购退货款(单号:TH01)".
        if (m_kind.remarkPrefix)
            s.remark = QString::fromUtf8(m_kind.remarkPrefix) + code + u')';
        // Only receipts and deliveries ask for a settlement line; for returns the remark carries
        // the document number instead.
        s.withLine = !m_kind.remarkPrefix;
        settlement = s;
    }

    const server::SettlementService service(*settlementKind, m_document.documentStore().context());
    QString settlementCode;
    const WriteResult r = service.approveWithSettlement(m_document.documentStore(), code, settlement, &settlementCode);
    if (!r) {
        switch (r.status) {
        case WriteResult::Duplicate: MessageBox::error(this, QStringLiteral("单号被占用,请重试一次.")); break;
        case WriteResult::OverSettled: MessageBox::error(this, server::overSettledMessage(r.document)); break;
        case WriteResult::Locked:
            // Another workstation approved (or removed) the document first.
            MessageBox::error(this, QStringLiteral("单据已经入账,不能再做修改."));
            if (documentForm)
                documentForm->reloadCurrent();
            // The document can no longer be approved from here, so the dialog closes. The other
            // failures leave it open for another attempt.
            reject();
            break;
        default: MessageBox::databaseError(this, r.error); break;
        }
        return false;
    }
    // Reloading makes the window show the approved state that the service wrote to the database.
    if (documentForm)
        documentForm->reloadCurrent();
    if (settlementForm)
        settlementForm->showDocument(settlementCode);
    MessageBox::information(this, QStringLiteral("此单据已审核入账成功."), QStringLiteral("提示"));
    accept();
    return true;
}

void ApprovePostDialog::registerRunners()
{
    for (const ApprovePostKind &kind : approvePostKinds()) {
        // The lambda outlives this loop, but the captured reference names a row of the static list
        // and not a loop copy, so it stays valid.
        DocumentForm::setDialogRunner(QLatin1String(kind.className), [&kind](server::DocumentAccess &document) {
            // If the document's window is not a DocumentForm, the dialog runs without a context
            // and a positive amount is refused by maySettle.
            auto *form = qobject_cast<DocumentForm *>(document.documentWindow());
            ApprovePostDialog dialog(kind, document, form ? form->appContext() : nullptr, document.documentWindow());
            dialog.exec();
        });
    }
}
