#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Any failure of the database layer: connect, statement, missing parameter,
// unknown field. `code` is the server or client error number when there is one.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, unsigned code = 0, const QString &statement = {})
        : std::runtime_error(message.toStdString()), message_(message), code_(code), statement_(statement)
    {
    }

    QString message() const { return message_; }
    unsigned code() const { return code_; }
    QString statement() const { return statement_; }
    // The server refused a row whose unique key another row holds.
    bool isDuplicateKey() const { return code_ == 1062; }

    // The connection dropped while the statement ran: the server may or may
    // not have carried it out, so it must not simply be sent again.
    bool mayHaveRun() const { return mayHaveRun_; }
    DbError &setMayHaveRun(bool value = true)
    {
        mayHaveRun_ = value;
        return *this;
    }

private:
    QString message_;
    unsigned code_;
    QString statement_;
    bool mayHaveRun_ = false;
};

}   // namespace platform
