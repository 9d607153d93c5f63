/*
 * Runs typed SQL on a separate libpq connection and shows one of its results in a grid. Both run
 * buttons go through run(), which tests the right, empties the grid, opens or reuses the window's
 * connection, hands the text to runText() and rolls back a transaction still open. runText() reads
 * the results one by one and returns a RunOutcome, whose PGresult then moves into
 * QueryResultModel, the single owner from there on. The connection is found again by the name in
 * m_connectionName, and the destructor closes and unregisters it.
 */
#include "Tquery.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Connection.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using platform::sql::pgConnection;

// Said after a run that left a transaction open.
const QString RolledBackText =
    u"执行结束时还有未结束的事务（BEGIN 之后没有 COMMIT 或 ROLLBACK），已将它回滚：其中的修改没有保存，锁也已释放。"_s;

namespace {
// A script file's text: UTF-8, else the local code page; Windows line ends read
// as lines too, and the end of the last line adds none.
QString scriptText(const QByteArray &bytes)
{
    // The decoder notes bytes that are not UTF-8, and hasError() means something only after
    // decode(). A failed decoding is thrown away and the same bytes are read again in the local
    // code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    // Line ends are converted before the last one is dropped, so a file ending in "\r\n" leaves no
    // stray "\r". One line end at most is removed: "a\r\n\r\n" becomes "a\n", which keeps the
    // blank line.
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// A PGresult is allocated by libpq and must be released with PQclear, not with delete.
struct ResultDeleter
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// What one run of a text gave: the first result with rows (or the first result
// set when none has rows) and the first error.
struct RunOutcome
{
    // Null until a result set arrives; a SELECT that finds no rows still gives a non-null result
    // with zero tuples, so its column names can be shown.
    ResultPtr rows;
    bool anyResultSet = false;
    QString error;
};

// The first line of the server's primary message or, when there is no result or it carries no such
// field, of the connection's own error text. Further lines are cut off.
QString primaryMessage(const PGresult *result, PGconn *conn)
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    const qsizetype nl = text.indexOf(u'\n');
    return nl < 0 ? text : text.left(nl).trimmed();
}

// PQcancel only asks the server to stop, through a connection of its own. The cancelled statement
// still ends with a result on `conn`, so the caller has to go on reading after this returns.
void cancel(PGconn *conn)
{
    if (PGcancel *c = PQgetCancel(conn)) {
        char buffer[256];
        PQcancel(c, buffer, sizeof buffer);
        PQfreeCancel(c);
    }
}

// Sends the whole text in one simple-protocol message: the server runs its
// statements in order and stops at the first error (statements not inside a
// typed transaction then roll back together). After `limitMs` the run is
// cancelled, whatever the text set as its own time-out.
RunOutcome runText(PGconn *conn, const QString &text, int limitMs)
{
    RunOutcome out;
    // Zero means that nothing was dispatched, so there are no results to read and the reason is
    // held by the connection.
    if (!PQsendQuery(conn, text.toUtf8().constData())) {
        out.error = primaryMessage(nullptr, conn);
        return out;
    }
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false;
    bool broken = false;
    // Each turn takes one result, since a text with several statements gives several. The loop
    // ends at the null from PQgetResult, which also leaves the connection ready for the next
    // command, such as the ROLLBACK in run().
    for (;;) {
        // PQgetResult would block while a result is incomplete, so the waiting is done here, where
        // the clock can be watched. With a limit of 15000 ms and 4000 ms gone, poll sleeps for at
        // most 11000 ms; if nothing has come by then, the next turn finds no time left and cancels
        // once.
        while (!broken && PQisBusy(conn)) {
            const qint64 left = limitMs - clock.elapsed();
            if (left <= 0 && !cancelled) {
                cancel(conn);
                cancelled = true;
            }
            pollfd fd{PQsocket(conn), POLLIN, 0};
            // `left` is positive whenever it is used here, because reaching zero sets `cancelled`
            // first. After the cancel the wait is in steps of one second until the server answers.
            poll(&fd, 1, cancelled ? 1000 : int(left));
            if (!PQconsumeInput(conn))
                broken = true;
        }
        ResultPtr result(PQgetResult(conn));
        if (!result)
            break;
        switch (PQresultStatus(result.get())) {
        case PGRES_TUPLES_OK:
            out.anyResultSet = true;
            // An empty result is replaced by the first later one that has rows, and a result with
            // rows is never replaced: results of 0, 5 and 3 rows leave the one with 5.
            if (!out.rows || (PQntuples(out.rows.get()) == 0 && PQntuples(result.get()) > 0))
                out.rows = std::move(result);
            break;
        // The server now waits for data that the window does not have. Ending the copy with an
        // error text makes the statement fail, and that failure arrives as a later result.
        case PGRES_COPY_IN: PQputCopyEnd(conn, "COPY FROM STDIN is not available in this window"); break;
        // The copied rows are read and dropped, because PQgetResult cannot move on to the next
        // result until the copy data has been taken.
        case PGRES_COPY_OUT: {
            char *buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
            break;
        }
        case PGRES_BAD_RESPONSE:
        case PGRES_NONFATAL_ERROR:
        case PGRES_FATAL_ERROR:
            // Later errors are ignored, so the message shown is about the statement that failed
            // first.
            if (out.error.isEmpty()) {
                const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
                // SQLSTATE 57014 is also what the server's own statement time-out gives, so the
                // text naming the limit is used only if this function sent the cancel. A limit of
                // 15000 reads as 15 seconds.
                out.error = cancelled && state && qstrcmp(state, "57014") == 0
                                ? u"语句执行超过%1秒，已被取消。"_s.arg(limitMs / 1000)
                                : primaryMessage(result.get(), conn);
            }
            break;
        default: break;
        }
        // Once the connection is lost no further results can come, so the loop does not wait for
        // the closing null.
        if (broken && PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    // An error reported by the server before the break is kept, as it says more than the lost
    // connection does.
    if (broken && out.error.isEmpty())
        out.error = primaryMessage(nullptr, conn);
    return out;
}

}  // namespace

// The rows of one result, read from the result itself when shown (no copy),
// so a large result is on screen as soon as it has arrived.
class QueryResultModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes ownership and frees the previous result. The swap stands between the reset calls
    // because the view must drop its indexes into the old rows before these are gone.
    void setResult(ResultPtr result)
    {
        beginResetModel();
        m_result = std::move(result);
        endResetModel();
    }
    void clear() { setResult(nullptr); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : PQntuples(m_result.get());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : PQnfields(m_result.get());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_result || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // A database NULL gives an invalid QVariant, while an empty text gives an empty QString.
        if (PQgetisnull(m_result.get(), index.row(), index.column()))
            return {};
        return QString::fromUtf8(PQgetvalue(m_result.get(), index.row(), index.column()),
                                 PQgetlength(m_result.get(), index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || !m_result)
            return {};
        if (orientation == Qt::Horizontal)
            return QString::fromUtf8(PQfname(m_result.get(), section));
        return section + 1;
    }

private:
    ResultPtr m_result;
};

Tquery::Tquery(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_result(new QueryResultModel(this))
{
    setObjectName(u"query"_s);
    setWindowTitle(u"查询分析器"_s);
    setWindowFlag(Qt::Window);
    // Qt's connection names are global to the process, and adding a name twice replaces the first
    // connection. The address separates windows open together, the random number one that later
    // gets the same address.
    m_connectionName = u"query_%1_%2"_s.arg(quintptr(this), 0, 16).arg(QRandomGenerator::global()->generate());

    dxMemo1 = new QPlainTextEdit(this);
    dxMemo1->setObjectName(u"dxMemo1"_s);
    dxMemo1->setFixedHeight(129);
    auto *Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(Panel1);
    auto button = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
    };
    button(BitBtn3, "BitBtn3", u"打开…&O"_s);
    button(BitBtn4, "BitBtn4", u"保存…&S"_s);
    button(BitBtn1, "BitBtn1", u"清除&C"_s);
    button(BitBtn5, "BitBtn5", u"查询&Q"_s);
    button(BitBtn2, "BitBtn2", u"执行&E"_s);
    row->addStretch();

    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setModel(m_result);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One fixed height for all rows spares the view from measuring each row of a large result.
    DBGridEh1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->horizontalHeader()->setResizeContentsPrecision(SizingRows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxMemo1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);
    resize(605, 446);

    // Both dialogs are created once and kept as children of the window. A file name typed without
    // an extension gets "txt".
    auto fileDialog = [this](const char *name, QFileDialog::AcceptMode mode) {
        auto *d = new QFileDialog(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setAcceptMode(mode);
        d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        d->setNameFilters({u"*.txt (*.txt)"_s, u"*.sql (*.sql)"_s, u"*.* (*)"_s});
        d->setDefaultSuffix(u"txt"_s);
        return d;
    };
    OpenDialog1 = fileDialog("OpenDialog1", QFileDialog::AcceptOpen);
    SaveDialog1 = fileDialog("SaveDialog1", QFileDialog::AcceptSave);

    connect(BitBtn5, &QPushButton::clicked, this, &Tquery::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tquery::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tquery::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tquery::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tquery::BitBtn4Click);
}

// The temporary QSqlDatabase handle is gone by the end of its statement, before removeDatabase(),
// which requires that no handle to the connection is still in use.
Tquery::~Tquery()
{
    m_result->clear();
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void Tquery::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    // Only the first showing centres the window; shown again, it stays where the user moved it.
    m_placed = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tquery::BitBtn5Click() { run(Mode::Query); }
void Tquery::BitBtn2Click() { run(Mode::Execute); }
void Tquery::BitBtn1Click() { dxMemo1->clear(); }

void Tquery::BitBtn3Click()
{
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialog1->selectedFiles().constFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::defaultError(this, u"无法打开文件 %1：%2"_s.arg(path, file.errorString()));
        return;
    }
    dxMemo1->setPlainText(scriptText(file.readAll()));
}

void Tquery::BitBtn4Click()
{
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog1->selectedFiles().constFirst();
    QFile file(path);
    QByteArray bytes = dxMemo1->toPlainText().toUtf8();
    // A missing last line end is added, and scriptText() takes it off again on opening: "SELECT 1"
    // is stored as 9 bytes and reads back as 8 characters. An empty text gives an empty file.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes.append('\n');
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        MessageBox::defaultError(this, u"无法写入文件 %1：%2"_s.arg(path, file.errorString()));
        return;
    }
}

// False leaves the reason in `error`, which must not be null. The first call clones the settings
// of the main connection under the window's own name; later calls find that name and reuse it.
bool Tquery::openConnection(QString *error)
{
    QSqlError sqlError;
    if (QSqlDatabase::contains(m_connectionName)) {
        // Opened again when the server dropped it since the last run.
        if (platform::sql::ensureOpen(QSqlDatabase::database(m_connectionName, false), &sqlError))
            return true;
        *error = platform::sql::firstLine(sqlError);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_context.db(), m_connectionName);
    if (!platform::sql::openSession(db, connection::sessionSetup(), &sqlError)) {
        *error = platform::sql::firstLine(sqlError);
        return false;
    }
    if (!pgConnection(db)) {
        *error = u"查询分析器只能连接PostgreSQL数据库。"_s;
        db.close();
        return false;
    }
    return true;
}

void Tquery::run(Mode mode)
{
    // The right is tested at every run: one revoked while the window is open counts at once.
    QSqlError rightError;
    if (!m_context.hasMenuRight(rightsName(), &rightError)) {
        // A refusal without an error means that the operator lacks the right; with one, the right
        // could not be read. Neither case runs the text.
        if (rightError.type() != QSqlError::NoError)
            MessageBox::databaseError(this, rightError);
        else
            MessageBox::warning(this, u"您无权执行该功能。"_s, u"提示"_s);
        return;
    }
    // The old rows go before the new run, so a failed run leaves an empty grid and not the rows of
    // an earlier text.
    m_result->clear();
    QString error;
    if (!openConnection(&error)) {
        MessageBox::defaultError(this, error);
        return;
    }
    PGconn *conn = pgConnection(QSqlDatabase::database(m_connectionName, false));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    RunOutcome outcome = runText(conn, dxMemo1->toPlainText(), m_runLimitMs);
    // No transaction outlives the run: one the text left open would hold its
    // locks while the window waits, and every other workstation with it.
    const bool rolledBack = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE;
    // The temporary ResultPtr frees the answer at once. The rows in `outcome` stay valid, as a
    // PGresult lives in the client's memory apart from the transaction.
    if (rolledBack)
        ResultPtr(PQexec(conn, "ROLLBACK"));
    QGuiApplication::restoreOverrideCursor();
    if (!outcome.error.isEmpty()) {
        MessageBox::defaultError(this, rolledBack ? outcome.error + u'\n' + RolledBackText : outcome.error);
        return;
    }
    if (rolledBack)
        MessageBox::show(this, {RolledBackText, u"提示"_s, platform::MsgIcon::Information, QMessageBox::Ok});
    // Execute stops here, so rows returned by the text are discarded with `outcome`.
    if (mode == Mode::Execute)
        return;
    // Without a result set `rows` is null, as after an empty text or a lone UPDATE without
    // RETURNING.
    if (!outcome.anyResultSet) {
        MessageBox::defaultError(this, u"语句没有返回记录集。"_s);
        return;
    }
    m_result->setResult(std::move(outcome.rows));
    sizeColumns();
}

// Each column as wide as its name and its texts in the first rows (a large
// result is sized as fast as a small one), up to a limit, so that one long
// text does not push the other columns out of sight.
void Tquery::sizeColumns()
{
    // The measuring covers the number of rows given to setResizeContentsPrecision() in the
    // constructor. A column that comes out at 950 pixels is then cut to 400, while one of 120
    // keeps its width.
    DBGridEh1->resizeColumnsToContents();
    QHeaderView *header = DBGridEh1->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (header->sectionSize(c) > WidestColumn)
            header->resizeSection(c, WidestColumn);
}
