/*
 * Builds the back office's main window from the command table and keeps its menus, tool bar and
 * panels in step. Every table row becomes one QAction in m_actions; the buttons and links for
 * commands copy that action's enabled state and trigger it, and the action runs the command
 * through the AppContext. The actions must therefore exist before the tool bar and the panels are
 * built. Function windows are separate top-level windows, searched for among the application's
 * widgets whenever they are closed, arranged or stepped through. Leaving goes through closeEvent,
 * which asks, closes those windows and then emits programEnds.
 */
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "FrameArea.h"
#include "platform/DateEdit.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;

namespace {

// The left column: one button per navigation panel, in this order.
struct PanelDef
{
    Panel panel;
    QString button;  // objectName of the button
    QString caption;
    QString hint;
    QString name;        // objectName of the panel
    QString groupTitle;  // title of its group of document-query links
};

// The place in this list is also the page number in m_panels: the left column sends its loop index
// to showPanel, and buildPanels adds the pages from the same list. Moving an entry can change what
// kStartPanel points to.
const QList<PanelDef> &panelDefs()
{
    static const QList<PanelDef> defs = {
        {Panel::Jcda, u"BitBtn1"_s, u"基础档案"_s, QString(), u"jcda"_s, QString()},
        {Panel::Cggl, u"BitBtn4"_s, u"采购管理"_s, QString(), u"cggl"_s, u"单据查询"_s},
        {Panel::Pfgl, u"BitBtn5"_s, u"批发管理"_s, QString(), u"pfgl"_s, u"单据查询"_s},
        {Panel::Kcgl, u"BitBtn6"_s, u"库存管理"_s, QString(), u"kcgl"_s, u"单据查询"_s},
        {Panel::Lsgl, u"BitBtn2"_s, u"零售管理"_s, QString(), u"lsgl"_s, QString()},
        {Panel::Kcpd, u"BitBtn7"_s, u"库存盘点"_s, QString(), u"kcpd"_s, QString()},
        {Panel::Khyg, u"BitBtn8"_s, u"客户员工"_s, u"客户管理"_s, u"khyg"_s, QString()},
    };
    return defs;
}

const int kStartPanel = 3;  // kcgl

// The menu bar shows these from left to right. The first one must stay the system menu, because
// buildMenu hands it to buildSystemMenu, and each command path in the table must begin with one of
// them, because menuFor ends its climb at these menus.
const QStringList kTopMenus = {u"系统功能"_s, u"基础档案"_s, u"商品管理"_s,        u"采购管理"_s,
                               u"批发管理"_s, u"库存管理"_s, u"应收应付"_s,        u"零售管理"_s,
                               u"单据查询"_s, u"职员管理"_s, u"供应商-客户-会员"_s};

// Supplies the middle part of a link's object name, so that link 1 and group link 1 of cggl become
// cggl_link1 and cggl_group1 instead of clashing.
QString kindName(CommandControl::Kind kind)
{
    switch (kind) {
    case CommandControl::Kind::ToolButton: return u"tool"_s;
    case CommandControl::Kind::BigButton: return u"button"_s;
    case CommandControl::Kind::Link: return u"link"_s;
    case CommandControl::Kind::GroupLink: return u"group"_s;
    }
    return QString();
}

struct Placed
{
    const MenuCommand *command;
    CommandControl control;
};

// The controls of one place, ordered by their position.
QList<Placed> controlsAt(CommandControl::Kind kind, Panel panel)
{
    QList<Placed> out;
    for (const MenuCommand &command : MenuCommands::all()) {
        for (const CommandControl &control : command.controls) {
            if (control.kind == kind && (kind == CommandControl::Kind::ToolButton || control.panel == panel))
                out.append({&command, control});
        }
    }
    // Table order follows the menus and not the panels. The links of khyg come from the table as
    // positions 5, 4, 3, 1, 2 and leave here as 1 to 5.
    std::sort(out.begin(), out.end(),
              [](const Placed &a, const Placed &b) { return a.control.position < b.control.position; });
    return out;
}

// A control follows the enabled state of its command and runs it when used.
void bindToAction(QWidget *control, QAction *action)
{
    // enabledChanged reports only later changes, so the present state has to be copied first. The
    // click is connected by the callers, as the clicked signal belongs to the button classes and
    // not to QWidget.
    control->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, control, &QWidget::setEnabled);
}

// A link label: a link while its command is available, grey text otherwise.
void bindLinkToAction(QLabel *label, const QString &caption, QAction *action)
{
    // Label and caption are captured by value because the lambda outlives this call: it stays
    // connected to the action.
    const auto show = [label, caption](bool enabled) {
        label->setEnabled(enabled);
        // The enabled text is rich text, hence the escaping; the plain caption has no link left to
        // activate.
        label->setText(enabled ? u"<a href=\"run\">%1</a>"_s.arg(caption.toHtmlEscaped()) : caption);
    };
    show(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, label, show);
    QObject::connect(label, &QLabel::linkActivated, action, &QAction::trigger);
}

// The main window lays its tool bars out by their size hint, which follows the
// buttons and ignores a fixed height; this bar asks for its own height.
class FixedHeightToolBar : public QToolBar
{
public:
    FixedHeightToolBar(int height, QWidget *parent) : QToolBar(parent), m_height(height) { setFixedHeight(height); }
    QSize sizeHint() const override { return {QToolBar::sizeHint().width(), m_height}; }
    QSize minimumSizeHint() const override { return {QToolBar::minimumSizeHint().width(), m_height}; }

private:
    int m_height;
};

QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

QStyle::StandardPixmap toolPicture(const QString &item)
{
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {u"N20"_s, QStyle::SP_FileDialogDetailedView},
        {u"N14"_s, QStyle::SP_DirHomeIcon},
        {u"N32"_s, QStyle::SP_ArrowDown},
        {u"N76"_s, QStyle::SP_DialogSaveButton},
        {u"N35"_s, QStyle::SP_BrowserReload},
        {u"N28"_s, QStyle::SP_ArrowUp},
        {u"N64"_s, QStyle::SP_FileDialogContentsView},
    };
    return pictures.value(item, QStyle::SP_FileIcon);
}

}  // namespace

TMainForm::TMainForm(AppContext &context, QWidget *parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(u"MainForm"_s);
    setWindowTitle(u"Varnel超市后台管理系统"_s);
    // FormResize: the window never gets smaller than 640 x 480.
    setMinimumSize(640, 480);
    // The size it comes back to from maximised (the work area shows a whole panel).
    resize(1000, 660);
    // Closing this window does not end the event loop by itself; the end comes from programEnds,
    // which BackOffice connects to quit.
    setAttribute(Qt::WA_QuitOnClose, false);

    buildMenu();
    buildToolBar();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(buildLeftColumn());
    m_frameArea = new FrameArea(central);
    auto *work = new QVBoxLayout(m_frameArea);
    work->setContentsMargins(8, 8, 8, 8);
    work->addWidget(buildPanels(), 0, Qt::AlignLeft | Qt::AlignTop);
    middle->addWidget(m_frameArea, 1);
    outer->addLayout(middle, 1);
    outer->addWidget(buildBottomPanel());
    setCentralWidget(central);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    m_timer->start();

    connect(&m_context, &AppContext::operatorChanged, m_operator, &QLabel::setText);

    // Comes last because it needs the date pickers and the work area made above.
    FormCreate();
}

void TMainForm::FormCreate()
{
    // The pickers are already connected to the context, so a date that differs from the picker's
    // start value is reported back to it as the same day.
    m_dateFrom->setDate(m_context.workDateFrom().date());
    m_dateTo->setDate(m_context.workDateTo().date());
    // The background picture beside the program; none when missing or unreadable.
    m_frameArea->loadPicture(QApplication::applicationDirPath() + u"/server.bmp"_s);
}

void TMainForm::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);
    for (const QString &title : kTopMenus)
        m_menus.insert(title, bar->addMenu(title));

    for (const MenuCommand &command : MenuCommands::all()) {
        const QStringList path = command.menuPath();
        // The last part of the path is the command itself, the rest names its menus: for N57
        // menuFor gets 采购管理 and 商品采购报表, and 货品采购汇总表 is left for the action.
        QMenu *menu = menuFor(path.mid(0, path.size() - 1));
        QAction *action = menu->addAction(command.caption());
        action->setObjectName(command.item);
        action->setEnabled(command.available());
        const QString item = command.item;
        connect(action, &QAction::triggered, this, [this, item] { m_context.runCommand(item); });
        m_actions.insert(item, action);
    }
    // Runs after the loop, as it places its entries around the ones the table has put into the
    // menu.
    buildSystemMenu(m_menus.value(kTopMenus.first()));
}

// Returns the menu for a path and creates missing ones on the way. For 库存管理 > 库存盘点 the first call
// finds no entry, asks for 库存管理, which buildMenu has inserted, and adds 库存盘点 under it; the next
// row with that path finds it in m_menus. The climb ends at a top menu, so the first part must be
// in kTopMenus.
QMenu *TMainForm::menuFor(const QStringList &path)
{
    const QString key = path.join(u" > "_s);
    if (QMenu *menu = m_menus.value(key))
        return menu;
    QMenu *parentMenu = menuFor(path.mid(0, path.size() - 1));
    QMenu *menu = parentMenu->addMenu(path.constLast());
    m_menus.insert(key, menu);
    return menu;
}

void TMainForm::buildSystemMenu(QMenu *menu)
{
    // 换操作员 first, then the commands of the table (数据转结, 查询分析), with the
    // window menu between them, and 退出系统 last.
    auto *n8 = new QAction(u"换操作员"_s, this);
    n8->setObjectName(u"N8"_s);
    connect(n8, &QAction::triggered, this, &TMainForm::N8Click);
    menu->insertAction(menu->actions().value(0), n8);

    // Table rows such as N130 have made this submenu; the lines below use it without a test, so at
    // least one row must keep this path.
    QMenu *queries = m_menus.value(u"系统功能 > 查询分析"_s);
    queries->setObjectName(u"N131"_s);
    queries->menuAction()->setObjectName(u"N131"_s);

    auto *windows = new QMenu(u"窗口排列"_s, menu);
    windows->setObjectName(u"N50"_s);
    windows->menuAction()->setObjectName(u"N50"_s);
    // Inserting before the query submenu gives the order 换操作员, 数据转结, 窗口排列, 查询分析, then the
    // separator and 退出系统.
    menu->insertMenu(queries->menuAction(), windows);
    const struct
    {
        QString name;
        QString caption;
    } arrange[] = {{u"N78"_s, u"平铺"_s},     {u"N79"_s, u"层叠"_s},     {u"N85"_s, u"全部关闭"_s},
                   {u"N80"_s, u"排例图标"_s}, {u"N81"_s, u"上一窗口"_s}, {u"N82"_s, u"下一窗口"_s}};
    for (const auto &entry : arrange) {
        QAction *action = windows->addAction(entry.caption);
        action->setObjectName(entry.name);
        m_actions.insert(entry.name, action);
    }
    connect(m_actions.value(u"N78"_s), &QAction::triggered, this, [this] { arrangeWindows(true); });
    connect(m_actions.value(u"N79"_s), &QAction::triggered, this, [this] { arrangeWindows(false); });
    connect(m_actions.value(u"N85"_s), &QAction::triggered, this, &TMainForm::N85Click);
    // 排例图标: function windows are top-level windows; minimised they go to the
    // desktop's task bar, so there are no icons to arrange.
    connect(m_actions.value(u"N81"_s), &QAction::triggered, this, [this] { activateNeighbour(-1); });
    connect(m_actions.value(u"N82"_s), &QAction::triggered, this, [this] { activateNeighbour(1); });

    QAction *separator = menu->addSeparator();
    separator->setObjectName(u"N3"_s);
    auto *n6 = menu->addAction(u"退出系统"_s);
    n6->setObjectName(u"N6"_s);
    connect(n6, &QAction::triggered, this, &TMainForm::N6Click);
    m_actions.insert(u"N8"_s, n8);
    m_actions.insert(u"N6"_s, n6);
}

void TMainForm::buildToolBar()
{
    m_toolBar = new FixedHeightToolBar(70, this);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    const auto addButton = [this](const QString &name, const QString &caption, const QString &hint, const QIcon &icon) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint.isEmpty() ? caption : hint);
        button->setIcon(icon);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolBar->addWidget(button);
        return button;
    };

    for (const Placed &placed : controlsAt(CommandControl::Kind::ToolButton, Panel::Jcda)) {
        // 商品档案 keeps its own name; the others are named after their command.
        const QString item = placed.command->item;
        const QString name = item == u"N20"_s ? u"SpeedButton2"_s : u"tool_"_s + item;
        QToolButton *button = addButton(name, placed.control.caption, placed.control.hint,
                                        standardIcon(toolPicture(item)));
        QAction *action = m_actions.value(item);
        bindToAction(button, action);
        // Going through the action keeps one path for menu, bar and panels; a disabled action does
        // nothing on trigger.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        if (placed.control.position == 2)
            m_toolBar->addSeparator();
    }
    QToolButton *exit = addButton(u"SpeedButton12"_s, u"退出系统"_s, QString(),
                                  standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit, &QToolButton::clicked, this, &TMainForm::N6Click);
    m_toolBar->addSeparator();
}

QWidget *TMainForm::buildLeftColumn()
{
    // Made without a parent: adding it to the constructor's layout gives it one, which then owns
    // it. The stack of panels and the bottom panel work the same way.
    auto *column = new QFrame;
    column->setObjectName(u"Panel2"_s);
    column->setFixedWidth(215);
    column->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(column);
    const QList<PanelDef> &defs = panelDefs();
    for (int i = 0; i < defs.size(); ++i) {
        auto *button = new QPushButton(defs[i].caption, column);
        button->setObjectName(defs[i].button);
        button->setMinimumHeight(40);
        if (!defs[i].hint.isEmpty())
            button->setToolTip(defs[i].hint);
        connect(button, &QPushButton::clicked, this, [this, i] { showPanel(i); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return column;
}

QWidget *TMainForm::buildPanels()
{
    m_panels = new QStackedWidget;
    // Fits the size set in the constructor: 1000 wide less 215 for the left column and twice 8 for
    // the margins leaves 769 for these 753.
    m_panels->setFixedSize(753, 393);
    for (const PanelDef &def : panelDefs()) {
        auto *panel = new QFrame;
        panel->setObjectName(def.name);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        auto *layout = new QVBoxLayout(panel);

        // Big buttons: a picture above the caption, four to a row.
        auto *buttons = new QGridLayout;
        const QList<Placed> bigButtons = controlsAt(CommandControl::Kind::BigButton, def.panel);
        for (int i = 0; i < bigButtons.size(); ++i) {
            const Placed &placed = bigButtons[i];
            auto *button = new QToolButton(panel);
            button->setObjectName(def.name + u"_button"_s + QString::number(placed.control.position));
            button->setText(placed.control.caption);
            button->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
            button->setIconSize(QSize(48, 48));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            button->setMinimumSize(110, 80);
            QAction *action = m_actions.value(placed.command->item);
            bindToAction(button, action);
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
            // Row and column come from the list index and not from the position: the eight buttons
            // of kcgl fill two rows, with the fifth, at index 4, in row 4 / 4 = 1 and column 4 % 4
            // = 0.
            buttons->addWidget(button, i / 4, i % 4);
        }
        layout->addLayout(buttons);

        // Links: a small picture beside a label with a hand cursor.
        const auto makeLink = [this, &def](QWidget *parent, const Placed &placed) {
            auto *row = new QWidget(parent);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto *picture = new QLabel(row);
            picture->setPixmap(standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));
            auto *label = new QLabel(row);
            label->setObjectName(def.name + u"_"_s + kindName(placed.control.kind)
                                 + QString::number(placed.control.position));
            label->setCursor(Qt::PointingHandCursor);
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            bindLinkToAction(label, placed.control.caption, m_actions.value(placed.command->item));
            h->addWidget(picture);
            h->addWidget(label);
            h->addStretch(1);
            return row;
        };
        auto *lower = new QHBoxLayout;
        const QList<Placed> links = controlsAt(CommandControl::Kind::Link, def.panel);
        if (!links.isEmpty()) {
            auto *linkGrid = new QGridLayout;
            const int perColumn = 5;
            // Fills downwards first: of the seven links of lsgl, index 5 goes to row 0 of column
            // 1, and index 6 to row 1 below it.
            for (int i = 0; i < links.size(); ++i)
                linkGrid->addWidget(makeLink(panel, links[i]), i % perColumn, i / perColumn);
            lower->addLayout(linkGrid);
        }
        const QList<Placed> groupLinks = controlsAt(CommandControl::Kind::GroupLink, def.panel);
        if (!groupLinks.isEmpty()) {
            auto *group = new QGroupBox(def.groupTitle, panel);
            group->setObjectName(def.name + u"_group"_s);
            auto *groupGrid = new QGridLayout(group);
            const int perColumn = 4;
            for (int i = 0; i < groupLinks.size(); ++i)
                groupGrid->addWidget(makeLink(group, groupLinks[i]), i % perColumn, i / perColumn);
            lower->addWidget(group);
        }
        lower->addStretch(1);
        layout->addLayout(lower);
        layout->addStretch(1);
        m_panels->addWidget(panel);
    }
    m_panels->setCurrentIndex(kStartPanel);
    return m_panels;
}

QWidget *TMainForm::buildBottomPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"Panel1"_s);
    panel->setFixedHeight(26);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0);

    layout->addWidget(new QLabel(u"操作日期"_s, panel));
    m_dateFrom = new platform::DateEdit(panel);
    m_dateFrom->setObjectName(u"DateTimePicker2"_s);
    layout->addWidget(m_dateFrom);
    layout->addWidget(new QLabel(u"至"_s, panel));
    m_dateTo = new platform::DateEdit(panel);
    m_dateTo->setObjectName(u"DateTimePicker1"_s);
    layout->addWidget(m_dateTo);
    for (QDateEdit *picker : {m_dateFrom, m_dateTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    // The pickers show the day; the context keeps the time of day of each end.
    connect(m_dateFrom, &QDateEdit::dateChanged, &m_context, &AppContext::setWorkDateFrom);
    connect(m_dateTo, &QDateEdit::dateChanged, &m_context, &AppContext::setWorkDateTo);

    layout->addWidget(new QLabel(u" 操作员："_s, panel));
    m_operator = new QLabel(u"Label4"_s, panel);
    m_operator->setObjectName(u"Label4"_s);
    m_operator->setMinimumWidth(60);
    layout->addWidget(m_operator);
    m_clock = new QLabel(u"当前时间"_s, panel);
    m_clock->setObjectName(u"Label7"_s);
    layout->addWidget(m_clock);
    layout->addStretch(1);
    auto *picture = new QLabel(panel);
    picture->setPixmap(standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    layout->addWidget(picture);
    return panel;
}

void TMainForm::showPanel(int index) { m_panels->setCurrentIndex(index); }

// Finds the open function windows anew on each call: visible top-level widgets of type window or
// dialog, less the three shell windows known by object name. Menus, tool tips and other popups
// have another window type and drop out. A hidden window is not in the result, so closing and
// arranging pass it by. The order is that of topLevelWidgets and does not tell which window is in
// front.
QList<QWidget *> TMainForm::functionWindows()
{
    static const QStringList shellWindows = {u"MainForm"_s, u"login"_s, u"ztgl"_s};
    QList<QWidget *> windows;
    const QList<QWidget *> all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog))
            continue;
        if (shellWindows.contains(w->objectName(), Qt::CaseInsensitive))
            continue;
        windows << w;
    }
    return windows;
}

void TMainForm::N85Click()
{
    // The list is a finished copy, so windows vanishing from the screen during the loop do not
    // change it. close only asks: a window may refuse and then stays visible.
    for (QWidget *w : functionWindows())
        w->close();
}

void TMainForm::N8Click()
{
    N85Click();
    emit changeOperatorRequested();
}

// The menu entry and the tool button both end here; close leads to closeEvent, so neither skips
// the exit question.
void TMainForm::N6Click() { close(); }

void TMainForm::Timer1Timer() { m_clock->setText(u"当前时间:"_s + QTime::currentTime().toString(u"hh:mm:ss"_s)); }

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!MessageBox::question(this, u"是否要退出程序？"_s, u"提示"_s)) {
        event->ignore();
        return;
    }
    // A function window that refuses to close (it asks about unsaved work and
    // the operator keeps it) keeps the program running.
    N85Click();
    // Searched for again, since N85Click does not report refusals: whatever is still visible
    // counts as one.
    if (!functionWindows().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // With quitOnLastWindowClosed off, accepting the event would only close the window; the signal
    // is what makes BackOffice quit.
    emit programEnds();
}

void TMainForm::arrangeWindows(bool tile)
{
    const QList<QWidget *> windows = functionWindows();
    if (windows.isEmpty())
        return;
    // Global coordinates, because the function windows are top-level and not children of the work
    // area.
    const QRect area(m_frameArea->mapToGlobal(QPoint(0, 0)), m_frameArea->size());
    if (tile) {
        const int n = int(windows.size());
        // Aims at a nearly square grid: 5 windows give ceil(2.24) = 3 columns and (5 + 3 - 1) / 3
        // = 2 rows. On an area of 900 x 600 each tile is 300 x 300, and index 4 goes to column 1,
        // row 1; the sixth place stays empty. n is at least 1 here, so neither columns nor rows
        // can be zero.
        const int columns = int(std::ceil(std::sqrt(double(n))));
        const int rows = (n + columns - 1) / columns;
        const int w = area.width() / columns;
        const int h = area.height() / rows;
        for (int i = 0; i < n; ++i) {
            // Leaves the maximised or minimised state first, so that the geometry applies to a
            // normal window.
            windows[i]->showNormal();
            windows[i]->setGeometry(area.x() + (i % columns) * w, area.y() + (i / columns) * h, w, h);
        }
        return;
    }
    const int step = 30;
    const QSize size(area.width() * 2 / 3, area.height() * 2 / 3);
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        // Each window starts 30 pixels further right and down than the one before, so the third is
        // 60, 60 from the area's corner.
        windows[i]->setGeometry(QRect(area.topLeft() + QPoint(i * step, i * step), size));
        windows[i]->raise();
    }
}

void TMainForm::activateNeighbour(int step)
{
    const QList<QWidget *> windows = functionWindows();
    if (windows.isEmpty())
        return;
    // Gives -1 when the active window is not a function window; the first in the list is then
    // chosen whatever the step.
    const qsizetype current = windows.indexOf(QApplication::activeWindow());
    const qsizetype n = windows.size();
    // Steps round the ends. In C++ the remainder of a negative number is not positive, so n is
    // added and the remainder taken again: with 3 windows, from 0 by -1 gives (-1 + 3) % 3 = 2,
    // and from 2 by 1 gives 0.
    const qsizetype next = current < 0 ? 0 : ((current + step) % n + n) % n;
    windows[next]->raise();
    windows[next]->activateWindow();
}
