/*
 * Fills a trade document from an order, receipt or delivery picked in a two-grid dialog, driven by
 * a table of kinds that holds the SQL, the columns and the party column. registerRunners() ties
 * each row of the table to a class name, and the runner builds a dialog on the document passed to
 * it. Focus in the upper grid decides what the lower grid reads, and both are read-only views of
 * what the insert statement will copy. On confirmation the pending header is stored first, then
 * the store replaces the lines, then the document window reloads.
 */
#include "PullSourceDialog.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSplitter>

#include "platform/Dataset.h"
#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/DocumentRows.h"

using platform::MessageBox;
using server::DocumentForm;
using server::WriteResult;

namespace {

using namespace server::documentrows;

// A line column with a footer sum.
platform::GridColumn summed(const char *field, const char *label)
{
    return col(field, label).withFooter(platform::FooterKind::Sum);
}

// Shared by the two return rows of pullSourceKinds(). It is built during static initialisation of
// this file, and the table copies it on its first call, so pullSourceKinds() must not be called
// from another file's static initialiser.
const QList<platform::GridColumn> kReturnSourceLines = cols({{"code", "code"},
                                                             {"spcode", "商品编码"},
                                                             {"spname", "商品名称"},
                                                             {"jldw", "计量单位"},
                                                             {"bzgg", "包装规格"},
                                                             {"js", "件数"},
                                                             {"ss", "散数"},
                                                             {"sl", "数量"},
                                                             {"dj", "单价"},
                                                             {"sui", "税率"},
                                                             {"je", "金额"},
                                                             {"ddcode", "ddcode"},
                                                             {"id", "id"}});

// The open quantity of an order line split into packages and loose units:
// whole packages of bzgg (none without a package size) and the rest, so that
// sl = js × bzgg + ss also for fractions.
#define OPEN_LINE_VALUES                                                                                \
    "o.open, "                                                                                          \
    "CASE WHEN coalesce(l.bzgg, 0) > 0 THEN trunc(o.open / l.bzgg) ELSE 0 END, "                        \
    "CASE WHEN coalesce(l.bzgg, 0) > 0 THEN o.open - trunc(o.open / l.bzgg) * l.bzgg ELSE o.open END, " \
    "round(o.open * l.dj * (1 + coalesce(l.sui, 0) / 100), 2), l.code "

}  // namespace

// In both order rows the open quantity is sl minus shsl, a missing shsl counting as 0, and lines
// with nothing open are left out. With sl 40, shsl 14.5, bzgg 10, dj 2 and sui 13, open is 25.5,
// giving js 2, ss 5.5 and je 25.5 × 2 × 1.13 = 57.63. The return rows copy quantities and amounts
// unchanged where sl is above 0. Each insert writes the source's number into ddcode and keeps the
// source order through ORDER BY id.
const QList<PullSourceKind> &pullSourceKinds()
{
    // Built once and never changed, so references to its rows stay valid for the whole run; the
    // registered runners and every open dialog hold such references. The column list and the value
    // list of an insert must stay in step, the last value of OPEN_LINE_VALUES being the one for
    // ddcode.
    static const QList<PullSourceKind> kinds = {
        {
            "Tcgshxzcgdd",
            "选择采购订单",
            "select * from cgddcx_v where zt='正在执行' and zzzx='0'",
            cols({{"code", "单号"},
                  {"kdrq", "开单日期"},
                  {"ghsname", "供货商"},
                  {"jhrq", "交货日期"},
                  {"jhdz", "交货地址"},
                  {"zje", "总金额"},
                  {"ywy", "业务员"},
                  {"kdr", "开单人"},
                  {"bz", "备注"}}),
            "select * from cgdd002 where code=:code order by id",
            {col("spcode", "货品编码"), col("spname", "货品名称"), summed("sl", "订单量"), col("dj", "单价"),
             col("sui", "税率"), summed("je", "金额"), col("shsl", "收货数量")},
            "ghs",
            "INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, dj, sui, sl, js, ss, je, ddcode) "
            "SELECT :code, l.spcode, left(l.spname, 100), l.jldw, l.bzgg, l.dj, l.sui, " OPEN_LINE_VALUES
            "FROM cgdd002 l CROSS JOIN LATERAL (SELECT l.sl - coalesce(l.shsl, 0) AS open) o "
            "WHERE l.code = :source AND o.open > 0 ORDER BY l.id",
        },
        {
            "Txschxzxsdd",
            "选择销售订单",
            "select * from xsddcx_v where zt='正在执行' and zzzx='0'",
            cols({{"code", "单号"},
                  {"kdrq", "开单日期"},
                  {"khname", "客户名称"},
                  {"jhrq", "交货日期"},
                  {"jhdz", "交货地址"},
                  {"zje", "总金额"},
                  {"ywy", "业务员"},
                  {"kdr", "开单人"},
                  {"bz", "备注"}}),
            "select * from xsdd002 where code=:code order by id",
            {col("spcode", "货品编码"), col("spname", "货品名称"), summed("sl", "订单量"), col("dj", "单价"),
             col("sui", "税率"), summed("je", "金额"), col("shsl", "发货数量")},
            "kh",
            // The delivery line carries the goods' cost, as a typed line does.
            "INSERT INTO xsch002 (code, spcode, spname, jldw, bzgg, dj, sui, sl, js, ss, je, ddcode, jhj) "
            "SELECT :code, l.spcode, left(l.spname, 100), l.jldw, l.bzgg, l.dj, l.sui, " OPEN_LINE_VALUES
            ", s.jhj FROM xsdd002 l CROSS JOIN LATERAL (SELECT l.sl - coalesce(l.shsl, 0) AS open) o "
            "LEFT JOIN spda s ON s.code = l.spcode "
            "WHERE l.code = :source AND o.open > 0 ORDER BY l.id",
        },
        {
            "Tcgthxzrkd",
            "选择采购收货单",
            "select * from cgshcx_v where zt='审核入账' ",
            cols({{"code", "单号"},
                  {"kdrq", "开单日期"},
                  {"ghsname", "供货商名称"},
                  {"ckname", "仓库名称"},
                  {"zje", "总金额"},
                  {"yfje", "已付款"},
                  {"fplx", "发票类型"},
                  {"ywyname", "业务员名称"},
                  {"kdr", "开单人"},
                  {"zt", "单据状态"},
                  {"bz", "备注"}}),
            "select * from cgsh002 where code=:code order by id",
            kReturnSourceLines,
            "ghs",
            "INSERT INTO cgth002 (code, spcode, spname, jldw, bzgg, dj, sl, js, ss, sui, je, ddcode) "
            "SELECT :code, spcode, spname, jldw, bzgg, dj, sl, js, ss, sui, je, code FROM cgsh002 "
            "WHERE code = :source AND sl > 0 ORDER BY id",
        },
        {
            "Txsthxzchd",
            "选择销售出货单",
            "select * from xschcx_v where zt='审核入账' ",
            cols({{"code", "单号"},
                  {"kdrq", "开单日期"},
                  {"khname", "客户名称"},
                  {"ckname", "仓库名称"},
                  {"zje", "总金额"},
                  {"yfje", "已付款"},
                  {"fplx", "发票类型"},
                  {"ywyname", "业务员名称"},
                  {"kdr", "开单人"},
                  {"zt", "单据状态"},
                  {"bz", "备注"}}),
            "select * from xsch002 where code=:code order by id",
            kReturnSourceLines,
            "kh",
            "INSERT INTO xsth002 (code, spcode, spname, jldw, bzgg, dj, sl, js, ss, sui, je, ddcode, jhj) "
            "SELECT :code, spcode, spname, jldw, bzgg, dj, sl, js, ss, sui, je, code, jhj FROM xsch002 "
            "WHERE code = :source AND sl > 0 ORDER BY id",
        },
    };
    return kinds;
}

// The dialog keeps references to the kind and the document, so both must outlive it. The grids are
// created first, as children of the splitter, and the queries run last, once the buttons are
// connected.
PullSourceDialog::PullSourceDialog(const PullSourceKind &kind, server::DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_document(document)
{
    // The object name is the class name without its leading letter, for example "cgshxzcgdd" from
    // "Tcgshxzcgdd".
    setObjectName(QString::fromLatin1(kind.className).mid(1));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_sources = new server::DialogGrid(kind.sourceColumns, splitter);
    m_sources->setObjectName(QStringLiteral("dxDBGrid1"));
    m_lines = new server::DialogGrid(kind.lineColumns, splitter);
    m_lines->setObjectName(QStringLiteral("dxDBGrid2"));
    // The footer row is switched on only when a column asks for a sum, as the order kinds do
    // through summed().
    for (const platform::GridColumn &c : kind.lineColumns)
        if (c.footer != platform::FooterKind::None)
            m_lines->setFooterVisible(true);
    layout->addWidget(splitter, 1);

    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this);
    buttons.ok->setDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &PullSourceDialog::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The sources and their lines are read when the dialog opens.
    if (m_sources->run(document.documentStore().context().db, QString::fromUtf8(kind.sourceStatement), {})) {
        // Connected after the first run, so the lines of the initially focused source need the
        // explicit showLines() below. When the source query fails, neither happens and the lower
        // grid is never run.
        connect(m_sources->dataset(), &platform::Dataset::currentChanged, this, &PullSourceDialog::showLines);
        showLines();
    }
}

// Reads the lower grid again for the focused source. Without a focused row the code is an empty
// string, which is still bound, so the grid does not keep the lines of the source shown before.
void PullSourceDialog::showLines()
{
    const QString code = m_sources->currentRow().value(QStringLiteral("code")).toString();
    m_lines->run(m_document.documentStore().context().db, QString::fromUtf8(m_kind.linesStatement),
                 {{QStringLiteral("code"), code}});
}

void PullSourceDialog::BitBtn1Click()
{
    // The dialog closes whatever pull() returns; a refused or failed write has already shown its
    // message by then.
    pull();
    accept();
}

// Works on the focused source and the current document: check the lines, store the header, replace
// the lines, reload. It returns true only when the store reports success. The early returns leave
// the document's lines untouched.
bool PullSourceDialog::pull()
{
    // A source without lines pulls nothing.
    if (m_lines->currentRow().value(QStringLiteral("spcode")).toString().isEmpty())
        return false;
    // The cast gives null when the document's window is not a DocumentForm; storing the header and
    // reloading are then skipped, while the lines are still replaced.
    auto *form = qobject_cast<DocumentForm *>(m_document.documentWindow());
    // Pending header edits are stored first, as posting the header would.
    if (form && form->isHeaderDirty()) {
        // Bit6Click() returns no result, so the dirty flag is tested again: a header still dirty
        // was not stored, and the pull stops before any line is replaced.
        form->Bit6Click();
        if (form->isHeaderDirty())
            return false;
    }
    const QVariantMap source = m_sources->currentRow();
    // Taken after the header was stored, so it is the number of the document as it stands at the
    // moment of the write.
    const QString code = m_document.headerValue(QStringLiteral("code")).toString();
    // The party column has the same name in the source row and in the document header ("ghs" or
    // "kh"), so one name serves to read the value and to say where it goes. The source list must
    // therefore select that column even though the grid does not show it.
    const WriteResult r = m_document.documentStore().replaceLines(
        code, QLatin1String(m_kind.partyColumn), source.value(QLatin1String(m_kind.partyColumn)),
        QString::fromUtf8(m_kind.insertLines), source.value(QStringLiteral("code")).toString());
    // Locked is tested before the general failure because it has its own wording; any other
    // failure shows the database error.
    if (r.status == WriteResult::Locked)
        MessageBox::error(this, QStringLiteral("单据已经入账,不能再做修改."));
    else if (!r)
        MessageBox::databaseError(this, r.error);
    // The window reloads after a failure too, so it shows what the database holds rather than what
    // was attempted.
    if (form)
        form->reloadCurrent();
    return bool(r);
}

void PullSourceDialog::registerRunners()
{
    for (const PullSourceKind &kind : pullSourceKinds()) {
        // The lambda captures a reference to the table row itself, not to the loop's local name,
        // and the row lives as long as the program. A new dialog is built at each call, so the
        // source list is read afresh every time.
        DocumentForm::setDialogRunner(QLatin1String(kind.className), [&kind](server::DocumentAccess &document) {
            PullSourceDialog dialog(kind, document, document.documentWindow());
            dialog.exec();
        });
    }
}
