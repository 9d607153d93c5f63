/*
 * Shows the documents of one kind, a header with its lines, and lets the operator edit, renumber,
 * print, delete and approve them. Header edits collect in m_edited and reach the database on
 * saving or approval, while a typed line cell goes through lineTextTyped() and postLine() and is
 * stored at once. Moving to another header runs ADOTable1AfterScroll(), which refills editors and
 * lines; the hidden navigator's signal runs b1UpdateState() for the buttons. Commands such as
 * deleting and renumbering first ask the database through refuseIfLocked(). m_showing and
 * m_reloading keep the window's own fills and re-reads from passing for user actions.
 */
#include "DocumentForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <span>

#include "AppContext.h"
#include "ChangeNumberDialog.h"
#include "DocumentQueryForm.h"
#include "FindDocumentDialog.h"
#include "LineArithmetic.h"
#include "ReportTemplateForm.h"
#include "SelectGoodsDialog.h"
#include "Settlement.h"
#include "platform/Assert.h"
#include "platform/BoundEditors.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/DecimalEdit.h"
#include "platform/MessageBox.h"
#include "platform/MoneyEdit.h"
#include "platform/NavigatorBar.h"
#include "platform/Sql.h"

namespace server {

using platform::MessageBox;

namespace {

const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");

// The table lives inside the function so that it exists at the first call, even when a runner is
// registered during static initialisation. Keys are lower-case class names; setDialogRunner()
// writes them and runDialog() reads them.
QHash<QString, DocumentForm::DialogRunner> &dialogRunners()
{
    static QHash<QString, DocumentForm::DialogRunner> runners;
    return runners;
}

// Menu items of the window: name, caption, shortcut, handler.
struct MenuItem
{
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    void (DocumentForm::*handler)();
};

// The names become the keys of m_actions. N3, Bit1 and Bit4 are looked up there without a null
// test for both menu families, so both tables must carry them; N4 is looked up that way for the
// goods menu.
const MenuItem kMenu[] = {
    {"N2", "修改单号", QKeySequence(Qt::Key_F5), &DocumentForm::N2Click},
    {"Bit1", "第 一 单", QKeySequence(Qt::CTRL | Qt::Key_F), &DocumentForm::Bit1Click},
    {"Bit4", "最后一单", QKeySequence(Qt::CTRL | Qt::Key_L), &DocumentForm::Bit4Click},
    {"N4", "选择订单", QKeySequence(Qt::Key_F9), &DocumentForm::N4Click},
    {"N9", "选择货品", QKeySequence(Qt::Key_F8), &DocumentForm::N9Click},
    {"N10", "删除货品", QKeySequence(Qt::CTRL | Qt::Key_D), &DocumentForm::N10Click},
    {"N11", "历史价格", QKeySequence(Qt::CTRL | Qt::Key_J), &DocumentForm::N11Click},
    {"N3", "审核入账", QKeySequence(Qt::Key_F10), &DocumentForm::N3Click},
    {"N13", "单据查找", QKeySequence(Qt::Key_F3), &DocumentForm::N13Click},
};

// Payments and collections: no goods, pull or price command.
const MenuItem kSettlementMenu[] = {
    {"N2", "修改单号", QKeySequence(Qt::Key_F5), &DocumentForm::N2Click},
    {"Bit1", "第 一 单", QKeySequence(Qt::CTRL | Qt::Key_F), &DocumentForm::Bit1Click},
    {"Bit4", "最后一单", QKeySequence(Qt::CTRL | Qt::Key_L), &DocumentForm::Bit4Click},
    {"N13", "单据查找", QKeySequence(Qt::Key_F3), &DocumentForm::N13Click},
    {"N4", "删除记录", QKeySequence(Qt::CTRL | Qt::Key_D), &DocumentForm::N4DeleteRecordClick},
    {"N3", "审核入账", QKeySequence(Qt::Key_F10), &DocumentForm::N3Click},
};

// The buttons of the window: name, caption, handler.
struct ButtonItem
{
    const char *name;
    const char *caption;
    void (DocumentForm::*handler)();
};

// The names become the keys of m_buttons, and b1UpdateState() uses Bit2, Bit3 and Bit5 to Bit8
// without a null test. Bit1 and Bit4 are missing here because they are menu actions.
const ButtonItem kButtons[] = {
    {"Bit2", "上单&U", &DocumentForm::Bit2Click},       {"Bit3", "下单&D", &DocumentForm::Bit3Click},
    {"Bit5", "新开单&N", &DocumentForm::Bit5Click},     {"Bit6", "保存&S", &DocumentForm::Bit6Click},
    {"Bit7", "取消&C", &DocumentForm::Bit7Click},       {"Bit8", "删除&D", &DocumentForm::Bit8Click},
    {"BitBtn6", "打印&P", &DocumentForm::BitBtn6Click}, {"BitBtn3", "退出&X", &DocumentForm::BitBtn3Click},
};

}  // namespace

// ---- the window -------------------------------------------------------------

DocumentForm::DocumentForm(const DocumentKind &kind, DocumentContext context, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_store(kind, std::move(context))
{
    setObjectName(kind.formName());
    setWindowTitle(kind.caption());
    // The window frees itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(567, 350);
    resize(960, 560);

    // The datasets come first because buildWindow() connects the navigator and the grid to them.
    // They are opened only in FormCreate(), when the widgets that show their rows exist.
    m_headers = new platform::Dataset(m_store.context().db, QString::fromLatin1(kind.headerTable).toLower(), this);
    m_headers->setObjectName(QStringLiteral("ADOTable1"));
    // rowOfCode() turns a document number into a row by counting smaller ids, so this sort must
    // stay on id, ascending.
    m_headers->setSort(QStringLiteral("id"));
    m_lines = new platform::Dataset(m_store.context().db, QString::fromLatin1(kind.lineTable).toLower(), this);
    m_lines->setObjectName(QStringLiteral("ADOTable2"));
    buildWindow();
    if (kind.redLabels)
        markReturn();
    FormCreate();
}

DocumentForm::DocumentForm(const DocumentKind &kind, AppContext &context, QWidget *parent)
    : DocumentForm(kind, documentContext(context), parent)
{
    // Set after the delegated constructor has finished, so nothing reached from buildWindow() or
    // FormCreate() may use it. Only the line query of lineGridDoubleClicked() needs it, and that
    // tests it first.
    m_app = &context;
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::registerKinds(const QList<DocumentKind> &kinds)
{
    for (const DocumentKind &kind : kinds) {
        // The factory keeps a reference to the list's element, not a copy, and the window is built
        // from it much later. The list passed in must therefore outlive the registered factories.
        const bool known = MenuCommands::setWindowFactory(
            kind.formName(), [&kind](AppContext &context) -> QWidget * { return new DocumentForm(kind, context); });
        SHOP_ASSERT_X(known, kind.className);
    }
}

void DocumentForm::markReturn()
{
    if (QWidget *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->objectName() != u"DBText1")
                label->setStyleSheet(QStringLiteral("color: red;"));
}

DocumentContext DocumentForm::documentContext(const AppContext &context)
{
    return {context.db(), context.operatorCode(), context.workDateTo().date()};
}

void DocumentForm::setDialogRunner(const QString &className, DialogRunner runner)
{
    // Registering a name again replaces its runner, and an empty runner removes it. Lower-casing
    // here and in runDialog() makes the spelling of the class name irrelevant.
    if (runner)
        dialogRunners().insert(className.toLower(), std::move(runner));
    else
        dialogRunners().remove(className.toLower());
}

void DocumentForm::buildWindow()
{
    // The parts are built from top to bottom: header panel, line grid, button panel, then
    // navigator and menu. The menu code at the end needs m_grid, and FormCreate() needs m_editors,
    // m_buttons and m_actions filled.
    auto *outer = new QVBoxLayout(this);

    // Header panel: the editors in rows of three, the state beside them.
    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel1);
    int at = 0;
    QWidget *remark = nullptr;
    QLabel *remarkLabel = nullptr;
    for (const HeaderEditor &e : m_kind.editors) {
        const QString field = QLatin1String(e.field);
        auto *label = new QLabel(QString::fromUtf8(e.label), this);
        QWidget *editor = nullptr;
        switch (e.type) {
        case HeaderEditor::Type::Number: {
            auto *box = new QWidget(this);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QLatin1String(e.name));
            // The number is not edited in place. N2Click() changes it through a dialog, because
            // the store has to renumber the document as a whole.
            edit->setReadOnly(true);
            auto *button = new QToolButton(box);
            button->setObjectName(QLatin1String(e.name) + QStringLiteral("Button"));
            button->setText(QStringLiteral("…"));
            connect(button, &QToolButton::clicked, this, &DocumentForm::N13Click);  // Ed1ButtonClick
            button->setVisible(!m_kind.absentCommands.contains(QStringLiteral("N13")));
            row->addWidget(edit);
            row->addWidget(button);
            // The line edit is registered, not the box around it: showHeader() recognises editors
            // by their class, and Bit8Click() gives this one the focus. For the same reason the
            // key filter goes on the edit, and the common installation below leaves this type out.
            m_editors.insert(field, edit);
            editor = box;
            edit->installEventFilter(this);
            break;
        }
        case HeaderEditor::Type::Date: {
            auto *date = new platform::DateEdit(this);
            date->setObjectName(QLatin1String(e.name));
            date->setNullable(true);
            date->setWorkingDate(m_store.context().workDay);
            // Messages name the field without the colon and the padding blanks of its caption, so
            // "日 期：" becomes "日期".
            date->setLabel(QString::fromUtf8(e.label).remove(u'：').remove(u' '));
            // dateChanged also fires when showHeader() sets the date; headerEdited() drops those
            // calls while m_showing is set. An empty date is recorded as null, any other as the
            // start of its day.
            connect(date, &QDateEdit::dateChanged, this, [this, field, date] {
                headerEdited(field, date->isNull() ? QVariant() : QVariant(date->date().startOfDay()));
            });
            m_editors.insert(field, date);
            editor = date;
            break;
        }
        case HeaderEditor::Type::LookUp: {
            // Not bound to the header dataset: the window shows the value,
            // applies the lock rule and saves only the edited columns.
            auto *combo = new platform::DbLookupEdit(this);
            combo->setObjectName(QLatin1String(e.name));
            combo->link().show = nullptr;
            combo->link().setWritable = nullptr;
            combo->setEnabled(true);
            // The caption less its last character, for use in messages; the kind's captions must
            // therefore end in a one-character colon.
            const QString label = QString::fromUtf8(e.label).chopped(1);
            const int maxLength = e.maxLength;
            connect(combo, &QComboBox::activated, this, [this, field, combo, label, maxLength](int index) {
                const QVariant key = combo->itemData(index);
                // A value longer than the header column holds is refused before anything is written.
                if (maxLength > 0 && key.toString().size() > maxLength) {
                    // Nothing has been recorded yet, so showHeader() puts the previous value back
                    // into the editor.
                    showHeader();
                    MessageBox::warning(this, QStringLiteral("%1不能超过%2个字符.").arg(label).arg(maxLength));
                    return;
                }
                // Read before headerEdited(), which makes headerValue() return the new key. Read
                // afterwards, the two would be equal and a change of party would not refill the
                // lines.
                const QVariant before = headerValue(field);
                headerEdited(field, key.isNull() ? QVariant() : key);
                // Ed3CloseUp: another party lists its open documents as the lines.
                if (m_kind.settlement.partyField
                    && field.compare(QLatin1String(m_kind.settlement.partyField), Qt::CaseInsensitive) == 0
                    && before.toString() != key.toString())
                    Ed3CloseUp(key);
            });
            // A typed name takes its row; a name not in the list is refused
            // and the editor shows the stored value again.
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, field, combo, label] {
                // While the list is open or showHeader() is filling the editors, the text is not a
                // finished entry.
                if (m_showing || combo->view()->isVisible())
                    return;
                const QString typed = combo->currentText();
                // Emptied text stands for row 0, the blank row that clears the field. Other text
                // must match a whole name; MatchFixedString ignores case.
                const int index = typed.isEmpty()
                                      ? 0
                                      : static_cast<QComboBox *>(combo)->findText(typed, Qt::MatchFixedString);
                // Leaving the editor with its row unchanged must not mark the header as edited.
                if (index == combo->currentIndex())
                    return;
                if (index < 0) {
                    combo->setEditText(combo->itemText(combo->currentIndex()));
                    MessageBox::warning(this, QStringLiteral("%1中没有“%2”，请从列表中选择.").arg(label, typed));
                    return;
                }
                combo->setCurrentIndex(index);
                // setCurrentIndex() does not emit activated, so it is emitted here. A typed name
                // thus passes the same length test and party handling as one picked from the list.
                emit combo->activated(index);
            });
            m_editors.insert(field, combo);
            editor = combo;
            break;
        }
        case HeaderEditor::Type::Check: {
            auto *box = new QCheckBox(QString::fromUtf8(e.label), this);
            box->setObjectName(QLatin1String(e.name));
            // clicked comes from the user alone, not from setChecked() in showHeader(). The column
            // holds 1 or 0.
            connect(box, &QCheckBox::clicked, this, [this, field](bool on) { headerEdited(field, on ? 1 : 0); });
            // The check box carries the caption itself. The emptied label still takes its cell,
            // which keeps the columns of the panel aligned.
            label->clear();
            m_editors.insert(field, box);
            editor = box;
            break;
        }
        case HeaderEditor::Type::Pick: {
            auto *combo = new QComboBox(this);
            combo->setObjectName(QLatin1String(e.name));
            // Tells showHeader() that this combo has no blank first row, unlike the look-up
            // editors: an empty value selects no item here, but row 0 there.
            combo->setProperty("pick", true);
            for (const QString &item : e.pickItems)
                combo->addItem(item, item);
            connect(combo, &QComboBox::activated, this,
                    [this, field, combo](int index) { headerEdited(field, combo->itemData(index)); });
            m_editors.insert(field, combo);
            editor = combo;
            break;
        }
        case HeaderEditor::Type::Money: {
            auto *money = new platform::MoneyEdit(this);
            money->setObjectName(QLatin1String(e.name));
            // "金 额：" names the field "金额" in messages.
            money->setLabel(QString::fromUtf8(e.label).chopped(1).remove(u' '));
            connect(money, &QLineEdit::editingFinished, this, [this, field, money] {
                if (m_showing || !money->isEnabled() || !hasDocument())
                    return;
                QString message;
                const std::optional<Decimal> amount = money->amount(&message);
                if (!amount) {
                    // The header keeps its amount; nothing is written.
                    money->setValue(Decimal::readVariant(headerValue(field)));
                    MessageBox::warning(this, message);
                    return;
                }
                // Passing through the field without changing the amount leaves the header clean,
                // so no question about saving follows.
                if (Decimal::readVariant(headerValue(field)) != amount)
                    headerEdited(field, amount->toVariant());
            });
            m_editors.insert(field, money);
            editor = money;
            break;
        }
        case HeaderEditor::Type::Text: {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(e.name));
            if (e.maxLength > 0)
                edit->setMaxLength(e.maxLength);
            // textEdited reports typing only; setText() in showHeader() does not raise it.
            connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &t) { headerEdited(field, t); });
            m_editors.insert(field, edit);
            editor = edit;
            break;
        }
        }
        label->setBuddy(editor);
        if (e.type != HeaderEditor::Type::Number)
            editor->installEventFilter(this);
        // A kind can have one such editor, since a single pointer holds it until the bottom panel
        // is built. Skipping ++at leaves no gap in the header grid.
        if (e.bottomPanel) {
            remark = editor;
            remarkLabel = label;
            continue;
        }
        // Three label and editor pairs per row: for at = 4 the row is 4 / 3 = 1, the label goes to
        // column (4 % 3) * 2 = 2 and the editor to column 3.
        grid->addWidget(label, at / 3, (at % 3) * 2);
        grid->addWidget(editor, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    // The three editor columns share the width, whatever their editors hold.
    for (int column = 1; column < 6; column += 2)
        grid->setColumnStretch(column, 1);
    // One of m_stateEdit and m_state is created, and showHeader() tests m_stateEdit to know which
    // one to fill.
    if (m_kind.stateInEdit) {
        // The orders show their state in a read-only edit box.
        m_stateEdit = new QLineEdit(this);
        m_stateEdit->setObjectName(QStringLiteral("DBEdit1"));
        m_stateEdit->setReadOnly(true);
        m_stateEdit->setFocusPolicy(Qt::NoFocus);
        m_stateEdit->setMaximumWidth(100);
        grid->addWidget(m_stateEdit, 0, 6, Qt::AlignTop);
    } else {
        m_state = new QLabel(this);
        m_state->setObjectName(QStringLiteral("DBText1"));
        m_state->setAlignment(Qt::AlignCenter);
        m_state->setMinimumWidth(90);
        m_state->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; border-radius: 14px; padding: 4px;"));
        grid->addWidget(m_state, 0, 6, 2, 1);
    }
    outer->addWidget(panel1);

    buildLineGrid();
    outer->addWidget(m_grid, 1);

    // Bottom panel: the remark and the buttons.
    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QVBoxLayout(panel2);
    if (remark) {
        auto *row = new QHBoxLayout;
        row->addWidget(remarkLabel);
        row->addWidget(remark, 1);
        bottom->addLayout(row);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ButtonItem &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), panel2);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        buttons->addWidget(button);
        m_buttons.insert(QLatin1String(b.name), button);
    }
    bottom->addLayout(buttons);
    outer->addWidget(panel2);

    // The hidden navigator computes the states of the buttons.
    m_navigator = new platform::NavigatorBar(this);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setDataset(m_headers);
    m_navigator->hide();
    // Changes of the header dataset reach the buttons by this path: the navigator works out its
    // own button states, then b1UpdateState() copies them to the visible controls.
    connect(m_navigator, &platform::NavigatorBar::buttonsUpdated, this, &DocumentForm::b1UpdateState);
    // During a re-read the dataset moves through rows nobody asked for. With m_reloading set these
    // are skipped, and the re-reading code calls ADOTable1AfterScroll() once at the end, so lines
    // are loaded for the final row only.
    connect(m_headers, &platform::Dataset::currentChanged, this, [this] {
        if (!m_reloading)
            ADOTable1AfterScroll();
    });

    // The pop-up menu; its shortcuts work anywhere in the window.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const bool settlementMenu = m_kind.menu == MenuFamily::Settlement;
    const std::span<const MenuItem> menuItems = settlementMenu ? std::span<const MenuItem>(kSettlementMenu)
                                                               : std::span<const MenuItem>(kMenu);
    for (const MenuItem &item : menuItems) {
        auto *action = new QAction(QString::fromUtf8(item.caption), this);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, item.handler);
        // Registered before the test for absent commands, because ADOTable1AfterScroll() and
        // b1UpdateState() set the state of N3, Bit1 and Bit4 even where the kind hides them.
        m_actions.insert(QLatin1String(item.name), action);
        // A command the kind lacks stays hidden: no menu item, no shortcut.
        if (m_kind.absentCommands.contains(QLatin1String(item.name))) {
            action->setVisible(false);
            continue;
        }
        m_menu->addAction(action);
        // The window must own the action too: a shortcut of an action that sits only in a pop-up
        // menu does not depend on the window having the focus.
        addAction(action);
    }
    // Orders have neither a pull nor an approve command; returns name their pull.
    // The settlement menu's N4 is 删除记录, not a pull.
    if (!settlementMenu) {
        if (m_kind.pullCaption)
            m_actions.value(QStringLiteral("N4"))->setText(QString::fromUtf8(m_kind.pullCaption));
        if (!m_kind.pullDialog)
            m_actions.value(QStringLiteral("N4"))->setVisible(false);
    }
    if (m_kind.approveRoute == ApproveRoute::None)
        m_actions.value(QStringLiteral("N3"))->setVisible(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(mapToGlobal(pos)); });
    // A scroll area reports the position relative to its viewport, so it is mapped from there;
    // mapped from the grid itself, the menu would be off by the size of the headers.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

// The line grid: the kind's line columns over the document's lines, "合计" and
// the red sums in the footer, a blank row for a new line while the document is
// writable. Lines are written through the document store, typed cells through
// the set-text rules.
void DocumentForm::buildLineGrid()
{
    using platform::GridColumn;
    // A line is found again by its document and id: the line tables are
    // indexed on the document number, not on the id.
    m_lines->setKeyFields({QStringLiteral("code"), QStringLiteral("id")});
    // The kind's order of its lines ("cgdh DESC"), the line id last for ties.
    QList<platform::SortKey> order;
    for (const QString &part : QString::fromLatin1(m_kind.lineOrder).split(u',', Qt::SkipEmptyParts)) {
        // "cgdh DESC" splits into two words and gives a descending key on cgdh; a bare "id" has
        // one word and ascends.
        const QStringList words = part.simplified().split(u' ');
        const bool descending = words.size() > 1 && words.at(1).compare(u"DESC", Qt::CaseInsensitive) == 0;
        order.append({words.first(), descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    }
    // Ending on the id gives lines with equal sort values a fixed order, so they do not change
    // places between two reads. It is not added twice when the kind already ends with it.
    if (order.isEmpty() || order.last().field != u"id")
        order.append({QStringLiteral("id"), Qt::AscendingOrder});
    m_lines->setSort(order);
    // Tests the state as last read into the window. Commands that must know the state in the
    // database at this moment use refuseIfLocked().
    m_lines->setEditGuard([this](int) { return hasDocument() && !currentLocked(); });
    // m_lines->post() stores its row through here. An id of 0 stands for a new line, whose id
    // writeLine() returns through the pointer; a changed line is found by its original id. The
    // full result stays in m_lineWrite, because the dataset passes on no more than stored or not,
    // and postLine() needs the reason to choose its message.
    m_lines->setPostHandler([this](const platform::Dataset::PostRequest &request) {
        platform::Dataset::PostResult result;
        int id = request.inserting ? 0 : request.originalKey.value(QStringLiteral("id")).toInt();
        m_lineWrite = m_store.writeLine(currentCode(), id, request.changes, request.inserting ? &id : nullptr);
        result.stored = bool(m_lineWrite);
        if (result.stored) {
            // The key of the line as stored, with the id a new line has just received.
            result.key.insert(QStringLiteral("code"), currentCode());
            result.key.insert(QStringLiteral("id"), id);
        }
        return result;
    });

    QList<GridColumn> columns;
    bool sums = false;
    for (const LineColumn &c : m_kind.lineColumns) {
        const QString field = c.field();
        columns.append(c.grid);
        sums = sums || c.grid.footer == platform::FooterKind::Sum;
        // Typed text is accepted or refused by lineTextTyped(). The refusals are counted so that
        // approveDocument() can tell whether the cell it committed was turned down.
        m_lines->setTextHandler(field, [this, field](const QString &text) {
            const bool taken = lineTextTyped(field, text);
            if (!taken)
                ++m_lineRefusals;
            return taken;
        });
    }
    // The caption needs a column to sum and a first column whose footer is still free.
    if (sums && !columns.isEmpty() && columns.first().footer == platform::FooterKind::None)
        columns.first().withFooterText(QStringLiteral("合计"));

    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setColumns(columns);
    m_grid->setDataset(m_lines);
    m_grid->setFooterColor(Qt::red);
    // The blank row stands for a new line; a double click selects goods.
    m_grid->setAppendAllowed(false);
    m_grid->setMultiSelect(false);
    // Double click is left out of the edit triggers, because it belongs to
    // lineGridDoubleClicked().
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    // Lines stay in the order they were entered, unfiltered.
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::NoContextMenu);
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { lineGridDoubleClicked(); });
    // The grid's own delete key: the goods line, or the settlement line with its question.
    connect(m_grid, &platform::DataGrid::deleteRequested, this,
            m_kind.menu == MenuFamily::Settlement ? &DocumentForm::N4DeleteRecordClick : &DocumentForm::N10Click);
    // The goods name's edit button: the same tests and dialog as 选择货品.
    connect(m_grid, &platform::DataGrid::editButtonClicked, this, [this](int, const QString &field) {
        const LineColumn *column = m_kind.lineColumn(field);
        if (column && column->grid.editButton)
            N9Click();
    });
}

void DocumentForm::readLookUps()
{
    for (const HeaderEditor &e : m_kind.editors) {
        if (e.type != HeaderEditor::Type::LookUp)
            continue;
        // The cast relies on buildWindow(), which creates a DbLookupEdit for this editor type.
        auto *lookUp = static_cast<platform::DbLookupEdit *>(m_editors.value(QLatin1String(e.field)));
        // The drop-down grid shows the row's columns; the key and the shown
        // name are read even where the grid does not list them.
        QStringList columns;
        QStringList labels;
        for (const platform::GridColumn &c : e.dropDownColumns) {
            columns << c.field;
            labels << c.label;
        }
        // Compared without regard to case, so a column the grid already lists is not selected
        // twice. Columns and labels grow together, because setRows() gets them as matching lists.
        for (const char *needed : {e.lookUpKey, e.lookUpName}) {
            if (!columns.contains(QLatin1String(needed), Qt::CaseInsensitive)) {
                columns << QLatin1String(needed);
                labels << QLatin1String(needed);
            }
        }
        QString statement =
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), QLatin1String(e.lookUpTable));
        if (e.lookUpFilter)
            statement += QStringLiteral(" WHERE ") + QLatin1String(e.lookUpFilter);
        statement += QStringLiteral(" ORDER BY ") + QLatin1String(e.lookUpKey);
        platform::sql::Query q(m_store.context().db, statement);
        if (!q.exec()) {
            MessageBox::databaseError(this, q.error());
            // A table that cannot be read leaves its own editor without rows; the remaining
            // editors are still filled.
            continue;
        }
        // A blank first row clears the field.
        QList<QVariantList> rows{QVariantList(columns.size())};
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << q.value(c);
            rows << row;
        }
        lookUp->setRows(columns, labels, rows, QLatin1String(e.lookUpKey), QLatin1String(e.lookUpName));
    }
}

void DocumentForm::FormCreate()
{
    // The look-up rows must be there before the first showHeader(), or no stored key would find
    // its row and the editors would come up blank.
    readLookUps();
    // Opening and going to the last row both move the dataset; the flag holds back the reaction
    // until the explicit call below. The window thus starts on the document with the highest id.
    m_reloading = true;
    if (!m_headers->open())
        MessageBox::databaseError(this, m_headers->lastError());
    m_headers->last();
    m_reloading = false;
    ADOTable1AfterScroll();
    b1UpdateState();
    // The stored layout, once the grid has its columns.
    m_grid->setLayoutPath(QStringLiteral("\\Software\\server\\%1\\DBGridEh1").arg(m_kind.formName()));
}

bool DocumentForm::hasDocument() const { return m_headers->isActive() && !m_headers->isEmpty(); }

QString DocumentForm::currentCode() const
{
    return hasDocument() ? m_headers->text(QStringLiteral("code")) : QString();
}

bool DocumentForm::isHeaderDirty() const { return m_headers->isEditing(); }

QVariant DocumentForm::headerValue(const QString &field) const
{
    if (!hasDocument())
        return {};
    // An edited field wins over the dataset, so checks and dialogs see what the operator sees. The
    // key is present even when the field was cleared, in which case the null is returned and not
    // the stored value.
    if (m_edited.contains(field))
        return m_edited.value(field);
    return m_headers->value(field);
}

bool DocumentForm::lineIsNew() const { return m_lines->state() == platform::Dataset::State::Insert; }

// A new line already counts as a row of the dataset: with three stored lines and a fourth begun,
// rowCount() is 4 and this gives 3.
int DocumentForm::lineCount() const { return m_lines->rowCount() - (lineIsNew() ? 1 : 0); }

QVariant DocumentForm::currentLineValue(const QString &field) const
{
    // A new line gives empty values too. Commands that ask for spname therefore treat it like a
    // line without goods and leave it alone.
    if (lineIsNew() || m_lines->currentRow() < 0)
        return {};
    return m_lines->value(field);
}

bool DocumentForm::currentLocked() const
{
    // Judges by the zt value last read; which values are final is up to the kind. Without a
    // document the answer is false, so callers that need one test hasDocument() as well.
    return hasDocument() && m_kind.isFinal(m_headers->text(QStringLiteral("zt")));
}

void DocumentForm::showHeader()
{
    // Several editors signal a change when they are filled. The flag makes headerEdited() and the
    // editingFinished handlers ignore that, so showing a document does not mark it as edited.
    m_showing = true;
    for (const HeaderEditor &e : m_kind.editors) {
        const QString field = QLatin1String(e.field);
        const QVariant value = headerValue(field);
        QWidget *w = m_editors.value(field);
        // The order of the casts matters: a MoneyEdit is also a QLineEdit and would be shown as
        // plain text if that test came first. Likewise the pick combos must be sorted out before
        // the general QComboBox case.
        if (auto *money = qobject_cast<platform::MoneyEdit *>(w)) {
            money->setValue(value.isNull() ? std::nullopt : Decimal::readVariant(value));
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->setText(value.toString());
        } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDate(value.isNull() ? date->minimumDate() : value.toDate());
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(value.toInt() != 0);
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->property("pick").toBool()) {
            // A value missing from the list gives -1 from findData() and leaves the combo without
            // a selection.
            combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value.toString()));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A key missing from the table falls back to the blank row 0. Keys are matched without
            // regard to case.
            const int index = value.isNull() ? 0
                                             : combo->findData(value.toString(), Qt::UserRole, Qt::MatchFixedString);
            combo->setCurrentIndex(index < 0 ? 0 : index);
        }
    }
    const QString state = hasDocument() ? m_headers->text(QStringLiteral("zt")) : QString();
    if (m_stateEdit)
        m_stateEdit->setText(state);
    else
        m_state->setText(state);
    m_showing = false;
}

void DocumentForm::loadLines()
{
    // Lines are stored as they are typed: only a blank new line can be pending.
    m_lines->cancel();
    const QString code = currentCode();
    // The row is worth keeping only if the grid still shows lines of the same document. After a
    // move to another header the code differs and the grid starts at the top.
    const bool same = m_lines->isActive() && m_lines->rowCount() > 0 && hasDocument()
                      && m_lines->text(QStringLiteral("code")) == code;
    int row = same ? m_lines->currentRow() : 0;
    const QVariant id = same ? m_lines->value(QStringLiteral("id")) : QVariant();
    if (hasDocument())
        m_lines->setFilter(QStringLiteral("code = :code"), {{QStringLiteral("code"), code}});
    else
        m_lines->setFilter(QStringLiteral("1 = 0"));
    if (!(m_lines->isActive() ? m_lines->refresh() : m_lines->open())) {
        MessageBox::databaseError(this, m_lines->lastError());
        return;
    }
    // The line the clerk was on, found again by its id: lines before it may
    // have come or gone meanwhile (another workstation), and keys typed next
    // must not land on its neighbour.
    if (!id.isNull() && QLatin1String(m_kind.lineOrder) == u"id") {
        // In id order a line's row equals the number of smaller ids. With ids 3, 7 and 9 and the
        // clerk on 9, two come before it and the row is 2; if 7 has been deleted meanwhile, it is
        // 1. When the line itself is gone the second count is 0 and the old row number stays.
        platform::sql::Query q(
            m_store.context().db,
            QStringLiteral("SELECT count(*) FILTER (WHERE id < :id), count(*) FILTER (WHERE id = :id) "
                           "FROM %1 WHERE code = :code")
                .arg(QLatin1String(m_kind.lineTable)));
        q.bind(QStringLiteral("id"), id.toLongLong());
        q.bind(QStringLiteral("code"), code);
        if (q.exec() && q.next() && q.value(1).toInt() > 0)
            row = q.value(0).toInt();
    }
    // The row may lie past the end after a deletion, so it is limited to the last one: row 4 of
    // what are now four lines becomes row 3.
    if (m_lines->rowCount() > 0)
        m_lines->moveTo(qMin(row, m_lines->rowCount() - 1));
}

void DocumentForm::applyLineRules()
{
    const bool locked = currentLocked();
    const bool dirty = isHeaderDirty();
    bool newLines = false;
    for (const LineColumn &c : m_kind.lineColumns) {
        // Four conditions must hold: there is a document, its state is not final, the kind allows
        // editing the column, and no header edit is pending for a column that must wait for one.
        const bool writable = hasDocument() && !locked && c.editable() && !(dirty && c.lockedWhileHeaderDirty);
        m_grid->setColumnReadOnly(c.field(), !writable);
        // A kind without an spcode column, or with it locked, gets no blank row, since nothing
        // could be typed to start a line.
        if (c.field() == u"spcode")
            newLines = writable;  // a new line starts with its goods code
    }
    // A new line already begun is given up before the blank row it stands on is taken away.
    if (!newLines && lineIsNew())
        m_lines->cancel();
    m_lines->setBlankRow(newLines);
}

void DocumentForm::ADOTable1AfterScroll()
{
    // Has to come first: headerValue() prefers m_edited, so edits left from the previous document
    // would be shown as values of this one.
    m_edited.clear();
    showHeader();
    loadLines();
    const bool locked = currentLocked();
    const bool open = hasDocument() && !locked;
    for (const HeaderEditor &e : m_kind.editors) {
        // The number editor stays enabled on approved documents. It is read-only anyway, and its
        // text can still be selected.
        if (e.type == HeaderEditor::Type::Number)
            continue;
        m_editors.value(QLatin1String(e.field))->setEnabled(open);
    }
    // N3Click() tests this state again before it approves.
    m_actions.value(QStringLiteral("N3"))->setEnabled(!locked);
    applyLineRules();
}

void DocumentForm::b1UpdateState()
{
    using B = platform::NavigatorBar;
    // Copies the navigator's state for one button; the navigator follows the header dataset.
    auto enabled = [this](B::Button b) { return m_navigator->button(b)->isEnabled(); };
    m_actions.value(QStringLiteral("Bit1"))->setEnabled(enabled(B::First));
    m_buttons.value(QStringLiteral("Bit2"))->setEnabled(enabled(B::Prior));
    m_buttons.value(QStringLiteral("Bit3"))->setEnabled(enabled(B::Next));
    m_actions.value(QStringLiteral("Bit4"))->setEnabled(enabled(B::Last));
    // Settlements: 新开单 stays enabled (it stores a pending edit first).
    m_buttons.value(QStringLiteral("Bit5"))
        ->setEnabled(enabled(B::Insert) || (m_kind.newStaysEnabled && m_headers->isActive()));
    m_buttons.value(QStringLiteral("Bit6"))->setEnabled(enabled(B::Post));
    m_buttons.value(QStringLiteral("Bit7"))->setEnabled(enabled(B::Cancel));
    m_buttons.value(QStringLiteral("Bit8"))->setEnabled(enabled(B::Delete));
    // Beginning or ending a header edit changes isHeaderDirty(), on which the columns with
    // lockedWhileHeaderDirty depend, so the line rules are worked out again with the buttons.
    applyLineRules();
}

void DocumentForm::headerEdited(const QString &field, const QVariant &value)
{
    if (m_showing || !hasDocument() || currentLocked())
        return;
    // The first change puts the dataset into edit state, which is what isHeaderDirty() reports and
    // what the navigator reacts to. Nothing is written here.
    if (!m_headers->isEditing() && !m_headers->edit())
        return;
    m_headers->setValue(field, value);
    // m_edited collects the changed columns alone. saveHeader() passes just these to the store, so
    // columns the operator did not touch are not written back.
    m_edited.insert(field, value);
}

bool DocumentForm::saveHeader()
{
    // A date typed and not yet read (保存 by its Alt key) counts.
    for (QWidget *w : std::as_const(m_editors))
        if (auto *date = qobject_cast<platform::DateEdit *>(w); date && !date->commitTyped())
            return false;
    if (!isHeaderDirty())
        return true;
    // Read before the edit is dropped and the headers are re-read, as it is needed to return to
    // the same document.
    const QString code = currentCode();
    const WriteResult r = m_store.saveHeader(code, m_edited);
    if (!r) {
        // The edits stay, so the operator can mend them or cancel.
        if (r.status == WriteResult::Locked)
            MessageBox::error(this, kLocked);
        else
            MessageBox::error(this, QStringLiteral("您的操作不正确,导致单据异常,不能保存."));
        return false;
    }
    // The store has written the values, so the dataset's own pending edit is discarded and not
    // posted; the re-read then brings in the stored row.
    m_headers->cancel();
    m_edited.clear();
    reloadHeaders(code);
    return true;
}

void DocumentForm::cancelHeader()
{
    m_headers->cancel();
    m_edited.clear();
    ADOTable1AfterScroll();
}

bool DocumentForm::resolveDirtyHeader()
{
    // True means the caller may go on: nothing was pending, the edit was saved, or the operator
    // chose to drop it. False means that saving failed and the edits are still in the window.
    if (!isHeaderDirty())
        return true;
    if (MessageBox::question(this, QStringLiteral("单据已修改,是否要保存?")))
        return saveHeader();
    cancelHeader();
    return true;
}

void DocumentForm::moveTo(const std::function<bool()> &move)
{
    // The question comes before the move, since ADOTable1AfterScroll() clears m_edited once
    // another row is current.
    if (!resolveDirtyHeader())
        return;
    move();
}

int DocumentForm::rowOfCode(const QString &code) const
{
    // The headers are in id order: the row of a document is the number of
    // headers before it (read by the database, not by loading every row).
    platform::sql::Query q(m_store.context().db,
                           QStringLiteral("SELECT (SELECT count(*) FROM %1 b WHERE b.id < h.id) FROM %1 h "
                                          "WHERE h.code = :code")
                               .arg(QLatin1String(m_kind.headerTable)));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec() || !q.next())
        return -1;
    // With ids 2, 5 and 9, the document with id 9 has two headers before it and stands in row 2. A
    // row past the end is possible when documents were added after the dataset was read; -1 then
    // says not found, as for an unknown number or a failed query.
    const int row = q.value(0).toInt();
    return row < m_headers->rowCount() ? row : -1;
}

void DocumentForm::reloadHeaders(const QString &code)
{
    // Errors of the re-read are ignored: the window shows what it could read.
    m_reloading = true;
    m_headers->cancel();
    m_headers->open();
    const int row = rowOfCode(code);
    // A number that is not found, as after a deletion, leads to the last document.
    if (row >= 0)
        m_headers->moveTo(row);
    else
        m_headers->last();
    m_reloading = false;
    // Called by hand because m_reloading held back the reactions above. It also clears m_edited,
    // so a re-read ends a pending header edit.
    ADOTable1AfterScroll();
    b1UpdateState();
}

void DocumentForm::reloadCurrent() { reloadHeaders(currentCode()); }

bool DocumentForm::refuseIfLocked()
{
    // No document is no refusal: false comes back without a message, and callers test
    // hasDocument() themselves.
    if (!hasDocument())
        return false;
    // The state is asked from the database, because the one in the window may be out of date. No
    // value means that the document no longer exists.
    const std::optional<QString> state = m_store.state(currentCode());
    // A document another workstation approved or removed meanwhile counts as locked.
    if (!state || m_kind.isFinal(*state)) {
        MessageBox::error(this, kLocked);
        // The re-read shows the new state at once and drops pending header edits; a removed
        // document has nothing to return to.
        if (state)
            reloadCurrent();
        return true;
    }
    return false;
}

bool DocumentForm::checkRequirements(const QList<Requirement> &requirements, bool warning)
{
    for (const Requirement &r : requirements) {
        // Unsaved edits count, since headerValue() prefers them.
        const QString value = headerValue(QLatin1String(r.field)).toString().trimmed();
        // Keys compare as the database compares them: without regard to case.
        const bool missing = r.differentFrom
                                 ? value.compare(headerValue(QLatin1String(r.differentFrom)).toString().trimmed(),
                                                 Qt::CaseInsensitive)
                                       == 0
                                 : value.isEmpty();
        if (missing) {
            if (warning)
                MessageBox::warning(this, QString::fromUtf8(r.message));
            else
                MessageBox::error(this, QString::fromUtf8(r.message));
            return false;
        }
    }
    return true;
}

void DocumentForm::reportWrite(const WriteResult &result)
{
    switch (result.status) {
    case WriteResult::Ok:
    // Passes without a message; the caller sees the status for itself.
    case WriteResult::NotStored: break;
    case WriteResult::Locked:
        MessageBox::error(this, kLocked);
        // Locked is the one case that re-reads the document here. Callers test for it and skip
        // their own loadLines(), which would repeat the work.
        reloadCurrent();
        break;
    case WriteResult::OverSettled: MessageBox::error(this, overSettledMessage(result.document)); break;
    case WriteResult::Duplicate:
    case WriteResult::Failed: MessageBox::databaseError(this, result.error); break;
    }
}

bool DocumentForm::postLine()
{
    // Cleared first, so that a failure before the post handler runs is not explained by the result
    // of an earlier line.
    m_lineWrite = {};
    if (m_lines->post())
        return true;
    // Result and error are copied before cancel() and before reportWrite(), which may re-read the
    // document.
    const WriteResult r = m_lineWrite;
    const QSqlError error = m_lines->lastError();
    // The line keeps what it had; a line whose goods are not in the archive is
    // dropped without a word.
    m_lines->cancel();
    // The store refused nothing here, so the failure came from the dataset and its own error is
    // shown.
    if (r.status == WriteResult::Ok)
        MessageBox::databaseError(this, error);
    else
        reportWrite(r);
    return false;
}

void DocumentForm::runDialog(const char *className)
{
    if (!className)
        return;
    // The runner is copied out of the table, so it stays alive even if its name is registered anew
    // while the dialog is open. A name without a runner does nothing.
    const DialogRunner runner = dialogRunners().value(QString::fromLatin1(className).toLower());
    if (runner)
        runner(*this);
}

// ---- navigation and the header ----------------------------------------------

void DocumentForm::Bit1Click()
{
    moveTo([this] { return m_headers->first(); });
}
void DocumentForm::Bit2Click()
{
    moveTo([this] { return m_headers->prior(); });
}
void DocumentForm::Bit3Click()
{
    moveTo([this] { return m_headers->next(); });
}
void DocumentForm::Bit4Click()
{
    moveTo([this] { return m_headers->last(); });
}

void DocumentForm::Bit5Click()
{
    // With an edit pending, a kind with newStaysEnabled saves it and goes on only if that worked;
    // for other kinds the command does nothing.
    if (isHeaderDirty() && (!m_kind.newStaysEnabled || !saveHeader()))
        return;
    QString code;
    const WriteResult r = m_store.createDocument(&code);
    if (!r) {
        if (r.status == WriteResult::Duplicate)
            MessageBox::error(this, QStringLiteral("单号被占用,请重试一次."));
        else
            MessageBox::databaseError(this, r.error);
        return;
    }
    reloadHeaders(code);
    // The document is already stored at this point. Edit state is entered at once, so the header
    // counts as dirty before the first field is typed, and cancelling ends the edit without
    // removing the document.
    m_headers->edit();
}

void DocumentForm::Bit6Click() { saveHeader(); }

void DocumentForm::Bit7Click() { cancelHeader(); }

void DocumentForm::Bit8Click()
{
    // The lock is tested before the question, so the operator is not asked about a document that
    // cannot be deleted.
    if (!hasDocument() || refuseIfLocked())
        return;
    if (!MessageBox::question(this, QStringLiteral("删除后将不能恢复,是否删除此单据?")))
        return;
    // Takes the focus away from whatever editor or grid cell was in use before its document
    // disappears.
    m_editors.value(QStringLiteral("code"))->setFocus();
    const WriteResult r = m_store.deleteDocument(currentCode());
    if (!r) {
        reportWrite(r);
        return;
    }
    m_headers->cancel();
    // The edits belonged to the deleted document and must not reach the one shown next.
    m_edited.clear();
    reloadHeaders(QString());
}

void DocumentForm::BitBtn6Click()
{
    if (!hasDocument() || !mayPrint())
        return;
    printDocument();
}

bool DocumentForm::mayPrint()
{
    // Kinds with printOnlyApproved refuse an unapproved document outright; for the others the
    // operator decides below.
    if (m_kind.printOnlyApproved && m_headers->text(QStringLiteral("zt")) == u"未审核") {
        MessageBox::error(this, QStringLiteral("单据未审核,不能打印."));
        return false;
    }
    // An approved document makes the left side true, so the question is not asked for it.
    return m_headers->text(QStringLiteral("zt")) != u"未审核"
           || MessageBox::question(this, QStringLiteral("单据未审核,是否继续打印?"));
}

void DocumentForm::printDocument()
{
    ReportTemplateForm form(QLatin1String(m_kind.printKind), {m_store.context().db, m_store.context().operatorCode},
                            this);
    // The statements get nothing but the document number, so the print shows what is stored and
    // not a header edit still pending.
    const QString code = currentCode();
    if (!form.setHeaderQuery(QString::fromUtf8(m_kind.printHeaderStatement), code)
        || !form.setLinesQuery(QString::fromUtf8(m_kind.printLinesStatement), code))
        return;
    form.exec();
}

void DocumentForm::BitBtn3Click() { close(); }

void DocumentForm::closeEvent(QCloseEvent *event)
{
    // A dialog of this window runs its loop inside one of the window's
    // handlers: the window stays until it has ended.
    if (MessageBox::hasOpenModal(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- the menu -----------------------------------------------------------------

void DocumentForm::N2Click()
{
    if (refuseIfLocked() || !hasDocument())
        return;
    // The window is passed twice: as the DocumentAccess through which the dialog calls
    // renumberDocument(), and as its parent.
    ChangeNumberDialog dialog(m_kind.changeNumber, *this, this);
    dialog.setNumber(currentCode());
    dialog.exec();
}

void DocumentForm::N3Click()
{
    // The enabled state is tested again because the handler can also be called directly, not just
    // from the menu.
    if (!hasDocument() || m_kind.approveRoute == ApproveRoute::None
        || !m_actions.value(QStringLiteral("N3"))->isEnabled())
        return;
    // Kinds that approve by their own command do it here, settlements separately because their
    // amounts are compared first. The remaining route opens the kind's dialog once
    // readyForApproveDialog() agrees.
    if (m_kind.approveRoute == ApproveRoute::OwnCommand) {
        if (m_kind.arithmetic == Arithmetic::SettlementLines)
            approveSettlement();
        else
            approveDocument();
        return;
    }
    if (readyForApproveDialog())
        runDialog(m_kind.approveDialog);
}

bool DocumentForm::readyForApproveDialog()
{
    if (!checkRequirements(m_kind.approveRequirements, true))
        return false;
    // The current line stands for the whole list: no line at all, or one without a goods name,
    // gives an empty value and stops here.
    if (currentLineValue(QStringLiteral("spname")).toString().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请录入货品明细."));
        return false;
    }
    // A pending line edit is stored (and checked) first.
    if (m_lines->isEditing() && !postLine())
        return false;
    // Comes last, after the pending line has been stored, because the statement reads the lines
    // from the database.
    return !m_kind.approveCheckStatement || passesApproveCheck();
}

bool DocumentForm::passesApproveCheck()
{
    QVariantMap header;
    for (const HeaderValue &p : m_kind.approveCheckParameters)
        header.insert(QLatin1String(p.field), headerValue(QLatin1String(p.field)));
    // Error and finding come back separately: error tells whether the check could run, and the
    // returned name is what it objects to. An empty name without an error lets the approval go on.
    QSqlError error;
    const QString name = m_store.approveCheck(currentCode(), header, &error);
    if (error.isValid()) {
        MessageBox::databaseError(this, error);
        return false;
    }
    if (!name.isEmpty()) {
        MessageBox::warning(this, QString::fromUtf8(m_kind.approveCheckMessage) + name);
        return false;
    }
    return true;
}

void DocumentForm::approveDocument()
{
    if (!checkRequirements(m_kind.approveRequirements, true))
        return;
    // The cell still being typed into is stored before the question (whose
    // box would otherwise take the focus from it); a refused value stops here.
    const int refusals = m_lineRefusals;
    // commitEditor() sends the typed text through the line's text handler. The handler may refuse
    // it without the call itself failing, and the changed counter reveals that.
    if (!m_grid->commitEditor() || m_lineRefusals != refusals)
        return;
    // A new line still without its goods code is not posted, as it holds nothing to store.
    if (m_lines->isEditing() && !lineIsNew() && !postLine())
        return;
    if (!MessageBox::question(this, QStringLiteral("审核入账后将不能修改单据,是否继续?")))
        return;
    const QString code = currentCode();
    // The pending header edits go along with the approval in one call, so they are not saved
    // separately beforehand.
    const WriteResult r = m_store.approve(code, m_edited, {});
    if (!r) {
        // Nothing was stored: the header edit is cancelled and the document shown as stored.
        m_headers->cancel();
        m_edited.clear();
        if (r.status == WriteResult::Locked)
            MessageBox::error(this, kLocked);
        else
            MessageBox::databaseError(this, r.error);
        reloadHeaders(code);
        return;
    }
    m_headers->cancel();
    m_edited.clear();
    MessageBox::information(this, QStringLiteral("此单据已审核入账成功."));
    reloadHeaders(code);
}

void DocumentForm::N4Click()
{
    // The lock test comes first because it may re-read the header, and the requirements must be
    // checked against the current values. They are reported as errors here, whereas approving
    // reports them as warnings.
    if (refuseIfLocked() || !checkRequirements(m_kind.pullRequirements, false) || !hasDocument())
        return;
    runDialog(m_kind.pullDialog);
}

void DocumentForm::N9Click()
{
    if (refuseIfLocked() || !checkRequirements(m_kind.selectRequirements, false) || !hasDocument())
        return;
    selectGoods(QString());
}

void DocumentForm::selectGoods(const QString &typed)
{
    // The dialog adds its goods through addGoods(). Text typed into the code cell without a match
    // places its list near that entry.
    SelectGoodsDialog dialog(m_kind.selectGoods, *this, this);
    if (!typed.isEmpty())
        dialog.positionOn(typed);
    dialog.exec();
    // The lines as the database stored them (column defaults included).
    loadLines();
}

void DocumentForm::N10Click()
{
    if (refuseIfLocked())
        return;
    const QString name = currentLineValue(QStringLiteral("spname")).toString();
    // A new line or one without goods has nothing to delete and ends the command without a
    // message.
    if (name.isEmpty() || currentLineValue(QStringLiteral("spcode")).toString().isEmpty())
        return;
    // Name and id are taken before the question, so the line deleted is the one the question
    // names.
    const int id = currentLineValue(QStringLiteral("id")).toInt();
    if (!MessageBox::question(this, QStringLiteral("是否要删除当前货品? 品名：") + name))
        return;
    const WriteResult r = m_store.deleteLine(currentCode(), id);
    reportWrite(r);
    // When the document is locked, reportWrite() has already re-read it.
    if (r.status != WriteResult::Locked)
        loadLines();
}

void DocumentForm::N11Click()
{
    if (!m_kind.priceDialog || refuseIfLocked())
        return;
    if (currentLineValue(QStringLiteral("spname")).toString().isEmpty())
        return;
    runDialog(m_kind.priceDialog);
}

void DocumentForm::approveSettlement()
{
    if (!checkRequirements(m_kind.approveRequirements, true))
        return;
    // Lines are stored as they are typed: no line edit is pending here.
    Decimal settled;
    const int amount = m_lines->fieldIndex(QStringLiteral("fkje"));
    // lineCount() leaves out a new line, so the sum covers stored lines.
    for (int row = 0; row < lineCount(); ++row)
        settled += Decimal::fromVariant(m_lines->valueAt(row, amount));
    // A document whose lines settle nothing may carry any amount.
    if (!settled.isZero() && Decimal::fromVariant(headerValue(QStringLiteral("fkje"))) < settled) {
        MessageBox::warning(this, QStringLiteral("付款金额不能小于明细金额."));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("审核入账后将不能修改单据,是否继续?")))
        return;
    // The approval gets just the document number, so the header has to be stored first for the
    // amount checked above to count. If the approval is then refused, the header stays saved.
    if (!saveHeader())
        return;
    const WriteResult r = SettlementService(m_kind, m_store.context()).approve(currentCode());
    if (!r) {
        reportWrite(r);
        return;
    }
    MessageBox::information(this, QStringLiteral("此单据已审核入账成功."));
    // The approved document is read-only at once.
    reloadCurrent();
}

void DocumentForm::N4DeleteRecordClick()
{
    if (!hasDocument() || refuseIfLocked())
        return;
    const int id = currentLineValue(QStringLiteral("id")).toInt();
    // Without a current line the value is empty and converts to 0, which ends the command before
    // the question.
    if (id <= 0 || !MessageBox::question(this, QStringLiteral("是否要删除当前记录?")))
        return;
    // The header amount stays as the operator entered it.
    const WriteResult r = m_store.deleteLine(currentCode(), id);
    reportWrite(r);
    if (r.status != WriteResult::Locked)
        loadLines();
}

void DocumentForm::Ed3CloseUp(const QVariant &party)
{
    if (!hasDocument())
        return;
    // The store replaces the lines in the database at once, and loadLines() then shows the new
    // ones.
    const WriteResult r = m_store.refillSettlementLines(currentCode(), party.toString());
    reportWrite(r);
    if (r.status != WriteResult::Locked)
        loadLines();
}

void DocumentForm::N13Click()
{
    // Settled before the dialog opens, because locateDocument() moves to the document found
    // without asking about pending edits.
    if (!resolveDirtyHeader())
        return;
    FindDocumentDialog dialog(m_kind.findDocument, *this, this);
    dialog.exec();
}

// ---- the lines ------------------------------------------------------------------

bool DocumentForm::lineTextTyped(const QString &field, const QString &text)
{
    // The return value tells the grid whether the text was taken. Text is accepted only while the
    // line is in edit state, since the rules below set further fields of the same row.
    if (!hasDocument() || !m_lines->isEditing())
        return false;
    if (m_kind.arithmetic == Arithmetic::SettlementLines)
        return settlementLineTyped(field, text);
    if (field == u"spcode") {
        // An emptied code is refused, so a line does not lose its goods this way.
        if (text.trimmed().isEmpty())
            return false;
        QSqlError error;
        QVariantMap header;
        // The look-up may depend on header fields, and the kind names which. Their values include
        // unsaved edits.
        for (const HeaderValue &p : m_kind.typedCodeParameters)
            header.insert(QLatin1String(p.field), headerValue(QLatin1String(p.field)));
        const QVariantMap goods = m_store.lookUpTypedCode(text, header, &error);
        if (error.isValid()) {
            MessageBox::databaseError(this, error);
            return false;
        }
        if (goods.isEmpty()) {
            const MissingGoods missing = m_kind.missingGoods;
            if (!m_kind.typedCodeSilent
                && (missing == MissingGoods::Message || missing == MissingGoods::MessageThenSelect))
                MessageBox::error(this, QStringLiteral("没有找到此供货商的商品."));
            if (missing == MissingGoods::MessageThenSelect || missing == MissingGoods::Select) {
                // The dialog opens once the grid has let go of the cell.
                m_lines->cancel();
                const QString typed = text.trimmed();
                QTimer::singleShot(0, this, [this, typed] { selectGoods(typed); });
                return false;
            }
            // The line's edit is cancelled; a new line stays blank for another try.
            if (!lineIsNew())
                m_lines->cancel();
            return false;
        }
        QVariantMap values = goodsLineValues(m_kind.typedCodeWrites, goods);
        // Follows goodsLineValues() because it needs the spcode set there, and it may replace the
        // dj that came with the goods.
        if (!applyLastPrice(values))
            return false;
        // The code and the fields copied from the goods go into the row together and are stored by
        // one post.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_lines->setValue(it.key(), it.value());
        return postLine();
    }
    // The other cells of a new line wait for its goods code.
    if (lineIsNew())
        return false;
    if (field == u"spname")
        return m_lines->setValue(field, text) && postLine();
    // Each rule does nothing on a line without goods.
    if (m_lines->text(QStringLiteral("spname")).isEmpty())
        return false;
    // Reads the line as it was before this entry; the typed text arrives separately in text.
    auto v = [this](const char *f) { return Decimal::fromVariant(m_lines->value(QLatin1String(f))); };
    QVariantMap values;
    if (m_kind.arithmetic == Arithmetic::Correction) {
        // The corrected quantity; the difference against the book stock follows.
        if (field != u"gzsl")
            return false;
        QString message;
        const std::optional<Decimal> typed = lines::parseTyped(text, {}, &message);
        // A typed quantity of 95 against kcsl 100 gives a yksl of -5. checkedSub() gives no value
        // on overflow; the message is then still empty, and the range message is shown in its
        // place.
        const std::optional<Decimal> difference = typed ? typed->checkedSub(v("kcsl")) : std::nullopt;
        if (!difference) {
            MessageBox::defaultError(this, message.isEmpty() ? QStringLiteral("数值超出范围，不能保存.") : message);
            return false;
        }
        values = {{QStringLiteral("gzsl"), typed->toVariant()}, {QStringLiteral("yksl"), difference->toVariant()}};
    } else {
        if (m_kind.arithmetic != Arithmetic::GoodsLines && m_kind.arithmetic != Arithmetic::StockLines)
            return false;
        // Stock lines are priced at the cost price jhj, without tax.
        const bool stock = m_kind.arithmetic == Arithmetic::StockLines;
        const QString price = stock ? QStringLiteral("jhj") : QStringLiteral("dj");
        static const QHash<QString, lines::TypedField> quantities = {{QStringLiteral("js"), lines::TypedField::Js},
                                                                     {QStringLiteral("ss"), lines::TypedField::Ss},
                                                                     {QStringLiteral("sl"), lines::TypedField::Sl}};
        lines::TypedField typedField;
        if (quantities.contains(field))
            typedField = quantities.value(field);
        else if (field == price)
            typedField = lines::TypedField::Dj;
        else if (field == u"sui" && !stock)
            typedField = lines::TypedField::Sui;
        else
            return false;
        // The values follow the order of the fields in LineValues. Stock lines pass their cost
        // price in the price place and zero as tax, so both kinds of line share one calculation.
        const lines::LineValues current{
            v("bzgg"), v("js"), v("ss"), v("sl"), v(stock ? "jhj" : "dj"), stock ? Decimal() : v("sui"), v("je")};
        // Results follow the decimals of the kind's own sl column, or two decimals when it has no
        // such column.
        const LineColumn *quantity = m_kind.lineColumn(QStringLiteral("sl"));
        const lines::ColumnFormat format{18, quantity ? quantity->scale : 2};
        const lines::Outcome out = lines::applyTyped(current, typedField, text, format);
        if (!out.values) {
            MessageBox::defaultError(this, out.error);
            return false;
        }
        const lines::LineValues &n = *out.values;
        // All the related values are written back, because one typed cell can change the others.
        // The price returns to the column it came from, jhj or dj.
        values = {{QStringLiteral("js"), n.js.toVariant()},
                  {QStringLiteral("ss"), n.ss.toVariant()},
                  {QStringLiteral("sl"), n.sl.toVariant()},
                  {price, n.dj.toVariant()},
                  {QStringLiteral("je"), n.je.toVariant()}};
        // Stock kinds do not work with sui, so it is left out of the write.
        if (!stock)
            values.insert(QStringLiteral("sui"), n.sui.toVariant());
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The rule keeps to the columns; a refusal here leaves the line whole.
        if (!m_lines->setValue(it.key(), it.value())) {
            m_lines->cancel();
            MessageBox::defaultError(this, QStringLiteral("数值超出范围，不能保存."));
            return false;
        }
    }
    return postLine();
}

bool DocumentForm::settlementLineTyped(const QString &field, const QString &text)
{
    // Settlement lines come from the party's open documents, never typed anew.
    if (lineIsNew())
        return false;
    if (field == u"bz")
        return m_lines->setValue(field, text) && postLine();
    if (field != u"fkje")
        return false;
    // The amount settled now lies between 0 and what the document has open.
    const Decimal open = Decimal::fromVariant(m_lines->value(QStringLiteral("djje")))
                         - Decimal::fromVariant(m_lines->value(QStringLiteral("yfje")));
    QString message;
    // The column is found without a null test because text handlers are installed for the kind's
    // own line columns alone.
    const std::optional<Decimal> amount = platform::checkDecimalText(text, m_kind.lineColumn(field)->grid.label, 2,
                                                                     Decimal(0), std::max(open, Decimal(0)),
                                                                     QStringLiteral(",0.00"), &message);
    if (!amount) {
        MessageBox::warning(this, message);
        return false;
    }
    return m_lines->setValue(field, amount->toVariant()) && postLine();
}

void DocumentForm::lineGridDoubleClicked()
{
    // Without a query of its own the kind treats the double click as the command to select goods.
    if (!m_kind.lineQuery) {
        N9Click();
        return;
    }
    if (!m_app || !hasDocument() || refuseIfLocked())
        return;
    // Its own instance, shown modally and freed when it closes.
    auto *query = new DocumentQueryForm(QLatin1String(m_kind.lineQuery), *m_app);
    query->setAttribute(Qt::WA_DeleteOnClose);
    query->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends when the query window is destroyed, which is why it must delete itself on
    // closing. If it were only hidden, exec() would not return.
    connect(query, &QObject::destroyed, &loop, &QEventLoop::quit);
    query->show();
    loop.exec();
}

// ---- what the dialogs use ---------------------------------------------------------

bool DocumentForm::addGoods(const QVariantMap &goods, bool replaceCurrent)
{
    if (!hasDocument() || goods.isEmpty())
        return false;
    int id = 0;
    // The id stays 0, meaning a new line, unless replacing was asked for and the current line
    // names goods.
    if (replaceCurrent && !currentLineValue(QStringLiteral("spname")).toString().isEmpty())
        id = currentLineValue(QStringLiteral("id")).toInt();
    QVariantMap values = goodsLineValues(m_kind.selectGoods.writes, goods);
    if (!applyLastPrice(values))
        return false;
    // Goes straight to the store, past m_lines, so the grid shows the line only after the
    // loadLines() below.
    const WriteResult r = m_store.writeLine(currentCode(), id, values);
    reportWrite(r);
    if (r.status == WriteResult::Locked)
        return false;
    loadLines();
    // Moves to the last stored line after an addition; a replaced line keeps the row that
    // loadLines() restored.
    if (r && id == 0 && lineCount() > 0)
        m_lines->moveTo(lineCount() - 1);
    return bool(r);
}

bool DocumentForm::applyLastPrice(QVariantMap &values)
{
    // Kinds without such a statement keep the price from the goods. False is returned for a
    // database error alone, so that no line is written with a price that could not be checked.
    if (!m_kind.lastPriceStatement)
        return true;
    QSqlError error;
    const std::optional<QVariant> price = m_store.lastPrice(values.value(QStringLiteral("spcode")).toString(),
                                                            headerValue(QStringLiteral("kh")).toString(), &error);
    if (error.isValid()) {
        MessageBox::databaseError(this, error);
        return false;
    }
    // No earlier price is a normal result and leaves dj as it is.
    if (price)
        values.insert(QStringLiteral("dj"), *price);
    return true;
}

WriteResult DocumentForm::renumberDocument(const QString &newCode)
{
    const WriteResult r = m_store.renumber(currentCode(), newCode);
    // On success the header edit is ended and the headers are re-read under the new number,
    // because the old one is no longer found. On failure the window stays as it is and the dialog
    // gets the result to report.
    if (r) {
        m_headers->cancel();
        m_edited.clear();
        reloadHeaders(newCode);
    }
    return r;
}

bool DocumentForm::locateDocument(const QString &code)
{
    const int row = rowOfCode(code);
    if (row < 0)
        return false;
    // The move raises currentChanged, which loads header and lines through ADOTable1AfterScroll().
    m_headers->moveTo(row);
    return true;
}

// ---- keys -----------------------------------------------------------------------

bool DocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_grid) {
        // "-" deletes a goods line; an open cell editor has the keys itself.
        if (key->key() == Qt::Key_Minus && m_kind.menu == MenuFamily::Goods) {
            N10Click();
            return true;
        }
        // Delete on a settlement line (no cell editor open) deletes it as 删除记录 does.
        if (key->key() == Qt::Key_Delete && m_kind.menu == MenuFamily::Settlement
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            N4DeleteRecordClick();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const QWidget *w = qobject_cast<QWidget *>(watched);
        // The salesman and the remark lead to the grid; the others to the next control.
        if ((w == m_editors.value(QStringLiteral("ywy")) && !m_kind.staffEnterMovesOn)
            || w == m_editors.value(QStringLiteral("bz")) || qobject_cast<const platform::MoneyEdit *>(w))
            m_grid->setFocus();
        else
            focusNextChild();
        // The editor itself does not see Enter. Moving the focus is what ends the entry, and the
        // money editor then checks its amount in editingFinished.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace server
