/*
 * Offers the known prices of the goods on the current line and writes the chosen one back together
 * with the recomputed amount. The constructor builds the grid and calls FormCreate(), which reads
 * the prices for the line's goods and the header's customer. The button and a double-click both
 * end in BitBtn1Click(), which takes the focused price through lineAmount() and writePrice() and
 * then reloads the document window. Nothing is written when the amount is out of range.
 */
#include "SelectPriceDialog.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>

#include "platform/Decimal.h"
#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/DocumentRows.h"
#include "server/common/LineArithmetic.h"

using platform::MessageBox;
using server::DocumentForm;
using server::WriteResult;

namespace {

// The four list prices of the goods and the customer's last ten prices of
// them, newest first (ties of a day to the newest number).
const char *const kPrices =
    "select '零售价'::text as kdrq, ''::text as column1, lsj from spda where code=:code1 "
    "union all select '批发价', '', pfj from spda where code=:code2 "
    "union all select '会员价', '', hyj from spda where code=:code3 "
    "union all select '促销价', '', cxj from spda where code=:code4 "
    "union all (select to_char(kdrq, 'YYYY-MM-DD'), code, dj from xsdj_v where spcode=:code5 and kh=:kh "
    "order by kdrq desc, code desc limit 10)";

}  // namespace

// The same class serves two window names, so only the object name depends on className.
// FormCreate() comes last because it needs the grid.
SelectPriceDialog::SelectPriceDialog(const char *className, server::DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QString::fromLatin1(className).mid(1));
    setWindowTitle(QStringLiteral("选择单价"));
    setFixedSize(420, 320);
    auto *layout = new QVBoxLayout(this);
    m_grid = new server::DialogGrid(
        server::documentrows::cols({{"kdrq", "日期"}, {"lsj", "单价"}, {"column1", "单号"}}), this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    // kdrq is text in every branch of the query: price names in Chinese, dates as YYYY-MM-DD.
    // Descending text order puts the names above the digits and keeps the dates in calendar order.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The price names first, then the dates, newest first.
    m_grid->setSortKeys({{QStringLiteral("kdrq"), Qt::DescendingOrder}});
    layout->addWidget(m_grid, 1);
    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this);
    buttons.ok->setDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &SelectPriceDialog::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &SelectPriceDialog::BitBtn1Click);  // dxDBGrid1DblClick
    FormCreate();
}

// The field names the grid shows come from the first SELECT of the union, so the unnamed columns
// of the other branches must keep its order.
void SelectPriceDialog::FormCreate()
{
    const QString goods = m_document.currentLineValue(QStringLiteral("spcode")).toString();
    QVariantMap values{{QStringLiteral("kh"), m_document.headerValue(QStringLiteral("kh")).toString()}};
    // The statement uses a separate placeholder in each of its five branches, code1 to code5, and
    // all take the same goods code.
    for (int i = 1; i <= 5; ++i)
        values.insert(QStringLiteral("code%1").arg(i), goods);
    m_grid->run(m_document.documentStore().context().db, QString::fromUtf8(kPrices), values);
    m_grid->setFocus();
}

void SelectPriceDialog::BitBtn1Click()
{
    const QVariantMap row = m_grid->currentRow();
    // With no focused row there is no price to take, so confirming acts like cancelling.
    if (row.isEmpty()) {
        reject();
        return;
    }
    // An empty list price counts as 0.
    const Decimal price = Decimal::fromVariant(row.value(QStringLiteral("lsj")));
    // Computed before anything is written; an amount out of range leaves the dialog open for
    // another choice.
    const std::optional<Decimal> amount = lineAmount(price);
    if (!amount) {
        MessageBox::defaultError(this, QStringLiteral("金额超出范围."));
        return;
    }
    writePrice(price, *amount);
    // Reloading and closing follow even when writePrice() showed a refusal, so the window again
    // shows the stored line.
    if (auto *form = qobject_cast<DocumentForm *>(m_document.documentWindow()))
        form->reloadCurrent();
    accept();
}

// Uses the line's own quantity and tax rate with the new price. An out-of-range result passes
// through as an empty optional without being rounded.
std::optional<Decimal> SelectPriceDialog::lineAmount(const Decimal &price) const
{
    auto line = [this](const char *field) {
        return Decimal::fromVariant(m_document.currentLineValue(QLatin1String(field)));
    };
    // The final places come from the document kind's "je" column, or 2 when the kind has no such
    // column.
    const server::DocumentKind &kind = m_document.documentKind();
    const server::LineColumn *amountColumn = kind.lineColumn(QStringLiteral("je"));
    // The amount in money precision first, then to the column's places.
    const std::optional<Decimal> money = server::lines::amount(line("sl"), price, line("sui"), {18, 4});
    const std::optional<Decimal> amount = money ? std::optional<Decimal>(
                                              money->rounded(amountColumn ? amountColumn->scale : 2))
                                                : std::nullopt;
    return amount;
}

// Price and amount go out in a single writeLine() call, so the line is not stored with a new dj
// and the old je. The line is found by document number and id.
void SelectPriceDialog::writePrice(const Decimal &price, const Decimal &amount)
{
    const QString code = m_document.headerValue(QStringLiteral("code")).toString();
    const int id = m_document.currentLineValue(QStringLiteral("id")).toInt();
    const WriteResult r = m_document.documentStore().writeLine(
        code, id, {{QStringLiteral("dj"), price.toVariant()}, {QStringLiteral("je"), amount.toVariant()}});
    if (r.status == WriteResult::Locked)
        MessageBox::error(this, QStringLiteral("单据已经入账,不能再做修改."));
    else if (!r)
        MessageBox::databaseError(this, r.error);
}

void SelectPriceDialog::registerRunners()
{
    // Capturing the pointer by value is enough, since it points to a string literal that lives as
    // long as the program.
    for (const char *className : {"Txschxzdj", "Txsthxzdj"}) {
        DocumentForm::setDialogRunner(QLatin1String(className), [className](server::DocumentAccess &document) {
            SelectPriceDialog dialog(className, document, document.documentWindow());
            dialog.exec();
        });
    }
}
