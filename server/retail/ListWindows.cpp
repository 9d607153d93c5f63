/*
 * Puts a ListPanel into a top-level window with an exit button and opens its table at the end of
 * construction. The two concrete windows add no behaviour: each passes its form name, caption and
 * a PanelKind to the base constructor, and everything else follows from that description.
 */
#include "ListWindows.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::GridColumn;
using platform::NavigatorBar;

namespace retail {

ListWindow::ListWindow(AppContext &context, const QString &formName, const QString &caption, const PanelKind &kind,
                       QWidget *parent)
    : QWidget(parent), m_panel(new ListPanel(context.db(), kind, this))
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Window);
    // The exit button sits in the panel's own navigator bar but closes this window, so it is
    // connected here and not in the panel.
    QToolButton *exit = m_panel->navigator()->addButton(u"Exit"_s, u"退出&X"_s);
    connect(exit, &QToolButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    resize(480, 360);
    // Comes last, so the panel is complete and laid out before an error box can appear over it.
    // The result of open() is not used: the window stays usable for closing after a failure.
    FormCreate();
}

void ListWindow::FormCreate() { m_panel->open(); }

}  // namespace retail

using retail::PanelKind;

PanelKind Tsyyda::kind()
{
    // The values fill PanelKind by position, so the empty braces hold the places of the pick lists
    // and the in-use message.
    return {u"skyda"_s,
            {GridColumn(u"skyid"_s, u"收银员编码"_s, 100), GridColumn(u"skyname"_s, u"收银员名称"_s, 200)},
            u"skyid"_s,
            {},
            {{NavigatorBar::Insert, u"增加&A"_s},
             {NavigatorBar::Edit, u"修改&E"_s},
             {NavigatorBar::Post, u"保存&S"_s},
             {NavigatorBar::Cancel, u"取消&C"_s}},
            {},
            // The password is kept as a hash and changed in its own window.
            {u"skypass"_s}};
}

// kind() is static, which lets it run here before the base object exists.
Tsyyda::Tsyyda(AppContext &context, QWidget *parent) : ListWindow(context, u"syyda"_s, u"收银员档案"_s, kind(), parent)
{}

PanelKind Tsyfkfsda::kind()
{
    return {u"syfkfs"_s,
            {GridColumn(u"code"_s, u"编码"_s, 80), GridColumn(u"name"_s, u"名称"_s, 160),
             GridColumn(u"yn_ce"_s, u"是否超额付款"_s, 90)},
            u"code"_s,
            {{u"yn_ce"_s, {u"是"_s, u"否"_s}}},
            {{NavigatorBar::Insert, u"增加&A"_s},
             {NavigatorBar::Delete, u"删除"_s},
             {NavigatorBar::Edit, u"修改&E"_s},
             {NavigatorBar::Post, u"保存&S"_s},
             {NavigatorBar::Cancel, u"取消&C"_s}},
            u"某些档案正在使用中,不能删除."_s};
}

Tsyfkfsda::Tsyfkfsda(AppContext &context, QWidget *parent)
    : ListWindow(context, u"syfkfsda"_s, u"收银付款方式档案"_s, kind(), parent)
{}
