#include "Tpnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QThread>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/PortDevice.h"

using platform::IniKey;
using platform::MessageBox;

namespace {

// pnt.ini, each key once with its default.
constexpr IniKey kPort{"COM", "NAME", "0"};
constexpr IniKey kDoubleTitle{"TEXT", "BT", "2"};
constexpr IniKey kRowLength{"TEXT", "ROWLENGTH", "40"};
constexpr IniKey kCodeLength{"TEXT", "CODELENGTH", "16"};
constexpr IniKey kPriceLength{"TEXT", "PRCLENGTH", "20"};
constexpr IniKey kQuantityLength{"TEXT", "SLLENGTH", "10"};
constexpr IniKey kAmountLength{"TEXT", "JELENGTH", "10"};
constexpr IniKey kHeader{"TEXT", "HTS", "编码      单价    数量    金额"};

enum Command { CSH, SYHZ, QXHZ, BKBG, KQX, QZ, DY, ZZ, YS, CommandCount };
struct CommandRow
{
    IniKey key;
    const char *label;
    const char *object;
};
constexpr CommandRow kCommands[CommandCount] = {
    {{"COMMAND", "CSH", "27,64"}, "初始化", "Edit10"},
    {{"COMMAND", "SYHZ", "28,38"}, "使用汉字", "Edit11"},
    {{"COMMAND", "QXHZ", "28,46"}, "取消汉字", "Edit12"},
    {{"COMMAND", "BKBG", "28,33,00001100"}, "倍宽倍高", "Edit13"},
    {{"COMMAND", "KQX", "27,112,0,100,150"}, "开钱箱", "Edit14"},
    {{"COMMAND", "QZ", "27,105,0"}, "切纸", "Edit15"},
    {{"COMMAND", "DY", "10"}, "打印", "Edit16"},
    {{"COMMAND", "ZZ", "4"}, "走纸行数", "Edit17"},
    {{"COMMAND", "YS", "1"}, "打印延时", "Edit18"},
};

const QString kDoubleSizeOff = QStringLiteral("28,33,00000000");

// Length of a text on the printer: bytes of its GBK form.
int gbkLength(const QString &text)
{
    QStringEncoder encoder("GBK");
    return int(QByteArray(encoder.encode(text)).size());
}

QString blanks(int count) { return QString(qMax(0, count), QLatin1Char(' ')); }

}  // namespace

Tpnt::Tpnt(const QString &folder, QWidget *parent)
    : QDialog(parent), m_iniPath(QDir(folder).filePath(QStringLiteral("pnt.ini")))
{
    setObjectName(QStringLiteral("pnt"));
    setWindowTitle(QStringLiteral("超市Dorvik设置"));
    setModal(true);

    auto lineEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };
    auto button = [this](const char *name, const char *caption, void (Tpnt::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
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
    for (int i = 0; i < CommandCount; ++i) {
        commandGrid->addWidget(label(kCommands[i].label), i, 0);
        commandGrid->addWidget(m_commands.at(i), i, 1);
    }
    commandGrid->addWidget(button("Button11", "保存", &Tpnt::Button11Click), CommandCount, 1);
    layout->addWidget(commandBox, 1, 1);

    Edit3->setText(QStringLiteral("100001"));
    Edit4->setText(QStringLiteral("测试商品"));
    Edit5->setText(QStringLiteral("1.50"));
    Edit6->setText(QStringLiteral("1"));
    Edit7->setText(QStringLiteral("1.50"));

    FormCreate();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tpnt::ComboBox1Change);
}

void Tpnt::FormCreate()
{
    readSettings();
    sendCommand(command(CSH));
}

void Tpnt::readSettings()
{
    const platform::IniFile ini(m_iniPath);
    bool ok = false;
    const int port = kPort.read(ini).toInt(&ok);
    ComboBox1->setCurrentIndex(ok && port >= 0 && port < ComboBox1->count() ? port : 0);
    const QString doubleTitle = kDoubleTitle.read(ini);
    if (doubleTitle == QLatin1String("1"))
        CheckBox1->setChecked(false);
    else if (doubleTitle == QLatin1String("2"))
        CheckBox1->setChecked(true);
    auto number = [&ini](const IniKey &key) {
        bool valid = false;
        const int value = key.read(ini).toInt(&valid);
        return valid ? value : QString::fromUtf8(key.defaultValue).toInt();
    };
    m_rowLength->setValue(number(kRowLength));
    m_codeLength->setValue(number(kCodeLength));
    m_priceLength->setValue(number(kPriceLength));
    m_quantityLength->setValue(number(kQuantityLength));
    m_amountLength->setValue(number(kAmountLength));
    Edit9->setText(kHeader.read(ini));
    for (int i = 0; i < CommandCount; ++i)
        m_commands.at(i)->setText(kCommands[i].key.read(ini));
}

QString Tpnt::command(int index) const { return m_commands.at(index)->text(); }
QString Tpnt::portName() const { return ComboBox1->currentText(); }
int Tpnt::rowLength() const { return m_rowLength->value(); }

// ---- the command language -------------------------------------------------

bool Tpnt::setprint(const QString &command, QByteArray *bytes)
{
    QByteArray out;
    const QStringList items = command.split(QLatin1Char(','));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        if (item == QLatin1String("TEXT") && !m_convertingText) {
            QByteArray text;
            if (!convertText(Edit1->text(), &text))
                return false;
            out += text;
            continue;
        }
        bool ok = false;
        const qlonglong value = item.toLongLong(&ok, 10);
        if (!ok) {
            MessageBox::error(this, QStringLiteral("输入命令格式错误：") + item, QStringLiteral("错误"));
            return false;
        }
        out += char(value & 0xFF);
    }
    *bytes = out;
    return true;
}

QByteArray Tpnt::gettext(const QString &text)
{
    QByteArray bytes;
    convertText(text, &bytes);
    return bytes;
}

bool Tpnt::convertText(const QString &text, QByteArray *bytes)
{
    // Mode switches only between whole characters, so a two-byte character is
    // never split, whatever its second byte.
    QByteArray chinese, latin;
    m_convertingText = true;
    const bool modes = setprint(command(SYHZ), &chinese) && setprint(command(QXHZ), &latin);
    m_convertingText = false;
    if (!modes)
        return false;
    QByteArray out = chinese;
    bool previousLatin = false;
    bool first = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder("GBK");
        QByteArray encoded = encoder.encode(QStringView(text).mid(i, width));
        if (encoder.hasError() || encoded.isEmpty())
            encoded = "?";
        i += width;
        const bool isLatin = encoded.size() == 1 && uchar(encoded.at(0)) >= 32 && uchar(encoded.at(0)) <= 127;
        if (isLatin && (first || !previousLatin))
            out += latin;
        else if (!isLatin && !first && previousLatin)
            out += chinese;
        out += encoded;
        previousLatin = isLatin;
        first = false;
    }
    *bytes = out;
    return true;
}

bool Tpnt::Writecommdata(const QByteArray &bytes)
{
    QString error;
    if (platform::PortDevice::write(portName(), bytes, &error))
        return true;
    MessageBox::defaultError(this, error);
    return false;
}

// ---- operations ----------------------------------------------------------

bool Tpnt::addCommand(Sends &sends, const QString &commandText, const QString &text)
{
    const QString saved = Edit1->text();
    if (!text.isNull())
        Edit1->setText(text);
    QByteArray bytes;
    const bool ok = setprint(commandText, &bytes);
    if (!text.isNull())
        Edit1->setText(saved);
    if (ok)
        sends.append({bytes, 0});
    return ok;
}

bool Tpnt::addPrint(Sends &sends)
{
    if (!addCommand(sends, command(DY)))
        return false;
    bool ok = false;
    const int delay = command(YS).trimmed().toInt(&ok);
    sends.last().delayMs = ok ? qMax(0, delay) : 100;
    return true;
}

bool Tpnt::addTextLine(Sends &sends, const QString &text)
{
    return addCommand(sends, QStringLiteral("TEXT"), text.isNull() ? QStringLiteral("") : text) && addPrint(sends);
}

bool Tpnt::addTitle(Sends &sends, const QString &title)
{
    const int length = gbkLength(title);
    if (CheckBox1->isChecked())
        return addCommand(sends, command(BKBG)) && addTextLine(sends, blanks((rowLength() - 2 * length) / 4) + title)
               && addCommand(sends, kDoubleSizeOff);
    return addTextLine(sends, blanks((rowLength() - length) / 2) + title);
}

bool Tpnt::addRule(Sends &sends) { return addTextLine(sends, QString(rowLength(), QLatin1Char('='))); }

bool Tpnt::addGoodsLine(Sends &sends, const QString &code, const QString &name, const QString &price,
                        const QString &quantity, const QString &amount)
{
    const QString line = code + blanks(m_codeLength->value() - gbkLength(code)) + price
                         + blanks(m_priceLength->value() - gbkLength(price)) + quantity
                         + blanks(m_quantityLength->value() - gbkLength(quantity)) + amount;
    return addTextLine(sends, name) && addTextLine(sends, line);
}

bool Tpnt::addFeed(Sends &sends)
{
    bool ok = false;
    int lines = command(ZZ).trimmed().toInt(&ok);
    if (!ok)
        lines = 1;
    for (int i = 0; i < lines + 1 && lines >= 0; ++i)
        if (!addPrint(sends))
            return false;
    if (!command(QZ).trimmed().isEmpty() && !addCommand(sends, command(QZ)))
        return false;
    return true;
}

bool Tpnt::run(const Sends &sends)
{
    for (const Send &send : sends) {
        if (!Writecommdata(send.bytes))
            return false;
        if (send.delayMs > 0)
            QThread::msleep(ulong(send.delayMs));
    }
    return true;
}

bool Tpnt::runOperation(const std::function<bool(Sends &)> &build)
{
    // The whole operation is checked before its first byte goes out.
    Sends sends;
    return build(sends) && run(sends);
}

bool Tpnt::sendCommand(const QString &commandText)
{
    return runOperation([&](Sends &s) { return addCommand(s, commandText); });
}

bool Tpnt::printText(const QString &text)
{
    return runOperation([&](Sends &s) { return addTextLine(s, text); });
}

bool Tpnt::printTitle(const QString &title)
{
    return runOperation([&](Sends &s) { return addTitle(s, title); });
}

bool Tpnt::printRule()
{
    return runOperation([&](Sends &s) { return addRule(s); });
}

bool Tpnt::printColumnHeader()
{
    return runOperation([&](Sends &s) { return addTextLine(s, Edit9->text()); });
}

bool Tpnt::printGoodsLine(const QString &code, const QString &name, const QString &price, const QString &quantity,
                          const QString &amount)
{
    return runOperation([&](Sends &s) { return addGoodsLine(s, code, name, price, quantity, amount); });
}

bool Tpnt::feed()
{
    return runOperation([&](Sends &s) { return addFeed(s); });
}

bool Tpnt::openDrawer() { return sendCommand(command(KQX)); }

bool Tpnt::testPrint()
{
    return runOperation([&](Sends &s) {
        return addTitle(s, Edit8->text()) && addTextLine(s, Edit9->text()) && addRule(s)
               && addGoodsLine(s, Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text())
               && addRule(s) && addFeed(s);
    });
}

bool Tpnt::saveLayout()
{
    platform::IniFile ini(m_iniPath);
    const bool ok = kRowLength.write(ini, QString::number(m_rowLength->value()))
                    && kCodeLength.write(ini, QString::number(m_codeLength->value()))
                    && kPriceLength.write(ini, QString::number(m_priceLength->value()))
                    && kQuantityLength.write(ini, QString::number(m_quantityLength->value()))
                    && kAmountLength.write(ini, QString::number(m_amountLength->value()))
                    && kHeader.write(ini, Edit9->text())
                    && kDoubleTitle.write(ini, CheckBox1->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    if (!ok)
        MessageBox::defaultError(this, ini.path() + QStringLiteral("：") + ini.errorString());
    return ok;
}

bool Tpnt::saveCommands()
{
    platform::IniFile ini(m_iniPath);
    for (int i = 0; i < CommandCount; ++i)
        if (!kCommands[i].key.write(ini, m_commands.at(i)->text())) {
            MessageBox::defaultError(this, ini.path() + QStringLiteral("：") + ini.errorString());
            return false;
        }
    return true;
}

// ---- handlers --------------------------------------------------------------

void Tpnt::Button1Click() { sendCommand(Edit2->text()); }
void Tpnt::Button2Click() { sendCommand(QStringLiteral("27,64")); }
void Tpnt::Button3Click() { sendCommand(QStringLiteral("28,38")); }
void Tpnt::Button4Click() { sendCommand(QStringLiteral("28,46")); }
void Tpnt::Button5Click() { sendCommand(QStringLiteral("TEXT")); }
void Tpnt::Button6Click() { openDrawer(); }
void Tpnt::Button7Click()
{
    runOperation([&](Sends &s) { return addPrint(s); });
}
void Tpnt::Button8Click() { sendCommand(QStringLiteral("28,33,00001100")); }
void Tpnt::Button9Click() { testPrint(); }
void Tpnt::Button10Click() { saveLayout(); }
void Tpnt::Button11Click() { saveCommands(); }
void Tpnt::Button12Click() { printTitle(Edit8->text()); }
void Tpnt::Button13Click() { printRule(); }
void Tpnt::Button14Click()
{
    printGoodsLine(Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text());
}
void Tpnt::Button15Click() { printColumnHeader(); }
void Tpnt::Button17Click() { printText(Edit1->text()); }
void Tpnt::Button18Click() { feed(); }

void Tpnt::ComboBox1Change(int index)
{
    platform::IniFile ini(m_iniPath);
    if (!kPort.write(ini, QString::number(index)))
        MessageBox::defaultError(this, ini.path() + QStringLiteral("：") + ini.errorString());
}
