/*
 * Runs a sale at the till, from goods look-up to the written sale and its receipt, and prints the
 * cashier's shift report. The open sale lives in the table spxs_t, so methods work on rows there
 * and emit linesChanged; mode, member card, sale number and totals are kept in members. start
 * comes first, then lookUp followed by addLine or addReturnLine, then prepareCheckout, setTender
 * and settle. m_headerFlag marks that a receipt header is still due: the next goods line prints it
 * through printHeader, which also fetches the sale number settle needs. Multi-row changes are made
 * in one transaction, and their signals and printing come after the commit.
 */
#include "Sale.h"

#include <QDateTime>
#include <QStringEncoder>

#include "ReceiptPrinter.h"
#include "SaleNumber.h"
#include "common/PasswordHash.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

using platform::MessageBox;
using platform::sql::Query;
using platform::sql::Transaction;

namespace {
const QString kCaption = QStringLiteral("提示");
const QString kPromotionMark = QStringLiteral("(促销)");
const QString kYes = QStringLiteral("是");
// Attempts at a free sale number before the checkout gives up.
constexpr int kSaleNumberAttempts = 100;

// The statements of a sale against the till file, written once here and listed
// by Sale::statements().
const QString kLines = QStringLiteral("select * from spxs_t order by id");
const QString kHasLines = QStringLiteral("select 1 from spxs_t limit 1");
// The rowid must stay the first column: findGoods reads it by position to compare the two
// look-ups.
const QString kGoodsByCode = QStringLiteral("select rowid, * from spda where code=:code order by rowid limit 1");
const QString kGoodsByBarcode = QStringLiteral(
    "select rowid, * from spda where barcode=:barcode order by rowid limit 1");
const QString kTimedPromotion = QStringLiteral(
    "select * from spxscx where (code=:code or barcode=:barcode) and time_s<=:time_s "
    "and time_e>=:time_e and rq_s<=:rq_s and rq_e>=:rq_e");
// sfcx is written only by this form of the insert, so an ordinary line leaves it unset. lines()
// reads it back, and writeSale picks its own insert by whether it is empty.
const QString kInsertPromotionLine = QStringLiteral(
    "insert into spxs_t (spcode,spname,unit,dj,sl,je,zk,zkje,sfcx) "
    "values (:spcode,:spname,:unit,:dj,:sl,:je,0,0,:sfcx)");
const QString kInsertLine = QStringLiteral(
    "insert into spxs_t (spcode,spname,unit,dj,sl,je,zk,zkje) "
    "values (:spcode,:spname,:unit,:dj,:sl,:je,0,0)");
const QString kLine = QStringLiteral("select * from spxs_t where id=:id");
const QString kGoodsOfLine = QStringLiteral("select * from spda where code=:code order by rowid limit 1");
const QString kDeleteLine = QStringLiteral("delete from spxs_t where id=:id");
const QString kEmptyLines = QStringLiteral("delete from spxs_t");
// A discount changes only zkje and je; zk keeps the value the line was inserted with.
const QString kDiscountLine = QStringLiteral("update spxs_t set zkje=:zkje,je=:je where id=:id");
const QString kAllLines = QStringLiteral("select * from spxs_t");
const QString kCancelDiscount = QStringLiteral("update spxs_t set je=:je,zkje=0 where id=:id");
const QString kPassCode = QStringLiteral("select * from qx001");
const QString kLastHeld = QStringLiteral("select max(gdh) from spxs_g");
const QString kHoldLine = QStringLiteral(
    "insert into spxs_g (spcode,spname,unit,dj,sl,je,zk,zkje,gdh,sj) "
    "values (:spcode,:spname,:unit,:dj,:sl,:je,:zk,:zkje,:gdh,:sj)");
const QString kHeldNumbers = QStringLiteral("select distinct(gdh) from spxs_g order by gdh");
// The alias gives held rows the id column that readLine asks for. This id belongs to spxs_g and is
// not the id the line gets in spxs_t after recall.
const QString kHeldLines = QStringLiteral("select rowid as id, * from spxs_g where gdh=:gdh order by rowid");
const QString kRecallLine = QStringLiteral(
    "insert into spxs_t (spcode,spname,unit,dj,sl,je,zk,zkje) "
    "values (:spcode,:spname,:unit,:dj,:sl,:je,:zk,:zkje)");
const QString kDropHeld = QStringLiteral("delete from spxs_g where gdh=:gdh");
const QString kSaleNumber = QStringLiteral("select xsid from xsid");
const QString kEmptyTenders = QStringLiteral("delete from syfk_t");
// The order decides more than the display: writeSale books a refund on the first tender row, which
// is the first row of fkfs.
const QString kFillTenders = QStringLiteral(
    "insert into syfk_t(fkfsid,fkfsname,yn_ce) "
    "select code,name,yn_ce from fkfs order by rowid");
// The rowid is read by position in tenders() and identifies the row in setTender, so it must stay
// the first column.
const QString kTenders = QStringLiteral("select rowid, * from syfk_t order by rowid");
const QString kSetTender = QStringLiteral("update syfk_t set fkje=:fkje where rowid=:id");
const QString kInsertHead = QStringLiteral(
    "insert into spxs_m (mdid,posid,xsid,xsrq,skyid,xsje,zkje,xssd) "
    "values (:mdid,:posid,:xsid,:xsrq,:skyid,:xsje,:zkje,:xssd)");
const QString kNumberTaken = QStringLiteral("select 1 from spxs_m where xsid=:xsid");
const QString kInsertMemberPurchase = QStringLiteral("insert into HYXF (hyid,xsid) values (:hyid,:xsid)");
const QString kInsertSaleLine = QStringLiteral(
    "insert into spxs_s (xsid,spcode,dj,sl,je,zk,zkje,xsrq) "
    "values (:xsid,:spcode,:dj,:sl,:je,:zk,:zkje,:xsrq)");
const QString kInsertPromotionSaleLine = QStringLiteral(
    "insert into spxs_s (xsid,spcode,dj,sl,je,zk,zkje,xsrq,sfcx) "
    "values (:xsid,:spcode,:dj,:sl,:je,:zk,:zkje,:xsrq,:sfcx)");
const QString kInsertPayment = QStringLiteral(
    "insert into syfk (mdid,posid,xsrq,xsid,fkfsid,fkje) "
    "values (:mdid,:posid,:xsrq,:xsid,:fkfsid,:fkje)");
const QString kInsertRefund = QStringLiteral("insert into sybjb(skyid,fkfsid,fkje) values (:skyid,:fkfsid,:fkje)");
const QString kAdvanceSaleNumber = QStringLiteral("update xsid set xsid=:xsid");
const QString kFooter = QStringLiteral("select * from posprntx order by rowid");
const QString kShiftTakings = QStringLiteral("select * from sybjb_v where skyid=:skyid");
const QString kClearTakings = QStringLiteral("delete from sybjb where skyid=:skyid");

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

// Reads the columns common to open and held lines. sfcx stays empty here and is filled by lines()
// alone, so results of readLines and heldLines carry no promotion mark.
SaleLine readLine(const Query &q)
{
    SaleLine line;
    line.id = q.value(QStringLiteral("id")).toLongLong();
    line.spcode = q.text(QStringLiteral("spcode")).trimmed();
    line.spname = q.text(QStringLiteral("spname")).trimmed();
    line.unit = q.text(QStringLiteral("unit")).trimmed();
    line.dj = q.decimal(QStringLiteral("dj"));
    line.sl = q.decimal(QStringLiteral("sl"));
    line.je = q.decimal(QStringLiteral("je"));
    line.zk = q.decimal(QStringLiteral("zk"));
    line.zkje = q.decimal(QStringLiteral("zkje"));
    return line;
}
}  // namespace

namespace SaleText {
QString amount(const Decimal &d) { return d.toString(2); }
// Three decimals with ties to the even digit: 1.2345 becomes 1.234.
QString quantity(const Decimal &d) { return d.roundedHalfEven(3).toPlainString(); }
// Two decimals when that loses nothing, otherwise every digit: 2.5 shows as 2.50, 2.345 stays
// 2.345.
QString price(const Decimal &d) { return d == d.rounded(2) ? d.toString(2) : d.toPlainString(); }

// Cuts a text to at most the given number of GBK bytes without splitting a character, so the
// result can be shorter than the limit. "中文A" cut to 3 bytes gives "中", since the second character
// would make 4.
QString gbkLeft(const QString &text, int bytes)
{
    QStringEncoder encoder("GBK");
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = int(QByteArray(encoder.encode(QStringView(text).mid(i, length))).size());
        if (used + size > bytes)
            break;
        used += size;
        i += length;
    }
    return text.left(i);
}
}  // namespace SaleText

Sale::Sale(const QSqlDatabase &db, ReceiptPrinter *printer, QWidget *messageParent, QObject *parent)
    : QObject(parent), m_db(db), m_printer(printer), m_parent(messageParent)
{}

QStringList Sale::statements()
{
    // Nothing ties this list to the constants above, so a statement added there needs its entry
    // here as well.
    return {kLines,
            kHasLines,
            kGoodsByCode,
            kGoodsByBarcode,
            kTimedPromotion,
            kInsertPromotionLine,
            kInsertLine,
            kLine,
            kGoodsOfLine,
            kDeleteLine,
            kEmptyLines,
            kDiscountLine,
            kAllLines,
            kCancelDiscount,
            kPassCode,
            kLastHeld,
            kHoldLine,
            kHeldNumbers,
            kHeldLines,
            kRecallLine,
            kDropHeld,
            kSaleNumber,
            kEmptyTenders,
            kFillTenders,
            kTenders,
            kSetTender,
            kInsertHead,
            kNumberTaken,
            kInsertMemberPurchase,
            kInsertSaleLine,
            kInsertPromotionSaleLine,
            kInsertPayment,
            kInsertRefund,
            kAdvanceSaleNumber,
            kFooter,
            kShiftTakings,
            kClearTakings};
}

void Sale::start(const SaleScreenStart &session)
{
    // The session supplies the store, till and cashier for headers, sale records and the shift
    // report, so it must be set before any of them. The header flag is left as it was.
    m_session = session;
    resetMode();
}

QString Sale::modeText() const { return m_mode == Mode::Member ? QStringLiteral("会员") : QStringLiteral("普通"); }

void Sale::setHeaderFlag(bool set)
{
    // Setting the same value again sends no signal, so callers may set the flag freely.
    if (m_headerFlag == set)
        return;
    m_headerFlag = set;
    emit stateChanged();
}

void Sale::dbError(const QSqlError &error) const { MessageBox::databaseError(m_parent, error); }

QList<SaleLine> Sale::lines(bool *ok) const
{
    // A failed read and an empty sale both give an empty list; only the ok flag tells them apart.
    // No message is shown here, so a caller that must know passes ok.
    QList<SaleLine> result;
    Query q(m_db, kLines);
    const bool done = q.exec();
    while (done && q.next()) {
        SaleLine line = readLine(q);
        line.sfcx = q.text(QStringLiteral("sfcx")).trimmed();
        result.append(line);
    }
    if (ok)
        *ok = done;
    return result;
}

bool Sale::hasLines() const
{
    Query q(m_db, kHasLines);
    // A failed query counts as no lines, without a message.
    return q.exec() && q.next();
}

std::optional<SaleGoods> Sale::findGoods(const QString &code, const QString &barcode, bool timedPromotion)
{
    // The first row in table order with the code or the barcode wins: each index
    // gives its first row in table order, and the earlier of the two is taken.
    Query byCode(m_db, kGoodsByCode);
    Query byBarcode(m_db, kGoodsByBarcode);
    // Read forward only: a scrollable result caches rows in blocks sized for a
    // hundred rows of spda's width, allocated and freed at every look-up.
    byCode.raw().setForwardOnly(true);
    byBarcode.raw().setForwardOnly(true);
    byCode.bind(QStringLiteral("code"), code);
    byBarcode.bind(QStringLiteral("barcode"), barcode);
    if (!byCode.exec() || !byBarcode.exec()) {
        // The barcode query is not run when the code query has failed, so the error is taken from
        // whichever query has one.
        dbError(byCode.error().isValid() ? byCode.error() : byBarcode.error());
        return std::nullopt;
    }
    const bool hasCode = byCode.next();
    const bool hasBarcode = byBarcode.next();
    if (!hasCode && !hasBarcode)
        return std::nullopt;
    // Column 0 is the rowid. With the code found in row 12 and the barcode in row 7, row 7 is
    // used; when both name the same row either query will do. The reference stays valid because
    // both queries live to the end of the method.
    const Query &q = !hasBarcode || (hasCode && byCode.value(0).toLongLong() < byBarcode.value(0).toLongLong())
                         ? byCode
                         : byBarcode;
    SaleGoods goods;
    goods.code = q.text(QStringLiteral("code")).trimmed();
    goods.name = q.text(QStringLiteral("name")).trimmed();
    goods.unit = q.text(QStringLiteral("jldw")).trimmed();
    const Decimal lsj = q.decimal(QStringLiteral("lsj"));
    const Decimal hyj = q.decimal(QStringLiteral("hyj"));
    goods.price = lsj;
    // In normal mode cxbz = 1 replaces the price lsj by cxj and marks a promotion. In member mode
    // cxbz is not looked at: hyj is used when it is above 0, else lsj stays.
    if (m_mode == Mode::Normal) {
        if (q.value(QStringLiteral("cxbz")).toInt() == 1) {
            goods.price = q.decimal(QStringLiteral("cxj"));
            goods.promotion = true;
        }
    } else if (hyj > Decimal()) {
        goods.price = hyj;
        // A look-up in member mode is therefore not read-only: it adds the difference per unit to
        // the saving that settle prints.
        m_memberSaving += lsj - hyj;
        emit stateChanged();
    }
    if (timedPromotion) {
        // One reading of the clock serves both date and time, so they cannot fall on different
        // sides of midnight. Both are bound as zero-padded text, whose text order is also time
        // order.
        const QDateTime now = QDateTime::currentDateTime();
        const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = now.toString(QStringLiteral("HH:mm:ss"));
        Query p(m_db, kTimedPromotion);
        p.raw().setForwardOnly(true);
        p.bind(QStringLiteral("code"), goods.code).bind(QStringLiteral("barcode"), goods.code);
        p.bind(QStringLiteral("time_s"), time).bind(QStringLiteral("time_e"), time);
        p.bind(QStringLiteral("rq_s"), date).bind(QStringLiteral("rq_e"), date);
        if (!p.exec()) {
            // A failed promotion query is reported, but the goods are still returned at the price
            // found above. A match overrides that price in either mode.
            dbError(p.error());
        } else if (p.next()) {
            goods.price = p.decimal(QStringLiteral("lsj"));
            goods.promotion = true;
        }
    }
    return goods;
}

Sale::LookUpResult Sale::lookUp(const QString &text, bool roundWeighed, SaleGoods *goods)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return LookUpResult::NotFound;
    if (std::optional<SaleGoods> found = findGoods(text, text, true)) {
        // The mark is kept in a member because the line is added by a later call: addLine or
        // addReturnLine reads it and then clears it.
        m_promotion = found->promotion;
        *goods = *found;
        return LookUpResult::Found;
    }
    if (trimmed.size() != 13)
        return LookUpResult::NotFound;
    // A weighed-goods barcode: characters 3-7 the goods code, 8-12 the weight (kg with three decimals).
    const QString weight = trimmed.mid(7, 5);
    // The weight must be digits only. Any other 13-character text is treated as unknown goods and
    // never reaches the conversion below.
    for (const QChar c : weight)
        if (c < u'0' || c > u'9')
            return LookUpResult::NotFound;
    const QString code = trimmed.mid(2, 5);
    // Weighed goods are looked up without the timed promotions; the cxbz price and the member
    // price still apply.
    const std::optional<SaleGoods> found = findGoods(code, code, false);
    if (!found)
        return LookUpResult::NotFound;
    m_promotion = found->promotion;
    *goods = *found;
    // The point goes after the second digit: 01250 becomes 01.250. At a price of 9.99 the amount
    // is 12.4875, which is stored as 12.5 when roundWeighed is set.
    const Decimal quantity = Decimal::fromString(weight.left(2) + u'.' + weight.mid(2));
    const Decimal amount = roundWeighed ? (found->price * quantity).roundedHalfEven(1) : found->price * quantity;
    if (m_headerFlag)
        printHeader();
    // The insert has already shown its error; nothing is printed for a line that was not stored.
    if (!insertLine(*found, found->price, quantity, amount, m_promotion))
        return LookUpResult::NotFound;
    printGoods(found->code, found->name + (m_promotion ? kPromotionMark : QString()), found->price, quantity, amount);
    // The promotion mark counts for one line only; left set, it would mark the next one too.
    m_promotion = false;
    return LookUpResult::WeighedAdded;
}

bool Sale::insertLine(const SaleGoods &goods, const Decimal &price, const Decimal &quantity, const Decimal &amount,
                      bool promotion)
{
    Query q(m_db, promotion ? kInsertPromotionLine : kInsertLine);
    q.bind(QStringLiteral("spcode"), goods.code).bind(QStringLiteral("spname"), goods.name);
    q.bind(QStringLiteral("unit"), goods.unit).bind(QStringLiteral("dj"), price);
    q.bind(QStringLiteral("sl"), quantity).bind(QStringLiteral("je"), amount);
    if (promotion)
        q.bind(QStringLiteral("sfcx"), kYes);
    if (!q.exec()) {
        dbError(q.error());
        return false;
    }
    // The signal follows the successful insert, so listeners that read the lines again find the
    // new one.
    emit linesChanged();
    return true;
}

bool Sale::addLine(const SaleGoods &goods, const QString &priceText, const QString &quantityText, bool rounded)
{
    const std::optional<Decimal> price = Decimal::parse(priceText);
    const std::optional<Decimal> quantity = Decimal::parse(quantityText);
    // Text that is no number is refused before anything is printed or stored, and without a
    // message; the caller learns of it only by the return value.
    if (goods.code.isEmpty() || !price || !quantity)
        return false;
    if (m_headerFlag)
        printHeader();
    if (*quantity < Decimal())
        return false;
    // Rounding is to one decimal with ties to the even digit: 2.35 x 3 = 7.05 becomes 7.0, while
    // 7.15 would become 7.2.
    const Decimal amount = rounded ? (*price * *quantity).roundedHalfEven(1) : *price * *quantity;
    if (!insertLine(goods, *price, *quantity, amount, m_promotion))
        return false;
    printGoods(goods.code, goods.name + (m_promotion ? kPromotionMark : QString()), *price, *quantity, amount);
    m_promotion = false;
    return true;
}

bool Sale::addReturnLine(const SaleGoods &goods, const QString &priceText, const QString &quantityText)
{
    const std::optional<Decimal> price = Decimal::parse(priceText);
    // The cashier types a positive quantity and the sign is put in front here: 2 becomes -2, and
    // at a price of 5.00 the line amount is -10.00. Text that already starts with a minus is
    // refused, so a return cannot turn into a sale. The amount is not rounded.
    const std::optional<Decimal> quantity = Decimal::parse(QStringLiteral("-") + quantityText.trimmed());
    if (goods.code.isEmpty() || !price || !quantity || quantityText.trimmed().startsWith(u'-'))
        return false;
    if (m_headerFlag)
        printHeader();
    const Decimal amount = *price * *quantity;
    if (!insertLine(goods, *price, *quantity, amount, m_promotion))
        return false;
    printGoods(goods.code, goods.name + QStringLiteral("[退货]"), *price, *quantity, amount);
    m_promotion = false;
    return true;
}

bool Sale::deleteLine(qint64 id)
{
    Query read(m_db, kLine);
    read.bind(QStringLiteral("id"), QVariant(id));
    if (!read.exec()) {
        dbError(read.error());
        return false;
    }
    if (!read.next())
        return false;
    // Kept from before the delete, because the slip printed at the end needs the name, price and
    // quantity of the removed row.
    const SaleLine line = readLine(read);
    Decimal saving;
    if (m_mode == Mode::Member) {
        Query goods(m_db, kGoodsOfLine);
        goods.raw().setForwardOnly(true);
        goods.bind(QStringLiteral("code"), line.spcode);
        if (!goods.exec()) {
            dbError(goods.error());
            return false;
        }
        // Works out the same difference per unit that findGoods added at look-up. It is read
        // before the delete, so a failed query leaves both the line and the saving as they were.
        // Goods no longer in spda take nothing off.
        if (goods.next() && goods.decimal(QStringLiteral("hyj")) > Decimal())
            saving = goods.decimal(QStringLiteral("lsj")) - goods.decimal(QStringLiteral("hyj"));
    }
    Query remove(m_db, kDeleteLine);
    remove.bind(QStringLiteral("id"), QVariant(id));
    if (!remove.exec()) {
        dbError(remove.error());
        return false;
    }
    m_memberSaving -= saving;
    emit linesChanged();
    emit stateChanged();
    printGoods(line.spcode, line.spname + QStringLiteral("[删除]"), line.dj, line.sl, line.je);
    return true;
}

void Sale::cancelSale()
{
    Query q(m_db, kEmptyLines);
    if (!q.exec()) {
        dbError(q.error());
        return;
    }
    // Reached only after the lines are gone: a failed delete prints nothing and keeps mode and
    // header flag, so the sale can go on.
    emit linesChanged();
    printText(QStringLiteral("   取消本次交易"));
    if (m_printer)
        m_printer->feed();
    resetMode();
    setHeaderFlag(true);
}

void Sale::dropForShiftChange()
{
    Query q(m_db, kEmptyLines);
    if (!q.exec()) {
        dbError(q.error());
        return;
    }
    // Unlike cancelSale, this neither feeds the paper nor touches the mode or the header flag.
    emit linesChanged();
    printText(QStringLiteral("     ****取消交易****"));
}

bool Sale::discount(std::optional<qint64> id, DiscountKind kind, const Decimal &value)
{
    if (!discountValueValid(kind, value))
        return false;
    // All affected lines change together. Each early return below comes before the commit, so a
    // failure halfway through the lines commits none of them.
    Transaction transaction(m_db);
    QList<SaleLine> affected;
    if (!readLines(id, &affected))
        return false;
    for (const SaleLine &line : std::as_const(affected)) {
        // A percentage is the share still to pay; an amount is taken off each line.
        const Decimal je = kind == DiscountKind::Percentage ? line.je * value / Decimal(100) : line.je - value;
        // je + zkje stays the undiscounted amount, however many discounts follow, and
        // cancelDiscount relies on that. With 80 percent, 50.00 becomes je 40.00 and zkje 10.00; a
        // further 90 percent gives 36.00 and 14.00.
        const Decimal zkje = line.zkje + (line.je - je);
        Query write(m_db, kDiscountLine);
        write.bind(QStringLiteral("zkje"), zkje).bind(QStringLiteral("je"), je);
        write.bind(QStringLiteral("id"), QVariant(line.id));
        if (!write.exec()) {
            dbError(write.error());
            return false;
        }
    }
    if (!transaction.commit()) {
        dbError(transaction.error());
        return false;
    }
    emit linesChanged();
    return true;
}

// The lines a discount acts on: the one line `id`, or every line of the sale.
bool Sale::readLines(std::optional<qint64> id, QList<SaleLine> *lines)
{
    // The rows are copied out in full, so the callers update spxs_t with no read still open on it.
    Query read(m_db, id ? kLine : kAllLines);
    if (id)
        read.bind(QStringLiteral("id"), QVariant(*id));
    if (!read.exec()) {
        dbError(read.error());
        return false;
    }
    while (read.next())
        lines->append(readLine(read));
    return true;
}

bool Sale::cancelDiscount(std::optional<qint64> id)
{
    // The amounts are added in exact decimals and written back as exact text.
    Transaction transaction(m_db);
    QList<SaleLine> affected;
    if (!readLines(id, &affected))
        return false;
    for (const SaleLine &line : std::as_const(affected)) {
        Query write(m_db, kCancelDiscount);
        // Adding back the whole zkje undoes every discount on the line at once: 36.00 + 14.00
        // returns to 50.00. The statement sets zkje to 0 in the same update, so a second call
        // changes nothing.
        write.bind(QStringLiteral("je"), line.je + line.zkje).bind(QStringLiteral("id"), QVariant(line.id));
        if (!write.exec()) {
            dbError(write.error());
            return false;
        }
    }
    if (!transaction.commit()) {
        dbError(transaction.error());
        return false;
    }
    emit linesChanged();
    return true;
}

bool Sale::discountValueValid(DiscountKind kind, const Decimal &value)
{
    // Only a percentage has a range. As it is the share to pay, 0 makes a line free and 100 leaves
    // it unchanged.
    return kind != DiscountKind::Percentage || (value >= Decimal() && value <= Decimal(100));
}

void Sale::setMember(const QString &card)
{
    // Lines already in the sale keep their prices; the mode counts for look-ups made from now on.
    m_mode = Mode::Member;
    m_memberCard = card;
    emit stateChanged();
}

void Sale::setNormalMode()
{
    // The saving gathered so far is kept, whereas resetMode clears it. settle prints it in member
    // mode only.
    m_mode = Mode::Normal;
    m_memberCard.clear();
    emit stateChanged();
}

void Sale::resetMode()
{
    // The state each new sale starts from; used by start, cancelSale and settle.
    m_mode = Mode::Normal;
    m_memberCard.clear();
    m_memberSaving = Decimal();
    emit stateChanged();
}

bool Sale::checkPassCode(const QString &typed) const
{
    Query q(m_db, kPassCode);
    if (!q.exec()) {
        dbError(q.error());
        return false;
    }
    // A missing row or an empty hash refuses every code, so an unset pass code does not let the
    // user through.
    const QString hash = q.next() ? q.text(QStringLiteral("passw")).trimmed() : QString();
    return !hash.isEmpty() && PasswordHash::check(typed, hash);
}

bool Sale::mayChangePrice() const
{
    Query q(m_db, kPassCode);
    // Denies on any doubt: a failed query, a missing row or any text other than True, in whatever
    // case, means no. No message is shown.
    return q.exec() && q.next() && q.text(QStringLiteral("gj")).trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
}

bool Sale::hold()
{
    const QList<SaleLine> current = lines();
    if (current.isEmpty())
        return false;
    // The number, the copies and the emptying of spxs_t belong in one transaction: otherwise a
    // failure could leave the lines both held and on sale, or lose them.
    Transaction transaction(m_db);
    Query max(m_db, kLastHeld);
    if (!max.exec() || !max.next()) {
        dbError(max.error());
        return false;
    }
    // max() returns one row even on an empty table, with null in it, and then the first number is
    // 1. Otherwise it is the highest held number plus one: after 4 comes 5, and 5 is given out
    // again once that slip has been recalled.
    const int gdh = max.value(0).isNull() ? 1 : max.value(0).toInt() + 1;
    // Taken once, so all lines of a slip carry the same time.
    const QString now = nowText();
    for (const SaleLine &line : current) {
        Query q(m_db, kHoldLine);
        q.bind(QStringLiteral("spcode"), line.spcode).bind(QStringLiteral("spname"), line.spname);
        q.bind(QStringLiteral("unit"), line.unit).bind(QStringLiteral("dj"), line.dj);
        q.bind(QStringLiteral("sl"), line.sl).bind(QStringLiteral("je"), line.je);
        q.bind(QStringLiteral("zk"), line.zk).bind(QStringLiteral("zkje"), line.zkje);
        q.bind(QStringLiteral("gdh"), gdh).bind(QStringLiteral("sj"), now);
        if (!q.exec()) {
            dbError(q.error());
            return false;
        }
    }
    Query empty(m_db, kEmptyLines);
    if (!empty.exec()) {
        dbError(empty.error());
        return false;
    }
    if (!transaction.commit()) {
        dbError(transaction.error());
        return false;
    }
    emit linesChanged();
    printText(QStringLiteral(" 挂单号: ") + QString::number(gdh));
    // The receipt of the held sale ends here, so the next goods line must start with a new header.
    setHeaderFlag(true);
    if (m_printer)
        m_printer->feed();
    return true;
}

QList<int> Sale::heldNumbers() const
{
    QList<int> numbers;
    Query q(m_db, kHeldNumbers);
    if (!q.exec()) {
        dbError(q.error());
        // After an error the list is empty, as it is when no slip is held; the message is what
        // tells the two apart.
        return numbers;
    }
    while (q.next())
        numbers.append(q.value(0).toInt());
    return numbers;
}

QList<SaleLine> Sale::heldLines(int gdh) const
{
    QList<SaleLine> result;
    Query q(m_db, kHeldLines);
    q.bind(QStringLiteral("gdh"), gdh);
    if (!q.exec()) {
        dbError(q.error());
        return result;
    }
    while (q.next())
        result.append(readLine(q));
    return result;
}

bool Sale::recall(int gdh)
{
    const QList<SaleLine> held = heldLines(gdh);
    // An unknown number and a failed read both end here, before anything is changed.
    if (held.isEmpty())
        return false;
    Transaction transaction(m_db);
    // The held lines are added to whatever the open sale already has; nothing is emptied first.
    // They get new ids in spxs_t.
    for (const SaleLine &line : held) {
        Query q(m_db, kRecallLine);
        q.bind(QStringLiteral("spcode"), line.spcode).bind(QStringLiteral("spname"), line.spname);
        q.bind(QStringLiteral("unit"), line.unit).bind(QStringLiteral("dj"), line.dj);
        q.bind(QStringLiteral("sl"), line.sl).bind(QStringLiteral("je"), line.je);
        q.bind(QStringLiteral("zk"), line.zk).bind(QStringLiteral("zkje"), line.zkje);
        if (!q.exec()) {
            dbError(q.error());
            return false;
        }
    }
    // Dropping the slip in the same transaction as the inserts keeps it from being recalled twice.
    Query remove(m_db, kDropHeld);
    remove.bind(QStringLiteral("gdh"), gdh);
    if (!remove.exec()) {
        dbError(remove.error());
        return false;
    }
    if (!transaction.commit()) {
        dbError(transaction.error());
        return false;
    }
    emit linesChanged();
    if (m_headerFlag)
        printHeader();
    // The goods are printed again because the recalled sale continues under a receipt of its own.
    for (const SaleLine &line : held)
        printGoods(line.spcode, line.spname, line.dj, line.sl, line.je);
    setHeaderFlag(false);
    return true;
}

bool Sale::readSaleNumber(QString *number)
{
    Query q(m_db, kSaleNumber);
    if (!q.exec()) {
        dbError(q.error());
        return false;
    }
    // A missing row gives an empty text, which takes the same path as a malformed number. The
    // caller's string is set only on success.
    const QString value = q.next() ? q.value(0).toString().trimmed() : QString();
    if (!SaleNumber::parse(value)) {
        MessageBox::warning(m_parent, QStringLiteral("读销售单号错误，请进行初始设置."), kCaption);
        return false;
    }
    *number = value;
    return true;
}

bool Sale::printHeader()
{
    QString number;
    if (!readSaleNumber(&number))
        return false;
    // The number is kept even without a printer, since settle and writeSale start from it. If it
    // cannot be read, the method returns before the flag is cleared, and the header stays due.
    m_saleNumber = number;
    emit stateChanged();
    if (m_printer) {
        m_printer->printTitle(m_session.storeName);
        printText(QStringLiteral("终端:") + m_session.tillId + QStringLiteral("  ") + QStringLiteral("单号:") + number);
        printText(QStringLiteral("日期:") + QDateTime::currentDateTime().toString(QStringLiteral("MM-dd hh:mm:ss"))
                  + QStringLiteral(" 收银员:") + m_session.cashierId);
        m_printer->printColumnHeader();
        m_printer->printRule();
    }
    setHeaderFlag(false);
    return true;
}

bool Sale::openDrawer() { return m_printer && m_printer->openDrawer(); }

bool Sale::printGoods(const QString &code, const QString &name, const Decimal &price, const Decimal &quantity,
                      const Decimal &amount)
{
    // False without a printer as well as after a failed print. The methods that add or delete a
    // line ignore the result, because the line is already stored.
    return m_printer
           && m_printer->printGoodsLine(code, name, SaleText::amount(price), SaleText::quantity(quantity),
                                        SaleText::amount(amount));
}

bool Sale::printText(const QString &text) { return m_printer && m_printer->printText(text); }

// ---- checkout ----

bool Sale::prepareCheckout(Totals *totals)
{
    // Rebuilds the tender table with one row per payment method. Amounts entered in an earlier
    // checkout are dropped, so opening the checkout again starts from nothing received.
    Transaction transaction(m_db);
    Query empty(m_db, kEmptyTenders);
    Query fill(m_db, kFillTenders);
    if (!empty.exec() || !fill.exec()) {
        dbError(empty.error().isValid() ? empty.error() : fill.error());
        return false;
    }
    if (!transaction.commit()) {
        dbError(transaction.error());
        return false;
    }
    Decimal je, zkje;
    for (const SaleLine &line : lines()) {
        je += line.je;
        zkje += line.zkje;
    }
    m_totals = Totals();
    // The sum is rounded, not the lines: three lines of 0.33 give 0.99 and so 1.0, where rounding
    // each first would give 0.9.
    m_totals.due = je.roundedHalfEven(1);
    m_totals.discount = zkje.roundedHalfEven(1);
    // A negative total is a refund: due -10 means nothing owed and 10 to hand back. A total of 0
    // leaves both at 0.
    if (m_totals.due > Decimal())
        m_totals.owed = m_totals.due;
    else if (m_totals.due < Decimal())
        m_totals.change = -m_totals.due;
    *totals = m_totals;
    return true;
}

QList<Tender> Sale::tenders() const
{
    QList<Tender> result;
    Query q(m_db, kTenders);
    if (!q.exec()) {
        dbError(q.error());
        return result;
    }
    while (q.next()) {
        Tender t;
        t.rowid = q.value(0).toLongLong();
        t.fkfsid = q.text(QStringLiteral("fkfsid")).trimmed();
        t.fkfsname = q.text(QStringLiteral("fkfsname")).trimmed();
        t.ynCe = q.text(QStringLiteral("yn_ce")).trimmed();
        t.fkje = q.decimal(QStringLiteral("fkje"));
        result.append(t);
    }
    return result;
}

Sale::Totals Sale::totals() const { return m_totals; }

bool Sale::setTender(qint64 rowid, const Decimal &amount, Totals *totals)
{
    Tender row;
    bool found = false;
    for (const Tender &t : tenders())
        if (t.rowid == rowid) {
            row = t;
            found = true;
        }
    // An unknown rowid changes neither the table nor the totals, and no message is shown.
    if (!found)
        return false;
    bool accepted = true;
    Decimal value = amount;
    // A method without over-payment takes at most what was owed as shown before
    // this entry, whatever this row held (a correction upward goes through 0).
    if (!row.allowsOverpayment() && amount > m_totals.owed) {
        // Example: a row holding 30 of a due 50 leaves 20 owed, so 40 is refused and the row keeps
        // 30. Entering 0 first raises the owed amount to 50, and 40 then passes. The old value is
        // written back, so the totals below are worked out the same way in both cases.
        value = row.fkje;
        accepted = false;
    }
    Query write(m_db, kSetTender);
    write.bind(QStringLiteral("fkje"), value).bind(QStringLiteral("id"), QVariant(rowid));
    if (!write.exec()) {
        dbError(write.error());
        return false;
    }
    // Summed afresh from the table instead of adjusted by the difference, so the totals match the
    // stored rows.
    Decimal received;
    for (const Tender &t : tenders())
        received += t.fkje;
    m_totals.received = received;
    // With 47.3 due and 50 received, nothing is owed and the change is 2.7. A refund always takes
    // the other branch: due -10 with nothing received gives a change of 10.
    if (m_totals.due - received > Decimal()) {
        m_totals.owed = m_totals.due - received;
        m_totals.change = Decimal();
    } else {
        m_totals.owed = Decimal();
        m_totals.change = received - m_totals.due;
    }
    *totals = m_totals;
    if (!accepted)
        MessageBox::error(m_parent, QStringLiteral("不允许超额付款."), kCaption);
    return accepted;
}

bool Sale::writeSale(const Totals &totals, QString *writtenNumber, QString *failure)
{
    // The text is handed back rather than shown, so settle opens its message box after this method
    // has returned.
    auto fail = [&](const QSqlError &error) {
        *failure = platform::sql::firstLine(error);
        return false;
    };
    // Head, member purchase, lines, payments, the emptying of spxs_t and the advance of the number
    // stand or fall together. Each failure returns before the commit.
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return fail(transaction.error());
    // The sale date is stored with a zero time of day; the hour goes separately into xssd, as two
    // digits from 00 to 23.
    const QString date = today() + QStringLiteral(" 00:00:00.000");
    const QString hour = QTime::currentTime().toString(QStringLiteral("hh"));

    // The head, under the next free number.
    QString number = m_saleNumber;
    bool written = false;
    for (int attempt = 0; attempt < kSaleNumberAttempts && !written; ++attempt) {
        Query head(m_db, kInsertHead);
        head.bind(QStringLiteral("mdid"), m_session.storeCode).bind(QStringLiteral("posid"), m_session.tillId);
        head.bind(QStringLiteral("xsid"), number).bind(QStringLiteral("xsrq"), date);
        head.bind(QStringLiteral("skyid"), m_session.cashierId).bind(QStringLiteral("xsje"), totals.due);
        head.bind(QStringLiteral("zkje"), totals.discount).bind(QStringLiteral("xssd"), hour);
        if (head.exec()) {
            written = true;
            break;
        }
        // Only a number already taken moves on to the next one.
        Query taken(m_db, kNumberTaken);
        taken.bind(QStringLiteral("xsid"), number);
        // If the number is not in spxs_m, the insert failed for another reason, and trying further
        // numbers would only hide it; the error of the insert is the one reported.
        if (!taken.exec() || !taken.next())
            return fail(head.error());
        const std::optional<QString> next = SaleNumber::next(number);
        if (!next)
            return fail(head.error());
        // The stored number can thus be later than the one on the receipt header. The rows below
        // must use number and not m_saleNumber, or they would attach to another sale.
        number = *next;
    }
    if (!written) {
        *failure = QStringLiteral("销售单号 %1 起均已使用，请进行初始设置.").arg(m_saleNumber);
        return false;
    }

    if (m_mode == Mode::Member) {
        Query member(m_db, kInsertMemberPurchase);
        member.bind(QStringLiteral("hyid"), m_memberCard).bind(QStringLiteral("xsid"), number);
        if (!member.exec())
            return fail(member.error());
    }

    // A failed read also yields an empty list. Without the flag the sale would be committed with a
    // head and no lines, and spxs_t emptied after it.
    bool linesOk = false;
    const QList<SaleLine> saleLines = lines(&linesOk);
    if (!linesOk)
        return fail(m_db.lastError());
    for (const SaleLine &line : saleLines) {
        // The choice must agree with the binding of sfcx below: only the promotion form of the
        // statement has that placeholder.
        Query q(m_db, line.sfcx.isEmpty() ? kInsertSaleLine : kInsertPromotionSaleLine);
        q.bind(QStringLiteral("xsid"), number).bind(QStringLiteral("spcode"), line.spcode);
        q.bind(QStringLiteral("dj"), line.dj).bind(QStringLiteral("sl"), line.sl);
        q.bind(QStringLiteral("je"), line.je).bind(QStringLiteral("zk"), line.zk);
        q.bind(QStringLiteral("zkje"), line.zkje).bind(QStringLiteral("xsrq"), date);
        if (!line.sfcx.isEmpty())
            q.bind(QStringLiteral("sfcx"), line.sfcx);
        if (!q.exec())
            return fail(q.error());
    }

    const QList<Tender> rows = tenders();
    auto insertPayment = [&](const QString &method, const Decimal &amount) {
        Query q(m_db, kInsertPayment);
        q.bind(QStringLiteral("mdid"), m_session.storeCode).bind(QStringLiteral("posid"), m_session.tillId);
        q.bind(QStringLiteral("xsrq"), date).bind(QStringLiteral("xsid"), number);
        q.bind(QStringLiteral("fkfsid"), method).bind(QStringLiteral("fkje"), amount);
        if (!q.exec())
            return fail(q.error());
        return true;
    };
    if (totals.due < Decimal() && !rows.isEmpty()) {
        // A refund: the shift trigger counts only amounts above 0, so the refund is written directly.
        Query refund(m_db, kInsertRefund);
        // The refund is booked on the first payment method, with the negative total as its amount.
        // The same amount goes into syfk below, so the payments of the sale add up to what was
        // due.
        refund.bind(QStringLiteral("skyid"), m_session.cashierId).bind(QStringLiteral("fkfsid"), rows.first().fkfsid);
        refund.bind(QStringLiteral("fkje"), totals.due);
        if (!refund.exec())
            return fail(refund.error());
        if (!insertPayment(rows.first().fkfsid, totals.due))
            return false;
    }
    // The change comes off the rows that allow over-payment, in order, none below 0.
    Decimal change = totals.change;
    // Only money handed in beyond the refund is left as change. With due -10 and 5 received, the
    // change of 15 drops to 5 and uses up the row of 5 below, leaving -10 as the one payment
    // stored.
    if (totals.due < Decimal())
        change -= -totals.due;  // the refund itself is paid out above
    for (const Tender &row : rows) {
        if (row.fkje <= Decimal())
            continue;
        Decimal amount = row.fkje;
        if (row.allowsOverpayment() && change > Decimal()) {
            // Example: 47.3 due, 20 on a method without over-payment and 30 on one with it, change
            // 2.7. The first is stored as 20, the second as 27.3, together 47.3. A row reduced to
            // 0 is not stored.
            const Decimal taken = std::min(change, amount);
            amount -= taken;
            change -= taken;
        }
        if (amount > Decimal() && !insertPayment(row.fkfsid, amount))
            return false;
    }

    // Must come after the lines have been read and copied. Inside the transaction it ensures that
    // goods are either sold or still in the open sale.
    Query empty(m_db, kEmptyLines);
    if (!empty.exec())
        return fail(empty.error());
    // Counted on from the number actually used, so numbers skipped above are not tried again by
    // the next sale. When there is no following number the sale is not committed.
    const std::optional<QString> next = SaleNumber::next(number);
    Query advance(m_db, kAdvanceSaleNumber);
    advance.bind(QStringLiteral("xsid"), next.value_or(number));
    if (!next || !advance.exec())
        return fail(advance.error());
    if (!transaction.commit())
        return fail(transaction.error());
    *writtenNumber = number;
    return true;
}

Sale::Settled Sale::settle(const std::function<void(const Decimal &change)> &beforePrint)
{
    const Totals totals = m_totals;
    // A refusal leaves everything as it was, so the checkout can go on. Failed means that the
    // write was tried and did not go through; after Done the sale is stored.
    if (totals.owed > Decimal()) {
        MessageBox::warning(m_parent, QStringLiteral("尚有欠款，不能进行交易！"), kCaption);
        return Settled::Refused;
    }
    // The number comes from printHeader, so a sale whose header could not read one is stopped
    // here, before anything is written.
    if (!SaleNumber::parse(m_saleNumber)) {
        MessageBox::warning(m_parent, QStringLiteral("读销售单号错误，请进行初始设置."), kCaption);
        return Settled::Refused;
    }
    QString number, failure;
    if (!writeSale(totals, &number, &failure)) {
        MessageBox::defaultError(m_parent, failure);
        return Settled::Failed;
    }
    emit linesChanged();
    m_lastChange = totals.change;
    // The receipt uses copies taken before the signal and the callback below, so nothing they do
    // to the mode can alter what is printed.
    const bool member = m_mode == Mode::Member;
    const QString card = m_memberCard;
    const Decimal saving = m_memberSaving;
    // Written: from here on only the drawer and the receipt, and the return to normal mode.
    m_saleNumber.clear();
    emit stateChanged();
    if (beforePrint)
        beforePrint(totals.change);
    if (m_printer) {
        // Each step runs only if the one before it worked, so a printer that fails shows one error
        // box and not one for every line. The result is still Done, as the sale is already stored.
        bool ok = m_printer->openDrawer() && m_printer->printRule();
        ok = ok
             && printText(QStringLiteral("金额:") + SaleText::amount(totals.due) + QStringLiteral("  ")
                          + QStringLiteral("折扣:") + SaleText::amount(totals.discount));
        ok = ok
             && printText(QStringLiteral("支付:") + SaleText::amount(totals.received) + QStringLiteral("  ")
                          + QStringLiteral("找补:") + SaleText::amount(totals.change));
        if (ok && member)
            ok = printText(QStringLiteral("会员卡号:") + card + QStringLiteral(" ") + QStringLiteral("会员优惠:")
                           + SaleText::amount(saving));
        if (ok) {
            Query footer(m_db, kFooter);
            // A footer that cannot be read is left out without a message, and the paper is still
            // fed.
            if (footer.exec())
                while (ok && footer.next())
                    ok = printText(footer.text(QStringLiteral("text")));
        }
        if (ok)
            m_printer->feed();
    }
    // Comes last because it clears the card and the saving. The flag then makes the first goods
    // line of the next sale print a header.
    resetMode();
    setHeaderFlag(true);
    return Settled::Done;
}

bool Sale::shiftReport()
{
    bool ok = printText(QStringLiteral("    收银班结表"));
    Query q(m_db, kShiftTakings);
    q.bind(QStringLiteral("skyid"), m_session.cashierId);
    if (!q.exec()) {
        dbError(q.error());
        return false;
    }
    struct Row
    {
        QString name;
        Decimal amount;
    };
    QList<Row> rows;
    QString cashierName;
    while (q.next()) {
        // The name is taken from the first row, so a cashier without takings gets a report with
        // the name left blank.
        if (rows.isEmpty())
            cashierName = q.text(QStringLiteral("skyname")).trimmed();
        // Amounts are rounded before they are added up, so the printed total equals the sum of the
        // printed lines.
        rows.append({q.text(QStringLiteral("fkname")).trimmed(), q.decimal(QStringLiteral("fkje")).rounded(2)});
    }
    const QString blanks(14, u' ');
    // Blanks are appended first and the text is then cut, which pads and limits it in one step.
    // For till 01 the label takes 5 bytes, the number 2 and the blanks 5, making 12, so the next
    // label starts at a fixed column.
    ok = ok
         && printText(SaleText::gbkLeft(QStringLiteral("终端:") + m_session.tillId + blanks, 12)
                      + QStringLiteral("收银员:") + cashierName);
    Decimal total;
    for (const Row &row : std::as_const(rows)) {
        total += row.amount;
        ok = ok
             && printText(SaleText::gbkLeft(QStringLiteral("收款方式:") + row.name + blanks, 16)
                          + QStringLiteral("收款金额:") + SaleText::amount(row.amount));
    }
    // Without rows the label stands alone, with no amount after it.
    ok = ok && printText(QStringLiteral("总金额:") + (rows.isEmpty() ? QString() : SaleText::amount(total)));
    ok = ok
         && printText(QStringLiteral("打印时间:")
                      + QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss")));
    // Takings are cleared only once their report is on paper.
    if (!ok || rows.isEmpty())
        return ok;
    // Reached only with rows and every line printed. Without a printer printText returns false, so
    // the takings stay for a later report.
    Query remove(m_db, kClearTakings);
    remove.bind(QStringLiteral("skyid"), m_session.cashierId);
    if (!remove.exec()) {
        dbError(remove.error());
        return false;
    }
    return true;
}
