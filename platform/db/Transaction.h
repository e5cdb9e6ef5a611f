#pragma once

#include "platform/db/Connection.h"

namespace platform {

// A unit of work: every statement run on the connection while it lives
// commits together or not at all. It commits only when told to; leaving its
// scope otherwise (an early return, an exception) rolls back.
//
// Nested use joins the outermost unit: an inner commit() only marks the
// inner part as done, the outermost commit() writes everything. An inner
// unit that ends without commit() dooms the whole unit: every later
// statement and the outer commit() throw DbError, and the outermost scope
// rolls everything back, so half of it is never written.
// A connection lost inside a unit is never reopened silently: the unit has
// failed, the server has discarded it, and every later statement or commit
// of it throws.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isOutermost() const { return outermost_; }

private:
    void finish();
    Connection &connection_;
    bool outermost_;
    bool done_ = false;
};

}   // namespace platform
