#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <functional>
#include <optional>

// The database work of a stock count: building the count list (the
// book-stock snapshot) and posting the counted quantities.
namespace server::stock {

// Deletes the count documents, the posting log and the snapshot, and takes a
// new snapshot of SPKCDA, in one transaction. False (nothing changed) on failure.
bool buildCountList(const QSqlDatabase &db, QSqlError *error = nullptr);

struct CountPosting
{
    enum Status { Done, NoList, AlreadyPosted, Failed };
    Status status = Done;
    QSqlError error;
    int rows = 0;  // snapshot rows posted
};

// Posts the count: for each snapshot row logs book, counted and difference in
// pdykb and moves the stock by the difference (counted − book), so movements
// since the snapshot stay; a goods not counted keeps its stock unless
// `uncountedToZero`, which subtracts its book quantity. One transaction, set
// based in chunks; `progress(done, total)` after each chunk. A snapshot already
// posted (pdykb holds rows) is refused. Any failure changes nothing.
CountPosting postCount(const QSqlDatabase &db, bool uncountedToZero,
                       const std::function<void(int done, int total)> &progress = {}, int chunkRows = 20000);

}  // namespace server::stock
