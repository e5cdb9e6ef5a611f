#include "platform/db/Transaction.h"
#include "platform/db/DbError.h"
#include "platform/db/Log.h"

namespace platform {

Transaction::Transaction(Connection &connection) : connection_(connection), outermost_(connection.transactionDepth_ == 0)
{
    if (outermost_) {
        qCDebug(lcDb) << "unit of work begins";
        connection_.transactionBroken_ = false;
        connection_.run("START TRANSACTION");
    } else if (connection_.transactionBroken_) {
        throw DbError(QStringLiteral("A operação em andamento já foi desfeita."));
    }
    ++connection_.transactionDepth_;
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        rollback();
    } catch (...) {
        // A rollback that cannot reach the server needs nothing more: the
        // server discards an unfinished unit with its connection.
    }
}

void Transaction::finish()
{
    done_ = true;
    --connection_.transactionDepth_;
}

void Transaction::commit()
{
    if (done_)
        return;
    if (connection_.transactionBroken_) {
        done_ = false;
        rollback();
        throw DbError(QStringLiteral("A operação foi desfeita e nada foi gravado."));
    }
    if (!outermost_) {
        finish();
        return;
    }
    finish();
    qCDebug(lcDb) << "unit of work commits";
    connection_.run("COMMIT");
}

void Transaction::rollback()
{
    if (done_)
        return;
    connection_.transactionBroken_ = true;
    finish();
    if (!outermost_)
        return;
    connection_.transactionBroken_ = false;
    qCDebug(lcDb) << "unit of work rolls back";
    // After a lost connection the server has rolled back already.
    if (connection_.isConnected())
        connection_.run("ROLLBACK");
}

}   // namespace platform
