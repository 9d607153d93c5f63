/*
 * Turns exact decimals into formatted text and checks typed text on its way back, and supplies the
 * line edits and pop-up calculator used for typing. Formatting splits a pattern into sections,
 * picks one by the sign of the rounded value and fills its placeholders. Typed text passes through
 * checkDecimalText, which rounds before it tests the bounds, and only then reaches the bound
 * field. The pop-up feeds buttons and keys into one DecimalCalculator and emits its result, which
 * the owning editor takes as its text: the bound editor commits it like typed input, the unbound
 * one just shows it.
 */
#include "DecimalEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// One section of a display format taken apart. Once parseSection returns, minDecimals <=
// maxDecimals <= Decimal::kScale holds.
struct Section
{
    QString prefix;
    QString suffix;
    bool found = false;  // holds a number at all
    bool grouping = false;
    int intZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Walks the section once. "#,##0.00" gives grouping, intZeros 1 and two decimals at both limits;
// "0.0#" gives minDecimals 1 and maxDecimals 2. The first other character after the number ends
// it, and placeholders further on are plain suffix text.
Section parseSection(const QString &s)
{
    Section r;
    int state = 0;  // 0 before the number, 1 in it, 2 after it
    bool afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"' || c == u'\'') {
            // A quote that is never closed runs to the end of the section.
            qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                end = s.size();
            (state == 0 ? r.prefix : r.suffix) += s.mid(i + 1, end - i - 1);
            if (state == 1)
                state = 2;
            // Resumes at the closing quote, which the loop's increment then steps over.
            i = end;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (placeholder && state < 2) {
            state = 1;
            r.found = true;
            if (c == u',')
                r.grouping = true;
            else if (c == u'.')
                afterPoint = true;
            else if (afterPoint) {
                ++r.maxDecimals;
                if (c == u'0')
                    ++r.minDecimals;
            } else if (c == u'0')
                ++r.intZeros;
            continue;
        }
        if (state == 0)
            r.prefix += c;
        else {
            state = 2;
            r.suffix += c;
        }
    }
    // The minimum is cut after the maximum, so a format with too many zeros ends with both at the
    // decimal's scale.
    r.maxDecimals = qMin(r.maxDecimals, int(Decimal::kScale));
    r.minDecimals = qMin(r.minDecimals, r.maxDecimals);
    return r;
}

// Takes bare digits, without sign or point. For 1234567 the rest n - i is 6 at i = 1 and 3 at i =
// 4, so commas go there: 1,234,567.
QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

bool fitsInt64(__int128 v) { return v >= __int128(INT64_MIN) && v <= __int128(INT64_MAX); }

}  // namespace

QString formatDecimal(const Decimal &value, const QString &format)
{
    if (format.isEmpty())
        return value.toPlainString();
    const QStringList sections = format.split(u';');
    // The section is chosen by the value as rounded for the first section, so -0.004 in "0.00"
    // counts as zero and prints as 0.00 without a minus.
    const Decimal rounded = value.rounded(parseSection(sections.at(0)).maxDecimals);
    QString pattern = sections.at(0);
    bool minus = false;
    if (rounded < Decimal()) {
        // A negative section brings its own sign as literal text; without one the first section is
        // used and a minus goes in front of its prefix.
        if (sections.size() > 1 && !sections.at(1).isEmpty())
            pattern = sections.at(1);
        else
            minus = true;
    } else if (rounded.isZero() && sections.size() > 2 && !sections.at(2).isEmpty())
        pattern = sections.at(2);
    const Section sec = parseSection(pattern);
    // A section without placeholders prints its text alone: "0.00;;'nil'" shows zero as nil.
    if (!sec.found)
        return sec.prefix + sec.suffix;
    const Decimal magnitude = value < Decimal() ? -value : value;
    const QString digits = magnitude.toString(sec.maxDecimals);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Drops the zeros that only "#" asked for: in "0.0##" the digits 1.500 become 1.5, and 2.000
    // stops at 2.0.
    while (fraction.size() > sec.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // "#.##" prints 0.5 as .5, and zero as an empty string.
    if (whole == QLatin1String("0") && sec.intZeros == 0)
        whole.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 7 in "0,000" becomes
    // 0007 and then 0,007.
    whole = whole.rightJustified(sec.intZeros, u'0');
    if (sec.grouping)
        whole = grouped(whole);
    const QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    return (minus ? QStringLiteral("-") : QString()) + sec.prefix + number + sec.suffix;
}

// --- DecimalCalculator

void DecimalCalculator::press(const QString &keys)
{
    for (const QChar k : keys)
        press(k);
}

// Works left to right without precedence: an operator first completes the pending one, so 2+3*4=
// gives 20. The left operand sits in m_acc and the right one in m_entry; an empty m_entry means
// that nothing has been typed since the last operator or "=".
void DecimalCalculator::press(QChar key)
{
    if (key == u'C' || key == u'c') {
        *this = DecimalCalculator();
        return;
    }
    // In error, operators, "=" and the erase key are ignored; a digit or point starts a new
    // calculation with that key.
    if (m_error) {
        if (!key.isDigit() && key != u'.')
            return;
        *this = DecimalCalculator();
    }
    // isDigit also accepts digits of other scripts, so the second test keeps the entry to 0-9.
    if (key.isDigit() && key.unicode() <= u'9') {
        // A lone 0 is replaced, so 0 then 5 reads 5 and not 05.
        const QString next = m_entry == QLatin1String("0") ? QString(key) : m_entry + key;
        const qsizetype point = next.indexOf(u'.');
        // A digit beyond the decimal's scale, or one that would make the number unreadable as a
        // decimal, is dropped and the entry stays as it was.
        if ((point < 0 || next.size() - point - 1 <= Decimal::kScale) && Decimal::parse(next))
            m_entry = next;
        return;
    }
    if (key == u'.') {
        if (!m_entry.contains(u'.'))
            m_entry += m_entry.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
        return;
    }
    if (key == u'\b') {
        m_entry.chop(1);
        return;
    }
    if (key == u'+' || key == u'-' || key == u'*' || key == u'/') {
        // With nothing typed since the last operator, only the operator changes: 5+*3= multiplies
        // and gives 15.
        if (!m_entry.isEmpty()) {
            if (m_op.isNull())
                m_acc = Decimal::fromString(m_entry);
            else if (!apply())
                return;
            m_entry.clear();
        }
        m_op = key;
        return;
    }
    if (key == u'=') {
        if (!m_entry.isEmpty()) {
            if (m_op.isNull())
                m_acc = Decimal::fromString(m_entry);
            else if (!apply())
                return;
        }
        // An operator without a right operand is dropped here, so 5+= leaves 5.
        m_entry.clear();
        m_op = QChar();
    }
}

// Combines m_acc and the entry by m_op. The result is first worked out in 128 bits on the raw
// scaled integers, only to see whether it fits; Decimal's own operators then produce the value
// kept. On failure m_acc is unchanged.
bool DecimalCalculator::apply()
{
    const Decimal b = Decimal::fromString(m_entry);
    const __int128 a = m_acc.raw();
    __int128 result = 0;
    switch (m_op.unicode()) {
    case u'+': result = a + b.raw(); break;
    case u'-': result = a - b.raw(); break;
    // Both factors carry the scale, so the product is divided by it once; for a quotient the
    // dividend is scaled up first.
    case u'*': result = a * b.raw() / Decimal::kOne; break;
    default:
        if (b.isZero()) {
            m_error = true;
            return false;
        }
        result = a * Decimal::kOne / b.raw();
        break;
    }
    if (!fitsInt64(result)) {
        m_error = true;
        return false;
    }
    switch (m_op.unicode()) {
    case u'+': m_acc = m_acc + b; break;
    case u'-': m_acc = m_acc - b; break;
    case u'*': m_acc = m_acc * b; break;
    default: m_acc = m_acc / b; break;
    }
    return true;
}

void DecimalCalculator::setValue(const Decimal &value)
{
    *this = DecimalCalculator();
    // The value becomes the left operand: an operator pressed next works on it, while a digit
    // starts a new number in its place.
    m_acc = value;
}

QString DecimalCalculator::display() const
{
    if (m_error)
        return QStringLiteral("错误");
    // The entry is shown as typed, so a trailing point or zero stays visible while typing.
    return m_entry.isEmpty() ? m_acc.toPlainString() : m_entry;
}

std::optional<Decimal> DecimalCalculator::value() const
{
    if (m_error)
        return std::nullopt;
    // A pending operator is not applied here; press "=" first to get the finished result.
    return m_entry.isEmpty() ? m_acc : Decimal::fromString(m_entry);
}

// --- CalculatorPopup

CalculatorPopup::CalculatorPopup(QWidget *parent) : QFrame(parent, Qt::Popup), m_display(new QLineEdit(this))
{
    setObjectName(QStringLiteral("calculator"));
    setFrameShape(QFrame::StyledPanel);
    m_display->setObjectName(QStringLiteral("display"));
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    // Neither the display nor the buttons take focus, so typed keys keep arriving at the pop-up's
    // own keyPressEvent.
    m_display->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_display);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // The last row has three buttons: OK spans two columns and covers the cell left null.
    static const char *const kKeys[5][4] = {{"C", "\b", "/", "*"},
                                            {"7", "8", "9", "-"},
                                            {"4", "5", "6", "+"},
                                            {"1", "2", "3", "="},
                                            {"0", ".", "OK", nullptr}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const char *key = kKeys[r][c];
            if (!key)
                continue;
            const QString k = QString::fromLatin1(key);
            const bool ok = k == QLatin1String("OK");
            auto *b = new QPushButton(ok                         ? QStringLiteral("确定")
                                      : k == QLatin1String("\b") ? QStringLiteral("←")
                                                                 : k,
                                      this);
            b->setObjectName(ok ? QStringLiteral("ok")
                                : QStringLiteral("key_") + (k == QLatin1String("\b") ? QStringLiteral("back") : k));
            b->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(b, r, c, 1, ok ? 2 : 1);
            if (ok)
                connect(b, &QPushButton::clicked, this, &CalculatorPopup::accept);
            else
                connect(b, &QPushButton::clicked, this, [this, k] { press(k.at(0)); });
        }
}

QToolButton *CalculatorPopup::addButton(QLineEdit *edit)
{
    auto *button = new QToolButton(edit);
    button->setObjectName(QStringLiteral("button"));
    button->setText(QStringLiteral("…"));
    // Without its own cursor the button would show the text cursor of the line edit around it.
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Keeps typed text clear of the button: placeButton uses the same 22 pixels, 20 for the button
    // and 2 for the edge.
    edit->setTextMargins(0, 0, 22, 0);
    return button;
}

void CalculatorPopup::placeButton(QLineEdit *edit, QToolButton *button)
{
    button->setGeometry(edit->width() - 22, 2, 20, qMax(edit->height() - 4, 10));
}

void CalculatorPopup::popUp(QLineEdit *edit, const Decimal &value)
{
    start(value);
    // The size must be settled before the move, which uses width() to line up the right edges: a
    // 160 pixel pop-up under a 200 pixel editor starts 40 pixels in.
    adjustSize();
    move(edit->mapToGlobal(QPoint(edit->width() - width(), edit->height())));
    show();
    setFocus();
}

void CalculatorPopup::start(const Decimal &value)
{
    m_calc.setValue(value);
    m_display->setText(m_calc.display());
}

void CalculatorPopup::press(QChar key)
{
    m_calc.press(key);
    m_display->setText(m_calc.display());
}

void CalculatorPopup::accept()
{
    // Completes a pending operation, so 2+3 followed by Enter hands over 5. In error the pop-up
    // stays open and nothing is emitted.
    press(u'=');
    const std::optional<Decimal> v = m_calc.value();
    if (!v)
        return;
    close();
    emit accepted(*v);
}

void CalculatorPopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Backspace: press(u'\b'); return;
    case Qt::Key_Delete: press(u'C'); return;
    default: break;
    }
    // Going by the text instead of the key code takes the number pad and any keyboard layout
    // alike.
    const QString text = event->text();
    if (text.size() == 1 && QStringLiteral("0123456789.+-*/=Cc").contains(text.at(0))) {
        press(text.at(0));
        return;
    }
    QFrame::keyPressEvent(event);
}

// --- DbDecimalEdit

DbDecimalEdit::DbDecimalEdit(QWidget *parent) : QLineEdit(parent), m_link(this)
{
    // The editor stays read-only until the link's setWritable callback says otherwise.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_link.show = [this] { showValue(); };
    m_link.setWritable = [this](bool on) { setReadOnly(!on); };
    setReadOnly(true);
    connect(this, &QLineEdit::editingFinished, this, &DbDecimalEdit::commit);
}

void DbDecimalEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    showValue();
}

void DbDecimalEdit::setDecimals(int places)
{
    m_decimals = qBound(0, places, int(Decimal::kScale));
    showValue();
}

void DbDecimalEdit::setRange(const Decimal &minimum, const Decimal &maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void DbDecimalEdit::showValue()
{
    const QVariant v = m_link.value();
    if (v.isNull()) {
        setText(QString());
        return;
    }
    const Decimal d = Decimal::fromVariant(v);
    // Typed as plain digits, shown in the display format.
    if ((hasFocus() && m_link.isWritable()) || m_format.isEmpty())
        setText(d.toString(m_decimals));
    else
        setText(formatDecimal(d, m_format));
}

void DbDecimalEdit::focusInEvent(QFocusEvent *event)
{
    // By now the editor has focus, so showValue swaps the display format for plain digits;
    // selecting them must follow, as setText clears a selection.
    QLineEdit::focusInEvent(event);
    if (m_link.isWritable()) {
        showValue();
        selectAll();
    }
}

void DbDecimalEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class may emit editingFinished here and so run commit, which needs the typed text;
    // showValue overwrites that text only afterwards.
    QLineEdit::focusOutEvent(event);
    showValue();
}

std::optional<Decimal> checkDecimalText(const QString &text, const QString &label, int places,
                                        std::optional<Decimal> minimum, std::optional<Decimal> maximum,
                                        const QString &format, QString *message)
{
    const QString t = text.trimmed();
    const std::optional<Decimal> parsed = Decimal::parse(t);
    if (!parsed) {
        // Tells a number too large from text that is none: "99999999999999999999" has the shape
        // and a digit, while "-" has the shape alone.
        static const QRegularExpression numberShape(QStringLiteral("^[+-]?[0-9,]*\\.?[0-9]*$"));
        if (numberShape.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            *message = QStringLiteral("%1的数值“%2”太大.").arg(label, t);
        else
            *message = QStringLiteral("%1必须是数字，“%2”不是有效的数值.").arg(label, t);
        return std::nullopt;
    }
    // Bounds are tested on the rounded value, the one that gets stored: with two places and a
    // maximum of 10, 10.004 passes as 10.00.
    const Decimal v = parsed->rounded(places);
    // Only the first section formats a bound in a message, so a negative bound reads with a plain
    // minus.
    const QString fmt = format.isEmpty() ? QString() : format.section(u';', 0, 0);
    if (minimum && v < *minimum) {
        *message = QStringLiteral("%1不能小于%2.").arg(label, formatDecimal(*minimum, fmt));
        return std::nullopt;
    }
    if (maximum && v > *maximum) {
        *message = QStringLiteral("%1不能大于%2.").arg(label, formatDecimal(*maximum, fmt));
        return std::nullopt;
    }
    return v;
}

std::optional<Decimal> DbDecimalEdit::check(const QString &text, QString *message) const
{
    return checkDecimalText(text, m_link.label(), m_decimals, m_min, m_max, m_format, message);
}

bool DbDecimalEdit::commit()
{
    // Nothing can be stored, which counts as success and not as a refusal.
    if (!m_link.isWritable())
        return true;
    const QVariant current = m_link.value();
    QString typed = text().trimmed();
    if (typed.isEmpty()) {
        if (current.isNull())
            return true;
        if (m_emptyIsNull)
            return m_link.store(QVariant(QMetaType::fromType<QString>()));
        // An emptied editor becomes 0 and goes through the same checks, so a minimum above 0
        // refuses it.
        typed = QStringLiteral("0");
    }
    // Text still in display format was not edited. Taken as input it could lose digits: a stored
    // 1234.5678 shown as 1,234.57 would be cut to that.
    if (!current.isNull() && !m_format.isEmpty() && typed == formatDecimal(Decimal::fromVariant(current), m_format))
        return true;
    QString message;
    const std::optional<Decimal> v = check(typed, &message);
    if (!v) {
        m_link.refuse(message);
        return false;
    }
    // An equal value is not stored again, so leaving the editor unchanged doesn't write to the
    // row.
    if (current.isNull() || *v != Decimal::fromVariant(current)) {
        if (!m_link.store(v->toVariant()))
            return false;
    }
    showValue();
    return true;
}

// --- DbCalcEdit

DbCalcEdit::DbCalcEdit(QWidget *parent)
    : DbDecimalEdit(parent), m_button(CalculatorPopup::addButton(this)), m_popup(new CalculatorPopup(this))
{
    connect(m_button, &QToolButton::clicked, this, &DbCalcEdit::showCalculator);
    connect(m_popup, &CalculatorPopup::accepted, this, [this](const Decimal &v) {
        setText(v.toPlainString());
        commit();
    });
}

void DbCalcEdit::showCalculator()
{
    if (!m_link.isWritable())
        return;
    // Starts from what is typed, even before it is committed, and from the field's value when the
    // text doesn't parse.
    m_popup->popUp(this, Decimal::parse(text()).value_or(Decimal::fromVariant(m_link.value())));
}

void DbCalcEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        showCalculator();
        return;
    }
    DbDecimalEdit::keyPressEvent(event);
}

void DbCalcEdit::resizeEvent(QResizeEvent *event)
{
    DbDecimalEdit::resizeEvent(event);
    CalculatorPopup::placeButton(this, m_button);
}

// --- CalcEdit

CalcEdit::CalcEdit(QWidget *parent)
    : QLineEdit(parent), m_button(CalculatorPopup::addButton(this)), m_popup(new CalculatorPopup(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(m_button, &QToolButton::clicked, this, &CalcEdit::showCalculator);
    connect(m_popup, &CalculatorPopup::accepted, this, [this](const Decimal &v) {
        setValue(v);
        setFocus();
    });
}

void CalcEdit::setDecimals(int places)
{
    m_decimals = qBound(0, places, int(Decimal::kScale));
    updateValidator();
}

void CalcEdit::setNonNegative(bool on)
{
    m_nonNegative = on;
    updateValidator();
}

void CalcEdit::updateValidator()
{
    // Fifteen digits before the point keep every value inside a decimal.
    const QString sign = m_nonNegative ? QString() : QStringLiteral("-?");
    // Every part may be empty, so half-typed text such as "-" is accepted. With two places and a
    // sign allowed the pattern is ^-?[0-9]{0,15}(\.[0-9]{0,2})?$; with no places the point itself
    // is refused.
    const QString places = m_decimals > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(m_decimals) : QString();
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1[0-9]{0,15}%2$").arg(sign, places)), this));
}

// Text that doesn't parse counts as 0.
Decimal CalcEdit::value() const { return Decimal::parse(text().trimmed()).value_or(Decimal()).rounded(m_decimals); }

void CalcEdit::setValue(const Decimal &value) { setText(value.rounded(m_decimals).toString(m_decimals)); }

void CalcEdit::showCalculator()
{
    if (isReadOnly())
        return;
    m_popup->popUp(this, value());
}

void CalcEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        showCalculator();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CalcEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    CalculatorPopup::placeButton(this, m_button);
}

}  // namespace platform
