#pragma once

#include <QLineEdit>
#include <optional>

#include "Decimal.h"

namespace platform {

// An amount of money typed by the operator, not bound to a dataset: shown in
// its display format (",0.00;-,0.00" unless told otherwise) while it has no
// focus, typed as plain digits. The text becomes an amount only through
// amount(), which refuses text that is not a number, lies outside the bounds
// or does not fit a decimal, with a message naming the field.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label; }
    void setDisplayFormat(const QString &format);
    QString displayFormat() const { return m_format; }
    void setDecimals(int places);  // 0..4, default 2
    void setMinimum(std::optional<Decimal> minimum) { m_min = minimum; }
    void setMaximum(std::optional<Decimal> maximum) { m_max = maximum; }

    // Shows `value` (empty for nullopt).
    void setValue(std::optional<Decimal> value);
    // The last value set or accepted.
    std::optional<Decimal> value() const { return m_value; }
    // The typed text as an amount, or nullopt with the refusal's message. An
    // accepted amount becomes the editor's value.
    std::optional<Decimal> amount(QString *message);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();

    QString m_label;
    QString m_format = QStringLiteral(",0.00;-,0.00");
    int m_decimals = 2;
    std::optional<Decimal> m_min;
    std::optional<Decimal> m_max;
    std::optional<Decimal> m_value;
};

}  // namespace platform
