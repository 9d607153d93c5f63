#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/Decimal.h"

class ReceiptPrinter;
class QWidget;

// What the sale screen receives at a cashier's log-in.
struct SaleScreenStart
{
    QString storeCode;
    QString storeName;
    QString cashierId;
    QString cashierPassword;  // the stored hash, for the lock dialog
    QString tillId;
};

// Goods found by a look-up, priced by the sale mode.
struct SaleGoods
{
    QString code;
    QString name;
    QString unit;
    Decimal price;
    bool promotion = false;  // priced at a promotion price
};

// A line of the sale in progress (`spxs_t`).
struct SaleLine
{
    qint64 id = 0;
    QString spcode, spname, unit, sfcx;
    Decimal dj, sl, je, zk, zkje;
};

// A payment method's row of the checkout in progress (`syfk_t`).
struct Tender
{
    qint64 rowid = 0;
    QString fkfsid, fkfsname, ynCe;
    Decimal fkje;
    bool allowsOverpayment() const { return ynCe.trimmed() == QStringLiteral("是"); }
};

namespace SaleText {
// Amounts print with two decimals, quantities with up to three.
QString amount(const Decimal &d);
QString quantity(const Decimal &d);
// A price as the price field shows it: two decimals unless it has more.
QString price(const Decimal &d);
// The longest start of `text` whose GBK bytes fit in `bytes`; a character is never split.
QString gbkLeft(const QString &text, int bytes);
}  // namespace SaleText

// The sale in progress without its windows: look-up and pricing, the lines in
// `spxs_t`, discounts, held sales, the checkout and the shift report. It prints
// through the ReceiptPrinter and shows messages parented to
// `messageParent`. Every change of the lines is followed by linesChanged().
class Sale : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Normal, Member };
    enum class LookUpResult { NotFound, Found, WeighedAdded };
    enum class DiscountKind { Percentage, Amount };
    enum class Settled { Done, Refused, Failed };

    Sale(const QSqlDatabase &db, ReceiptPrinter *printer, QWidget *messageParent = nullptr, QObject *parent = nullptr);

    void start(const SaleScreenStart &session);
    const SaleScreenStart &session() const { return m_session; }
    void setPrinter(ReceiptPrinter *printer) { m_printer = printer; }
    void setMessageParent(QWidget *parent) { m_parent = parent; }

    // State the screen shows.
    Mode mode() const { return m_mode; }
    QString modeText() const;
    Decimal memberSaving() const { return m_memberSaving; }
    bool headerFlag() const { return m_headerFlag; }
    void setHeaderFlag(bool set);
    bool promotionMarker() const { return m_promotion; }
    QString saleNumber() const { return m_saleNumber; }
    QString memberCard() const { return m_memberCard; }
    Decimal lastChange() const { return m_lastChange; }

    QList<SaleLine> lines(bool *ok = nullptr) const;
    bool hasLines() const;

    // Look-up of a code field's text: the goods (first match in table order),
    // priced by mode and the timed promotions. A 13-character weighed barcode
    // adds its line at once (rounded when `roundWeighed`).
    LookUpResult lookUp(const QString &text, bool roundWeighed, SaleGoods *goods);
    // Adds a line of the goods looked up with the typed price and quantity;
    // the header is printed first when the flag is set. False when nothing was
    // added (no goods, a price or quantity that is not a number, a negative
    // quantity, a failed insert).
    bool addLine(const SaleGoods &goods, const QString &priceText, const QString &quantityText, bool rounded);
    // A return line: quantity negated, amount −(quantity × price), not rounded.
    bool addReturnLine(const SaleGoods &goods, const QString &priceText, const QString &quantityText);
    bool deleteLine(qint64 id);
    void cancelSale();
    // Empties the sale for a shift change (after the cashier agreed).
    void dropForShiftChange();

    // Discounts of one line (`id`) or, with no id, of every line; false when
    // nothing changed (a value refused by discountValueValid, a database error).
    static bool discountValueValid(DiscountKind kind, const Decimal &value);
    // Every statement the sale sends to the till file (a test prepares each one).
    static QStringList statements();
    bool discount(std::optional<qint64> id, DiscountKind kind, const Decimal &value);
    bool cancelDiscount(std::optional<qint64> id);

    // Member mode.
    void setMember(const QString &card);
    void setNormalMode();

    // Supervisor pass code (`qx001.passw`, a hash); an empty code refuses.
    bool checkPassCode(const QString &typed) const;
    // Whether the cashier may overtype the price (`qx001.gj`).
    bool mayChangePrice() const;

    // Held sales.
    bool hold();  // after the cashier agreed; false when nothing was held
    QList<int> heldNumbers() const;
    QList<SaleLine> heldLines(int gdh) const;
    bool recall(int gdh);

    // The receipt header; false when the sale number cannot be read (after the message).
    bool printHeader();
    bool openDrawer();

    // Checkout.
    struct Totals
    {
        Decimal due, discount, received, owed, change;
    };
    // Rebuilds `syfk_t` from the payment methods and works out the totals.
    bool prepareCheckout(Totals *totals);
    QList<Tender> tenders() const;
    // Posts a tender amount; a method that does not allow over-payment refuses
    // more than was owed before this entry (message, the row's previous amount kept).
    bool setTender(qint64 rowid, const Decimal &amount, Totals *totals);
    Totals totals() const;
    // Settles: writes the sale in one transaction, then opens the drawer and
    // prints the totals and footer. `beforePrint` runs after the commit.
    Settled settle(const std::function<void(const Decimal &change)> &beforePrint = {});

    // The shift report of the cashier logged in, then its totals cleared.
    bool shiftReport();

signals:
    void linesChanged();
    void stateChanged();  // mode, saving, header flag, sale number, change

private:
    bool readLines(std::optional<qint64> id, QList<SaleLine> *lines);
    std::optional<SaleGoods> findGoods(const QString &code, const QString &barcode, bool timedPromotion);
    bool insertLine(const SaleGoods &goods, const Decimal &price, const Decimal &quantity, const Decimal &amount,
                    bool promotion);
    bool printGoods(const QString &code, const QString &name, const Decimal &price, const Decimal &quantity,
                    const Decimal &amount);
    bool printText(const QString &text);
    bool readSaleNumber(QString *number);
    bool writeSale(const Totals &totals, QString *writtenNumber, QString *failure);
    void resetMode();
    void dbError(const QSqlError &error) const;

    QSqlDatabase m_db;
    ReceiptPrinter *m_printer = nullptr;
    QWidget *m_parent = nullptr;
    SaleScreenStart m_session;
    Mode m_mode = Mode::Normal;
    Decimal m_memberSaving;
    QString m_memberCard;
    bool m_headerFlag = true;
    bool m_promotion = false;
    QString m_saleNumber;
    Decimal m_lastChange;
    Totals m_totals;
};
