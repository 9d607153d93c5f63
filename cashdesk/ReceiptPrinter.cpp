/*
 * Turns receipt text and configured command strings into printer bytes and writes them to the
 * chosen port. The constructor loads pnt.ini into m_settings, and the save methods write parts of
 * it back. A print operation goes through runOperation: the add methods first queue blocks of
 * bytes in a Sends list, then run writes them in order and pauses where a block asks for it.
 * setprint and convertText call each other, because a command string may hold the text and the
 * text needs two command strings for its mode switches; m_convertingText keeps that from looping.
 */
#include "ReceiptPrinter.h"

#include <QDir>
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
// The order must match the Command enum: the constructor appends the strings in this order,
// command() looks them up by enum value, and saveCommands writes them back by the same index.
constexpr IniKey kCommands[ReceiptPrinter::CommandCount] = {
    {"COMMAND", "CSH", "27,64"},
    {"COMMAND", "SYHZ", "28,38"},
    {"COMMAND", "QXHZ", "28,46"},
    {"COMMAND", "BKBG", "28,33,00001100"},
    {"COMMAND", "KQX", "27,112,0,100,150"},
    {"COMMAND", "QZ", "27,105,0"},
    {"COMMAND", "DY", "10"},
    {"COMMAND", "ZZ", "4"},
    {"COMMAND", "YS", "1"},
};

const QString kDoubleSizeOff = QStringLiteral("28,33,00000000");

// Length of a text on the printer: bytes of its GBK form.
int gbkLength(const QString &text)
{
    // Bytes are counted because a Chinese character takes two bytes and two print columns. The
    // mode switches that convertText adds are not part of this length, as they take no room on the
    // line.
    QStringEncoder encoder("GBK");
    return int(QByteArray(encoder.encode(text)).size());
}

// A negative count gives no blanks, so a text wider than its column or row is sent unpadded and
// uncut.
QString blanks(int count) { return QString(qMax(0, count), QLatin1Char(' ')); }

}  // namespace

ReceiptPrinter::ReceiptPrinter(const QString &folder) : m_iniPath(QDir(folder).filePath(QStringLiteral("pnt.ini")))
{
    const platform::IniFile ini(m_iniPath);
    bool ok = false;
    const int port = kPort.read(ini).toInt(&ok);
    // An unreadable number or an index outside the list of port names falls back to the first
    // port.
    m_settings.port = ok && port >= 0 && port < platform::PortDevice::portNames().size() ? port : 0;
    const QString doubleTitle = kDoubleTitle.read(ini);
    // Only the exact text 1 turns double size off; saveLayout writes 1 or 2 to match.
    m_settings.doubleTitle = doubleTitle != QLatin1String("1");
    auto number = [&ini](const IniKey &key) {
        bool valid = false;
        const int value = key.read(ini).toInt(&valid);
        // A value that is not a number takes the key's own default, so the layout defaults stand
        // in one place, the IniKey constants.
        return valid ? value : QString::fromUtf8(key.defaultValue).toInt();
    };
    m_settings.rowLength = number(kRowLength);
    m_settings.codeLength = number(kCodeLength);
    m_settings.priceLength = number(kPriceLength);
    m_settings.quantityLength = number(kQuantityLength);
    m_settings.amountLength = number(kAmountLength);
    m_settings.header = kHeader.read(ini);
    for (const IniKey &key : kCommands)
        m_settings.commands.append(key.read(ini));
}

QString ReceiptPrinter::portName() const { return platform::PortDevice::portNames().value(m_settings.port); }

// ---- the command language -------------------------------------------------

bool ReceiptPrinter::setprint(const QString &commandText, const QString &text, QByteArray *bytes)
{
    QByteArray out;
    const QStringList items = commandText.split(QLatin1Char(','));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        // While convertText fetches the mode switches, TEXT is not accepted here. It then falls
        // through to the number check and is reported as malformed, where it would otherwise call
        // convertText again without end.
        if (item == QLatin1String("TEXT") && !m_convertingText) {
            QByteArray converted;
            if (!convertText(text, &converted))
                return false;
            out += converted;
            continue;
        }
        bool ok = false;
        // Items are read in base 10, leading zeros included, and only the low byte is sent: 300
        // goes out as 44, and 00001100 is 1100, which goes out as 76.
        const qlonglong value = item.toLongLong(&ok, 10);
        if (!ok) {
            MessageBox::error(m_messageParent, QStringLiteral("输入命令格式错误：") + item, QStringLiteral("错误"));
            return false;
        }
        out += char(value & 0xFF);
    }
    *bytes = out;
    return true;
}

QByteArray ReceiptPrinter::gettext(const QString &text)
{
    // After a failed conversion the result is empty; the message has already been shown by
    // setprint.
    QByteArray bytes;
    convertText(text, &bytes);
    return bytes;
}

bool ReceiptPrinter::convertText(const QString &text, QByteArray *bytes)
{
    // Mode switches only between whole characters, so a two-byte character is
    // never split, whatever its second byte.
    QByteArray chinese, latin;
    // The flag must cover both setprint calls and be cleared before the early return below, or
    // later commands holding TEXT would be refused.
    m_convertingText = true;
    const bool modes = setprint(command(SYHZ), {}, &chinese) && setprint(command(QXHZ), {}, &latin);
    m_convertingText = false;
    if (!modes)
        return false;
    // The output starts with the SYHZ bytes even when the first character is Latin. For "A中" the
    // order is SYHZ, QXHZ, A, SYHZ and the two bytes of 中; an empty text gives the SYHZ bytes
    // alone.
    QByteArray out = chinese;
    bool previousLatin = false;
    bool first = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A new encoder for each character keeps an encoding error from carrying over to the next
        // one. A character without a GBK form becomes a question mark and the rest of the text
        // still prints.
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

bool ReceiptPrinter::Writecommdata(const QByteArray &bytes)
{
    QString error;
    if (platform::PortDevice::write(portName(), bytes, &error))
        return true;
    MessageBox::defaultError(m_messageParent, error);
    return false;
}

// ---- operations ----------------------------------------------------------

bool ReceiptPrinter::addCommand(Sends &sends, const QString &commandText, const QString &text)
{
    QByteArray bytes;
    if (!setprint(commandText, text, &bytes))
        return false;
    sends.append({bytes, 0});
    return true;
}

bool ReceiptPrinter::addPrint(Sends &sends)
{
    if (!addCommand(sends, command(DY)))
        return false;
    bool ok = false;
    const int delay = command(YS).trimmed().toInt(&ok);
    // The pause belongs to the block just queued, so this must follow addCommand. A YS string that
    // is no number gives 100 ms, a negative one no pause.
    sends.last().delayMs = ok ? qMax(0, delay) : 100;
    return true;
}

bool ReceiptPrinter::addTextLine(Sends &sends, const QString &text)
{
    return addCommand(sends, QStringLiteral("TEXT"), text) && addPrint(sends);
}

bool ReceiptPrinter::addTitle(Sends &sends, const QString &title)
{
    const int length = gbkLength(title);
    const int row = m_settings.rowLength;
    // In double size the title and its leading blanks both print twice as wide, hence the division
    // by 4. With a row of 40 and a title of 10 bytes, (40 - 20) / 4 gives 5 blanks, which fill 10
    // columns and leave 10 on the right. In normal size the same title gets (40 - 10) / 2 = 15
    // blanks.
    if (m_settings.doubleTitle)
        return addCommand(sends, command(BKBG)) && addTextLine(sends, blanks((row - 2 * length) / 4) + title)
               && addCommand(sends, kDoubleSizeOff);
    return addTextLine(sends, blanks((row - length) / 2) + title);
}

bool ReceiptPrinter::addRule(Sends &sends)
{
    return addTextLine(sends, QString(qMax(0, m_settings.rowLength), QLatin1Char('=')));
}

bool ReceiptPrinter::addGoodsLine(Sends &sends, const QString &code, const QString &name, const QString &price,
                                  const QString &quantity, const QString &amount)
{
    // Each value is padded to its column, so with a code length of 16 the code 10001 is followed
    // by 11 blanks. A value that fills or exceeds its column gets none and pushes the rest to the
    // right. The amount comes last and needs no padding.
    const QString line = code + blanks(m_settings.codeLength - gbkLength(code)) + price
                         + blanks(m_settings.priceLength - gbkLength(price)) + quantity
                         + blanks(m_settings.quantityLength - gbkLength(quantity)) + amount;
    return addTextLine(sends, name) && addTextLine(sends, line);
}

bool ReceiptPrinter::addFeed(Sends &sends)
{
    bool ok = false;
    int lines = command(ZZ).trimmed().toInt(&ok);
    if (!ok)
        lines = 1;
    // One print command more than ZZ says is sent: 4 gives 5, and 0 still gives 1. A negative ZZ
    // sends none, and a ZZ that is no number counts as 1.
    for (int i = 0; i < lines + 1 && lines >= 0; ++i)
        if (!addPrint(sends))
            return false;
    // An empty QZ string leaves this command out, where sending it would queue an empty block.
    if (!command(QZ).trimmed().isEmpty() && !addCommand(sends, command(QZ)))
        return false;
    return true;
}

bool ReceiptPrinter::run(const Sends &sends)
{
    // Stops at the first failed write; blocks written before it are already at the printer and are
    // not taken back. The pauses block the calling thread.
    for (const Send &send : sends) {
        if (!Writecommdata(send.bytes))
            return false;
        if (send.delayMs > 0)
            QThread::msleep(ulong(send.delayMs));
    }
    return true;
}

bool ReceiptPrinter::runOperation(const std::function<bool(Sends &)> &build)
{
    Sends sends;
    return build(sends) && run(sends);
}

bool ReceiptPrinter::sendCommand(const QString &commandText, const QString &text)
{
    return runOperation([&](Sends &s) { return addCommand(s, commandText, text); });
}

bool ReceiptPrinter::printLineEnd()
{
    return runOperation([&](Sends &s) { return addPrint(s); });
}

bool ReceiptPrinter::printText(const QString &text)
{
    return runOperation([&](Sends &s) { return addTextLine(s, text); });
}

bool ReceiptPrinter::printTitle(const QString &title)
{
    return runOperation([&](Sends &s) { return addTitle(s, title); });
}

bool ReceiptPrinter::printRule()
{
    return runOperation([&](Sends &s) { return addRule(s); });
}

bool ReceiptPrinter::printColumnHeader()
{
    return runOperation([&](Sends &s) { return addTextLine(s, m_settings.header); });
}

bool ReceiptPrinter::printGoodsLine(const QString &code, const QString &name, const QString &price,
                                    const QString &quantity, const QString &amount)
{
    return runOperation([&](Sends &s) { return addGoodsLine(s, code, name, price, quantity, amount); });
}

bool ReceiptPrinter::feed()
{
    return runOperation([&](Sends &s) { return addFeed(s); });
}

bool ReceiptPrinter::testPrint(const QString &title, const QString &code, const QString &name, const QString &price,
                               const QString &quantity, const QString &amount)
{
    return runOperation([&](Sends &s) {
        return addTitle(s, title) && addTextLine(s, m_settings.header) && addRule(s)
               && addGoodsLine(s, code, name, price, quantity, amount) && addRule(s) && addFeed(s);
    });
}

// ---- pnt.ini ---------------------------------------------------------------

bool ReceiptPrinter::reportIniError(bool ok, const QString &error)
{
    if (!ok)
        MessageBox::defaultError(m_messageParent, m_iniPath + QStringLiteral("：") + error);
    return ok;
}

bool ReceiptPrinter::saveLayout()
{
    platform::IniFile ini(m_iniPath);
    const Settings &s = m_settings;
    // The chain stops at the first key that cannot be written, and the keys before it keep their
    // new values in the file.
    const bool ok = kRowLength.write(ini, QString::number(s.rowLength))
                    && kCodeLength.write(ini, QString::number(s.codeLength))
                    && kPriceLength.write(ini, QString::number(s.priceLength))
                    && kQuantityLength.write(ini, QString::number(s.quantityLength))
                    && kAmountLength.write(ini, QString::number(s.amountLength)) && kHeader.write(ini, s.header)
                    && kDoubleTitle.write(ini, s.doubleTitle ? QStringLiteral("2") : QStringLiteral("1"));
    return reportIniError(ok, ini.errorString());
}

bool ReceiptPrinter::saveCommands()
{
    platform::IniFile ini(m_iniPath);
    for (int i = 0; i < CommandCount; ++i)
        if (!kCommands[i].write(ini, m_settings.commands.value(i)))
            return reportIniError(false, ini.errorString());
    return true;
}

bool ReceiptPrinter::savePort()
{
    platform::IniFile ini(m_iniPath);
    return reportIniError(kPort.write(ini, QString::number(m_settings.port)), ini.errorString());
}
