/*
 * Shows a receipt printer's settings for editing and tries them out on the device. build creates
 * the widgets and connects them, and showSettings fills them from the printer. From then on each
 * edit goes through pushSettings, which hands the printer a complete new Settings, so the test
 * buttons print with what is on screen. Saving is a separate call to the printer, made by the two
 * 保存 buttons and by a change of port. While showSettings fills the fields, m_showing keeps their
 * change signals from being taken for edits.
 */
#include "Tpnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/PortDevice.h"

namespace {

// Caption and object name of one command field.
struct CommandRow
{
    const char *label;
    const char *object;
};
// The position in this table is the command's index in ReceiptPrinter::Settings::commands.
// Reordering rows would put each text under the wrong command, and a missing row would leave null
// pointers that build passes on as a caption and a name.
constexpr CommandRow kCommands[ReceiptPrinter::CommandCount] = {
    {"初始化", "Edit10"}, {"使用汉字", "Edit11"}, {"取消汉字", "Edit12"}, {"倍宽倍高", "Edit13"}, {"开钱箱", "Edit14"},
    {"切纸", "Edit15"},   {"打印", "Edit16"},     {"走纸行数", "Edit17"}, {"打印延时", "Edit18"},
};

}  // namespace

// Works on a printer owned by the caller, which must outlive the dialog because the destructor
// still uses it. The printer is not initialised here.
Tpnt::Tpnt(ReceiptPrinter *printer, QWidget *parent) : QDialog(parent), m_printer(printer)
{
    build();
    showSettings();
}

// Creates a printer of its own for the folder and initialises it through FormCreate. m_printer
// takes its value from m_own, so the class has to declare m_own first: members are initialised in
// order of declaration.
Tpnt::Tpnt(const QString &folder, QWidget *parent)
    : QDialog(parent), m_own(std::make_unique<ReceiptPrinter>(folder)), m_printer(m_own.get())
{
    build();
    FormCreate();
}

// Gives the message parent back only if it is still this dialog; if somebody else has taken it
// over since, that choice stands. An own printer is still alive here, as members are destroyed
// after this body.
Tpnt::~Tpnt()
{
    if (m_printer->messageParent() == this)
        m_printer->setMessageParent(m_previousMessageParent);
}

// Makes the dialog the parent of the printer's messages, remembering the previous one first for
// the destructor. Both constructors call this before showSettings, which needs the widgets.
void Tpnt::build()
{
    m_previousMessageParent = m_printer->messageParent();
    m_printer->setMessageParent(this);
    setObjectName(QStringLiteral("pnt"));
    setWindowTitle(QStringLiteral("超市Dorvik设置"));
    setModal(true);

    auto lineEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };
    // A QDialog makes its push buttons auto-default, so Enter in a text field could press one and
    // send something to the printer; that is switched off here.
    auto button = [this](const char *name, const char *caption, void (Tpnt::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // QSpinBox limits setValue to its range too, so a stored length above 999 shows as 999.
    auto spin = [this](const char *name) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromUtf8(name));
        s->setRange(0, 999);
        return s;
    };
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };

    Edit1 = lineEdit("Edit1");
    Edit2 = lineEdit("Edit2");
    Edit3 = lineEdit("Edit3");
    Edit4 = lineEdit("Edit4");
    Edit5 = lineEdit("Edit5");
    Edit6 = lineEdit("Edit6");
    Edit7 = lineEdit("Edit7");
    Edit8 = lineEdit("Edit8");
    Edit9 = lineEdit("Edit9");
    CheckBox1 = new QCheckBox(QStringLiteral("双倍"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(platform::PortDevice::portNames());
    m_rowLength = spin("SpinEdit1");
    m_codeLength = spin("SpinEdit2");
    m_priceLength = spin("SpinEdit3");
    m_quantityLength = spin("SpinEdit4");
    m_amountLength = spin("SpinEdit5");
    // Fields are appended in table order, so m_commands.at(i) belongs to kCommands[i]; the grid
    // below, showSettings and pushSettings rely on that.
    for (const CommandRow &row : kCommands) {
        m_commands.append(lineEdit(row.object));
        m_commands.last()->setMinimumWidth(150);
    }

    auto *layout = new QGridLayout(this);

    auto *sendBox = new QGroupBox(QStringLiteral("发送"), this);
    auto *sendGrid = new QGridLayout(sendBox);
    sendGrid->addWidget(label("端口："), 0, 0);
    sendGrid->addWidget(ComboBox1, 0, 1);
    sendGrid->addWidget(label("字符串："), 1, 0);
    sendGrid->addWidget(Edit1, 1, 1);
    sendGrid->addWidget(button("Button5", "字符串", &Tpnt::Button5Click), 1, 2);
    sendGrid->addWidget(button("Button17", "其它", &Tpnt::Button17Click), 1, 3);
    sendGrid->addWidget(label("命令格式："), 2, 0);
    sendGrid->addWidget(Edit2, 2, 1);
    sendGrid->addWidget(button("Button1", "发送", &Tpnt::Button1Click), 2, 2);
    sendGrid->addWidget(button("Button7", "打印", &Tpnt::Button7Click), 2, 3);
    auto *quick = new QHBoxLayout;
    quick->addWidget(button("Button2", "初始化", &Tpnt::Button2Click));
    quick->addWidget(button("Button3", "使用汉字", &Tpnt::Button3Click));
    quick->addWidget(button("Button4", "取消汉字", &Tpnt::Button4Click));
    quick->addWidget(button("Button8", "倍宽倍高", &Tpnt::Button8Click));
    quick->addWidget(button("Button6", "开钱箱", &Tpnt::Button6Click));
    quick->addWidget(button("Button18", "走纸", &Tpnt::Button18Click));
    sendGrid->addLayout(quick, 3, 0, 1, 4);
    layout->addWidget(sendBox, 0, 0, 1, 2);

    auto *layoutBox = new QGroupBox(QStringLiteral("打印格式"), this);
    auto *layoutGrid = new QGridLayout(layoutBox);
    layoutGrid->addWidget(label("标题"), 0, 0);
    layoutGrid->addWidget(Edit8, 0, 1, 1, 3);
    layoutGrid->addWidget(CheckBox1, 0, 4);
    layoutGrid->addWidget(button("Button12", "标题", &Tpnt::Button12Click), 0, 5);
    layoutGrid->addWidget(label("行字符个数："), 1, 0);
    layoutGrid->addWidget(m_rowLength, 1, 1);
    layoutGrid->addWidget(label("编码长度："), 1, 2);
    layoutGrid->addWidget(m_codeLength, 1, 3);
    layoutGrid->addWidget(button("Button13", "横线", &Tpnt::Button13Click), 1, 5);
    layoutGrid->addWidget(label("单价："), 2, 0);
    layoutGrid->addWidget(m_priceLength, 2, 1);
    layoutGrid->addWidget(label("数量："), 2, 2);
    layoutGrid->addWidget(m_quantityLength, 2, 3);
    layoutGrid->addWidget(label("金额："), 3, 0);
    layoutGrid->addWidget(m_amountLength, 3, 1);
    layoutGrid->addWidget(label("表头："), 4, 0);
    layoutGrid->addWidget(Edit9, 4, 1, 1, 4);
    layoutGrid->addWidget(button("Button15", "表头", &Tpnt::Button15Click), 4, 5);
    layoutGrid->addWidget(label("商品："), 5, 0);
    auto *goods = new QHBoxLayout;
    // Wide enough for a barcode, a goods name and the figures of a line.
    const QFontMetrics metrics(Edit3->font());
    const int frame = 16;
    Edit3->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000000000000")) + frame);
    Edit4->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("测试商品名称")) + frame);
    for (QLineEdit *e : {Edit5, Edit6, Edit7})
        e->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000.00")) + frame);
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit7})
        goods->addWidget(e);
    layoutGrid->addLayout(goods, 5, 1, 1, 4);
    layoutGrid->addWidget(button("Button14", "商品", &Tpnt::Button14Click), 5, 5);
    auto *layoutButtons = new QHBoxLayout;
    layoutButtons->addStretch();
    layoutButtons->addWidget(button("Button9", "测试", &Tpnt::Button9Click));
    layoutButtons->addWidget(button("Button10", "保存", &Tpnt::Button10Click));
    layoutGrid->addLayout(layoutButtons, 6, 0, 1, 6);
    layout->addWidget(layoutBox, 1, 0);

    auto *commandBox = new QGroupBox(QStringLiteral("打印机命令"), this);
    auto *commandGrid = new QGridLayout(commandBox);
    for (int i = 0; i < ReceiptPrinter::CommandCount; ++i) {
        commandGrid->addWidget(label(kCommands[i].label), i, 0);
        commandGrid->addWidget(m_commands.at(i), i, 1);
    }
    commandGrid->addWidget(button("Button11", "保存", &Tpnt::Button11Click), ReceiptPrinter::CommandCount, 1);
    layout->addWidget(commandBox, 1, 1);

    // Sample goods for the test prints, with figures that agree: 1.50 times 1 is 1.50. They are
    // not part of the settings.
    Edit3->setText(QStringLiteral("100001"));
    Edit4->setText(QStringLiteral("测试商品"));
    Edit5->setText(QStringLiteral("1.50"));
    Edit6->setText(QStringLiteral("1"));
    Edit7->setText(QStringLiteral("1.50"));

    // Connected only after everything is built and filled. Adding the port names already selects
    // the first one, which would otherwise call ComboBox1Change and save port 0 before the stored
    // settings were ever shown.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tpnt::ComboBox1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tpnt::pushSettings);
    connect(Edit9, &QLineEdit::textChanged, this, &Tpnt::pushSettings);
    for (QSpinBox *s : {m_rowLength, m_codeLength, m_priceLength, m_quantityLength, m_amountLength})
        connect(s, &QSpinBox::valueChanged, this, &Tpnt::pushSettings);
    for (QLineEdit *e : m_commands)
        connect(e, &QLineEdit::textChanged, this, &Tpnt::pushSettings);
}

// For the dialog with its own printer: the fields are filled first, then the device is
// initialised.
void Tpnt::FormCreate()
{
    showSettings();
    m_printer->initialise();
}

// Setting a widget sends the same signal as an edit by hand. Without m_showing, the first changed
// field would make pushSettings hand back a mix of new values and fields not yet filled.
void Tpnt::showSettings()
{
    const ReceiptPrinter::Settings &s = m_printer->settings();
    m_showing = true;
    // A stored port beyond the list falls back to the first entry: with 4 names, port 3 is shown
    // as it is and port 5 as index 0.
    ComboBox1->setCurrentIndex(s.port < ComboBox1->count() ? s.port : 0);
    CheckBox1->setChecked(s.doubleTitle);
    m_rowLength->setValue(s.rowLength);
    m_codeLength->setValue(s.codeLength);
    m_priceLength->setValue(s.priceLength);
    m_quantityLength->setValue(s.quantityLength);
    m_amountLength->setValue(s.amountLength);
    Edit9->setText(s.header);
    // value(i) gives an empty text when the stored list is shorter than CommandCount, where at(i)
    // would be out of range.
    for (int i = 0; i < ReceiptPrinter::CommandCount; ++i)
        m_commands.at(i)->setText(s.commands.value(i));
    m_showing = false;
}

// Builds the Settings anew from the widgets and does not alter the printer's copy. A member added
// to Settings must therefore be read here and shown in showSettings, or every edit puts it back to
// its default.
void Tpnt::pushSettings()
{
    if (m_showing)
        return;
    ReceiptPrinter::Settings s;
    // currentIndex() is -1 when the port list is empty; that becomes port 0.
    s.port = qMax(0, ComboBox1->currentIndex());
    s.doubleTitle = CheckBox1->isChecked();
    s.rowLength = m_rowLength->value();
    s.codeLength = m_codeLength->value();
    s.priceLength = m_priceLength->value();
    s.quantityLength = m_quantityLength->value();
    s.amountLength = m_amountLength->value();
    s.header = Edit9->text();
    // The list starts empty and is filled in field order, so it ends up with CommandCount entries,
    // empty texts included.
    for (QLineEdit *e : m_commands)
        s.commands.append(e->text());
    m_printer->setSettings(s);
}

// ---- handlers --------------------------------------------------------------

void Tpnt::Button1Click() { m_printer->sendCommand(Edit2->text(), Edit1->text()); }
// This button, the two below and Button8 send the codes written here, not the texts of the command
// fields, so editing 初始化 in Edit10 does not change what this one sends.
void Tpnt::Button2Click() { m_printer->sendCommand(QStringLiteral("27,64")); }
void Tpnt::Button3Click() { m_printer->sendCommand(QStringLiteral("28,38")); }
void Tpnt::Button4Click() { m_printer->sendCommand(QStringLiteral("28,46")); }
// Sends Edit1 with the fixed command TEXT, whereas Button1 takes the command from Edit2.
void Tpnt::Button5Click() { m_printer->sendCommand(QStringLiteral("TEXT"), Edit1->text()); }
void Tpnt::Button6Click() { m_printer->openDrawer(); }
void Tpnt::Button7Click() { m_printer->printLineEnd(); }
void Tpnt::Button8Click() { m_printer->sendCommand(QStringLiteral("28,33,00001100")); }
// Only the sample texts are passed along; line widths, header and commands have reached the
// printer through pushSettings.
void Tpnt::Button9Click()
{
    m_printer->testPrint(Edit8->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text());
}
// No values are passed to either save: the printer already holds the edited settings, so
// pushSettings must have run for each change before this.
void Tpnt::Button10Click() { m_printer->saveLayout(); }
void Tpnt::Button11Click() { m_printer->saveCommands(); }
void Tpnt::Button12Click() { m_printer->printTitle(Edit8->text()); }
void Tpnt::Button13Click() { m_printer->printRule(); }
// The five goods fields go in the order they stand on screen: code, name, price, quantity, amount.
void Tpnt::Button14Click()
{
    m_printer->printGoodsLine(Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text());
}
void Tpnt::Button15Click() { m_printer->printColumnHeader(); }
void Tpnt::Button17Click() { m_printer->printText(Edit1->text()); }
void Tpnt::Button18Click() { m_printer->feed(); }

// The port is saved as soon as it is chosen, without a 保存 button. The check is needed although
// pushSettings has its own, because savePort would otherwise run while the dialog is only being
// filled.
void Tpnt::ComboBox1Change(int)
{
    if (m_showing)
        return;
    // Must come before savePort, which takes no argument and relies on the printer having the new
    // port.
    pushSettings();
    m_printer->savePort();
}
