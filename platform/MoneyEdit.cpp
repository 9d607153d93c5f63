/*
 * Shows one amount in two forms: plain digits while the field has focus and can be edited, the
 * display format otherwise. amount() turns text into m_value, and showValue() turns m_value back
 * into text.
 */
#include "MoneyEdit.h"

#include "DecimalEdit.h"

namespace platform {

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

void MoneyEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    showValue();
}

void MoneyEdit::setDecimals(int places)
{
    m_decimals = qBound(0, places, int(Decimal::kScale));
    showValue();
}

void MoneyEdit::setValue(std::optional<Decimal> value)
{
    m_value = value;
    showValue();
}

std::optional<Decimal> MoneyEdit::amount(QString *message)
{
    // Formatted text such as 1,234.50 is compared, not parsed, so places the format does not show
    // are kept.
    const QString typed = text().trimmed();
    // The shown text of the current value stands for that value.
    if (m_value && !m_format.isEmpty() && typed == formatDecimal(*m_value, m_format))
        return m_value;
    QString why;
    const std::optional<Decimal> v = checkDecimalText(typed, m_label, m_decimals, m_min, m_max, m_format, &why);
    if (!v) {
        if (message)
            *message = why;
        return std::nullopt;
    }
    m_value = v;
    return v;
}

void MoneyEdit::showValue()
{
    if (!m_value) {
        setText(QString());
        return;
    }
    if (hasFocus() && !isReadOnly())
        setText(m_value->toString(m_decimals));
    else
        setText(m_format.isEmpty() ? m_value->toString(m_decimals) : formatDecimal(*m_value, m_format));
}

void MoneyEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!isReadOnly()) {
        // Typed text that was not accepted stays as it is.
        QString ignored;
        // showValue() overwrites the text from m_value, so it may follow only when the text was
        // accepted or is empty.
        if (text().isEmpty() || amount(&ignored))
            showValue();
        selectAll();
    }
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    QString ignored;
    // Refused text stays for correction, and m_value keeps the last accepted amount.
    if (amount(&ignored))
        showValue();
}

}  // namespace platform
