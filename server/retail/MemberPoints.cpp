/*
 * Lists members by points range and lets the user clear one member's points or print the list.
 * Queries go through open(), which builds a fresh dataset, hands it to the grid and then drops the
 * former one, so m_points and the grid refer to the same rows. The constructor calls it with a
 * condition that matches nothing; runQuery calls it with the user's bounds. Clearing points ends
 * in runQuery again, so the list reflects the stored values.
 */
#include "MemberPoints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/DecimalEdit.h"
#include "platform/GridPrintExport.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::GridColumn;
using platform::MessageBox;

namespace retail {

MemberPoints::MemberPoints(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(u"Edit4"_s);
    Edit4->setMaxLength(20);
    auto calc = [this](const char *name, const QString &value) {
        auto *e = new platform::CalcEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setText(value);
        return e;
    };
    // The starting values work together: with base 100, the bounds 100 to 1000 select stored
    // points from 10000 to 100000.
    RxCalcEdit1 = calc("RxCalcEdit1", u"100"_s);
    RxCalcEdit2 = calc("RxCalcEdit2", u"1000"_s);
    RxCalcEdit3 = calc("RxCalcEdit3", u"100"_s);
    BitBtn1 = new QPushButton(u"查询&Q"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"积分清零"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn3 = new QPushButton(u"打印"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);

    dxDBGrid2 = new platform::DataGrid(this);
    dxDBGrid2->setObjectName(u"dxDBGrid2"_s);
    dxDBGrid2->setColumns({GridColumn(u"code"_s, u"会员编号"_s, 110), GridColumn(u"name"_s, u"会员名称"_s, 160),
                           GridColumn(u"jf"_s, u"目前积分"_s, 100).withFormat(u"0.##"_s)});
    // Editing is off because jf holds the divided figure, not the stored one.
    dxDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid2->setAppendAllowed(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"会员编号"_s, this));
    bar->addWidget(Edit4);
    bar->addWidget(new QLabel(u"会员积分"_s, this));
    bar->addWidget(RxCalcEdit1);
    bar->addWidget(new QLabel(u"至"_s, this));
    bar->addWidget(RxCalcEdit2);
    bar->addWidget(new QLabel(u"积分基数："_s, this));
    bar->addWidget(RxCalcEdit3);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(dxDBGrid2, 1);

    // No members yet, but the grid shows its column headers before the first query.
    open(u"jf FROM hyda WHERE false"_s, {});

    connect(BitBtn1, &QPushButton::clicked, this, &MemberPoints::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &MemberPoints::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &MemberPoints::BitBtn3Click);
}

void MemberPoints::BitBtn1Click() { runQuery(); }

bool MemberPoints::runQuery()
{
    const Decimal base = RxCalcEdit3->value();
    // Points are divided by the base: a base of 0 or below answers nothing sensible.
    if (base <= Decimal()) {
        MessageBox::warning(this, u"积分基数必须大于0."_s, u"提示"_s);
        return false;
    }
    // An empty input becomes the pattern that matches any code. Typed text is used as the LIKE
    // pattern itself: without a wildcard it finds just that code, while 12% finds the codes
    // starting with 12.
    const QString code = Edit4->text().isEmpty() ? u"%"_s : Edit4->text();
    // The bounds are multiplied by the base and compared with the stored points, while the shown
    // figure is divided by it. With base 100 and bounds 1 to 5, a member storing 250 passes 100 <=
    // 250 <= 500 and shows 2.5. Both bounds are inclusive; a lower bound above the upper one finds
    // nobody. The base is bound under three names, one for each place it is used.
    return open(
        u"jf / CAST(:base AS numeric) AS jf FROM hyda "
        "WHERE jf >= CAST(:lo AS numeric) * CAST(:base2 AS numeric) "
        "AND jf <= CAST(:hi AS numeric) * CAST(:base3 AS numeric) AND code LIKE :code ESCAPE ''"_s,
        {{u"base"_s, base.toVariant()},
         {u"base2"_s, base.toVariant()},
         {u"base3"_s, base.toVariant()},
         {u"lo"_s, RxCalcEdit1->value().toVariant()},
         {u"hi"_s, RxCalcEdit2->value().toVariant()},
         {u"code"_s, code}});
}

// The caller's text continues the select list after code and name, so it must start with an
// expression named jf, which the grid's third column reads. On failure the former list stays on
// show.
bool MemberPoints::open(const QString &rest, const QVariantMap &values)
{
    auto *points = platform::Dataset::query(m_context.db(), u"SELECT code, name, "_s + rest, values, this);
    points->setSort(u"code"_s);
    if (!points->open()) {
        MessageBox::databaseError(this, points->lastError());
        delete points;
        return false;
    }
    // The grid must move to the new dataset before the old one is deleted, or it would be left
    // pointing at a destroyed object. On the first call m_points is null and the delete does
    // nothing.
    dxDBGrid2->setDataset(points);
    delete m_points;
    m_points = points;
    return true;
}

void MemberPoints::BitBtn2Click()
{
    if (!m_points || m_points->isEmpty())
        return;
    // The code is taken before the question is asked, so the update applies to the member who was
    // current at the click.
    const QString code = m_points->text(u"code"_s);
    if (!MessageBox::question(this, u"是否将此会员的积分清除,重新记分？"_s, u"提示"_s))
        return;
    // The stored points become 0 whatever the base is. With a lower bound of 0 the member stays in
    // the list after the requery, showing 0; with a lower bound of 1 the row disappears.
    platform::sql::Query q(m_context.db(), u"UPDATE hyda SET jf = 0 WHERE code = :code"_s);
    q.bind(u"code"_s, code);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    // The cleared member leaves the list when the bounds no longer take it.
    runQuery();
}

void MemberPoints::BitBtn3Click()
{
    platform::GridPrintOptions options;
    options.title = printTitle();
    platform::GridPrintExport::preview(dxDBGrid2, options, this);
}

}  // namespace retail
