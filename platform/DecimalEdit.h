#pragma once

#include <QFrame>
#include <QLineEdit>
#include <optional>

#include "BoundEditors.h"
#include "Decimal.h"

class QToolButton;

namespace platform {

// A decimal in a display format of the kind data grids and editors use:
// "0.00", "#,##0.00", ",0.00;-,0.00" (sections: positive;negative;zero; a comma
// anywhere groups thousands, "0" a digit always shown, "#" one shown when not
// zero, quoted text and other characters printed as they stand). Rounds half
// away from zero. An empty format gives the shortest plain text.
QString formatDecimal(const Decimal &value, const QString &format);

// A typed decimal checked as the editors store it: rounded to `places`, within
// the bounds. Nullopt with `message` (naming the field by `label`) when the
// text is no number, too large for a decimal or outside the bounds.
std::optional<Decimal> checkDecimalText(const QString &text, const QString &label, int places,
                                        std::optional<Decimal> minimum, std::optional<Decimal> maximum,
                                        const QString &format, QString *message);

// The arithmetic of the calculator pop-up, on exact decimals: keys are digits,
// ".", "+", "-", "*", "/", "=", "C" (clear) and "\b" (erase the last digit).
// Products and quotients keep four decimals; a division by zero or a result too
// large for a decimal puts it in error until "C" or a digit.
class DecimalCalculator
{
public:
    void press(QChar key);
    void press(const QString &keys);
    void setValue(const Decimal &value);
    QString display() const;
    bool hasError() const { return m_error; }
    // The shown value; nullopt in error.
    std::optional<Decimal> value() const;

private:
    bool apply();

    QString m_entry;  // digits typed since the last operator
    Decimal m_acc;
    QChar m_op;
    bool m_error = false;
};

// The calculator pop-up: buttons and keys feed a DecimalCalculator; Enter (or
// the "=" button twice) hands the result to `accepted`, Esc closes it.
class CalculatorPopup : public QFrame
{
    Q_OBJECT
public:
    explicit CalculatorPopup(QWidget *parent = nullptr);
    // The "…" button at the right end of `edit` that opens the calculator.
    static QToolButton *addButton(QLineEdit *edit);
    // Keeps that button at the right end when `edit` is resized.
    static void placeButton(QLineEdit *edit, QToolButton *button);
    // Shows the calculator below `edit`'s right end, starting from `value`.
    void popUp(QLineEdit *edit, const Decimal &value);
    void start(const Decimal &value);
    DecimalCalculator &calculator() { return m_calc; }
    void press(QChar key);
    void accept();

signals:
    void accepted(const Decimal &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DecimalCalculator m_calc;
    QLineEdit *m_display;
};

// A decimal bound to a field: shown in its display format, edited as plain text,
// stored as an exact decimal rounded to its places. Text that is not a number or
// lies outside the bounds is refused with a message; the row keeps its value.
// Serves amounts and quantities alike (money: two places, ",0.00;-,0.00").
class DbDecimalEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbDecimalEdit(QWidget *parent = nullptr);

    void bind(Dataset *dataset, const QString &field) { m_link.bind(dataset, field); }
    void setLabel(const QString &label) { m_link.setLabel(label); }
    void setDisplayFormat(const QString &format);
    QString displayFormat() const { return m_format; }
    void setDecimals(int places);  // 0..4, default 2
    int decimals() const { return m_decimals; }
    void setMinimum(std::optional<Decimal> minimum) { m_min = minimum; }
    void setMaximum(std::optional<Decimal> maximum) { m_max = maximum; }
    void setRange(const Decimal &minimum, const Decimal &maximum);
    // An emptied editor stores NULL instead of 0.
    void setEmptyIsNull(bool on) { m_emptyIsNull = on; }

    FieldLink &link() { return m_link; }
    // Checks and stores the typed text; false (after the message) when refused.
    bool commit();
    // The text's value as this editor would store it, or the refusal's message.
    std::optional<Decimal> check(const QString &text, QString *message) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void showValue();
    FieldLink m_link;

private:
    QString m_format;
    int m_decimals = 2;
    std::optional<Decimal> m_min;
    std::optional<Decimal> m_max;
    bool m_emptyIsNull = false;
};

// A decimal editor with a calculator pop-up on its button (and on F4): the
// result goes through the editor's own checks.
class DbCalcEdit : public DbDecimalEdit
{
    Q_OBJECT
public:
    explicit DbCalcEdit(QWidget *parent = nullptr);
    QToolButton *button() const { return m_button; }
    CalculatorPopup *popup() const { return m_popup; }
    void showCalculator();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
    CalculatorPopup *m_popup;
};

// A decimal typed before any row holds it (a price, a bound of a query): takes
// digits, one point and a leading minus only, with the calculator pop-up on its
// button and on F4. An empty editor counts as 0.
class CalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CalcEdit(QWidget *parent = nullptr);

    void setDecimals(int places);  // 0..4, default 2
    int decimals() const { return m_decimals; }
    // Only values of 0 and above are typed.
    void setNonNegative(bool on);
    Decimal value() const;
    void setValue(const Decimal &value);

    QToolButton *button() const { return m_button; }
    CalculatorPopup *popup() const { return m_popup; }
    void showCalculator();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateValidator();

    QToolButton *m_button;
    CalculatorPopup *m_popup;
    int m_decimals = 2;
    bool m_nonNegative = false;
};

}  // namespace platform
