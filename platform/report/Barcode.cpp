/*
 * Turns text into a row of '1' and '0' modules for EAN-13 or Code 128. encodeBarcode trims the
 * input and picks the symbology; the EAN path assembles fixed seven-module digit patterns, while
 * the Code 128 path first collects symbol numbers, then checksums and expands them into bars. An
 * empty result signals failure, with the message left in the caller's error string. The tables are
 * indexed directly, so each encoder validates its characters before any lookup.
 */
#include "Barcode.h"

#include <QList>

namespace platform::report {

namespace {

const char *const kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kEanG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kEanR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};
// Indexed by the first digit, which gets no bars of its own: it shows only in which of the next
// six digits use kEanL and which kEanG.
const char *const kEanParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Bar and space widths of the Code 128 symbols 0..106 (106 is the stop).
const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104, kStartC = 105, kCodeB = 100, kCodeC = 99, kStop = 106;

// Widths alternate bar and space, starting with a bar: symbol 0, "212222", becomes 11011001100.
void appendSymbol(QByteArray &modules, int symbol)
{
    bool bar = true;
    for (const char *w = kCode128[symbol]; *w; ++w) {
        modules.append(QByteArray(*w - '0', bar ? '1' : '0'));
        bar = !bar;
    }
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

int digitRun(const QString &s, int from)
{
    int n = 0;
    // QChar::isDigit also accepts digits of other scripts, hence the extra ASCII bound.
    while (from + n < s.size() && s.at(from + n).isDigit() && s.at(from + n).unicode() < 128)
        ++n;
    return n;
}

}  // namespace

int ean13CheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    // For 690123456789 the sum is 26 + 34 * 3 = 128, giving 2. The outer remainder turns 10 into 0
    // when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

QByteArray encodeEan13(const QString &digits, QString *caption, QString *error)
{
    if (!allDigits(digits) || (digits.size() != 12 && digits.size() != 13)) {
        *error = QStringLiteral("EAN-13 条形码须为 12 或 13 位数字：%1").arg(digits);
        return {};
    }
    // Reads just the first twelve digits, so both accepted lengths work here.
    const int check = ean13CheckDigit(digits);
    if (digits.size() == 13 && digits.at(12).unicode() - '0' != check) {
        *error = QStringLiteral("EAN-13 条形码的校验位不对：%1").arg(digits);
        return {};
    }
    const QString code = digits.left(12) + QString::number(check);
    QByteArray m("101");
    const char *parity = kEanParity[code.at(0).unicode() - '0'];
    for (int i = 1; i <= 6; ++i) {
        const int d = code.at(i).unicode() - '0';
        m.append(parity[i - 1] == 'L' ? kEanL[d] : kEanG[d]);
    }
    m.append("01010");
    for (int i = 7; i <= 12; ++i)
        m.append(kEanR[code.at(i).unicode() - '0']);
    m.append("101");
    *caption = code;
    return m;
}

QByteArray encodeCode128(const QString &text, QString *error)
{
    if (text.isEmpty()) {
        *error = QStringLiteral("条形码内容为空。");
        return {};
    }
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            *error = QStringLiteral("Code 128 条形码只能含可打印的 ASCII 字符：%1").arg(text);
            return {};
        }
    }
    QList<int> symbols;
    int i = 0;
    // Set C packs two digits into a symbol, so it starts only on an even run of at least four;
    // "1234" becomes 105, 12, 34.
    bool setC = digitRun(text, 0) >= 4 && digitRun(text, 0) % 2 == 0;
    symbols.append(setC ? kStartC : kStartB);
    while (i < text.size()) {
        if (setC) {
            if (digitRun(text, i) >= 2) {
                symbols.append(text.mid(i, 2).toInt());
                i += 2;
                continue;
            }
            // The run entered in set C was even, so no single digit is left over here.
            symbols.append(kCodeB);
            setC = false;
        }
        const int run = digitRun(text, i);
        // An odd run sends one digit in set B first: of seven digits, the remaining six then
        // switch to set C.
        if (run >= 6 && run % 2 == 0) {
            symbols.append(kCodeC);
            setC = true;
            continue;
        }
        symbols.append(text.at(i).unicode() - 32);
        ++i;
    }
    // The start symbol and the first symbol after it both weigh 1. For "1234": 105 + 12 * 1 + 34 *
    // 2 = 185, and 185 % 103 = 82.
    int sum = symbols.at(0);
    for (int k = 1; k < symbols.size(); ++k)
        sum += symbols.at(k) * k;
    symbols.append(sum % 103);
    symbols.append(kStop);
    QByteArray m;
    for (int s : symbols)
        appendSymbol(m, s);
    return m;
}

QByteArray encodeBarcode(const QString &type, const QString &input, QString *caption, QString *error)
{
    const QString text = input.trimmed();
    if (type.compare(QLatin1String("EAN13"), Qt::CaseInsensitive) == 0)
        return encodeEan13(text, caption, error);
    if ((type.isEmpty() || type.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) && text.size() == 13) {
        // A local message keeps a failed EAN attempt from reaching the caller, since Code 128 is
        // tried next.
        QString eanError;
        const QByteArray ean = encodeEan13(text, caption, &eanError);
        if (!ean.isEmpty())
            return ean;
    }
    *caption = text;
    return encodeCode128(text, error);
}

}  // namespace platform::report
