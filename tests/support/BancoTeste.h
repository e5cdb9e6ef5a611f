#pragma once

#include "platform/db/DbError.h"
#include "tests/support/TestServers.h"

#include <QTest>
#include <chrono>
#include <memory>
#include <source_location>
#include <thread>

// One installation per test program; `fora` is another station's connection
// for looking at the tables and changing them behind a window's back.
struct BancoTeste {
    TestInstallation inst;
    std::unique_ptr<platform::Connection> fora = inst.connection();
    std::unique_ptr<TDMP> dmp = inst.dataModule();

    // A statement of the test's own set-up. A refused one fails the running
    // test at the calling line with the statement and the server's message,
    // and the test goes on to its end unless the caller stops it
    // (VEXA_VERIFY_SQL); outside a test function it throws as before.
    bool run(const QString &sql, const std::source_location &onde = std::source_location::current())
    {
        try {
            fora->run(sql.toUtf8());
            return true;
        } catch (const platform::DbError &e) {
            falhou(sql, e, onde);
            return false;
        }
    }
    // First column of the first row; "<nenhuma>" without rows, "<NULL>" for
    // NULL, "<erro>" (and the test failed, as run()) when refused.
    QString valor(const QString &sql, const std::source_location &onde = std::source_location::current())
    {
        try {
            const auto r = fora->run(sql.toUtf8());
            if (!r.rows || r.rows->rows.empty())
                return QStringLiteral("<nenhuma>");
            const auto &c = r.rows->rows.at(0).at(0);
            return c ? QString::fromUtf8(*c) : QStringLiteral("<NULL>");
        } catch (const platform::DbError &e) {
            falhou(sql, e, onde);
            return QStringLiteral("<erro>");
        }
    }

private:
    static void falhou(const QString &sql, const platform::DbError &e, const std::source_location &onde)
    {
        if (!QTest::currentTestFunction())
            throw;
        const QString texto = QStringLiteral("Statement failed: %1\n   Server: %2").arg(sql, e.message());
        QTest::qFail(qPrintable(texto), onde.file_name(), static_cast<int>(onde.line()));
    }
};

// Rows held by another station: locked at once from a connection of their
// own, and let go after `ms` from a thread of their own.
class LinhasPresas {
public:
    LinhasPresas(BancoTeste &banco, const QString &selecaoParaAtualizar, int ms) : conexao_(banco.inst.connection())
    {
        conexao_->run("Start Transaction");
        conexao_->run(selecaoParaAtualizar.toUtf8());
        solta_ = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            conexao_->run("Commit");
        });
    }
    ~LinhasPresas() { solta_.join(); }
    LinhasPresas(const LinhasPresas &) = delete;
    LinhasPresas &operator=(const LinhasPresas &) = delete;

private:
    std::unique_ptr<platform::Connection> conexao_;
    std::thread solta_;
};
// QVERIFY for a set-up statement: the test stops at a refused one, failed
// with the statement and the server's message.
#define VEXA_VERIFY_SQL(banco, sql)                                                                                                        \
    do {                                                                                                                                   \
        if (!(banco).run(sql))                                                                                                             \
            return;                                                                                                                        \
    } while (false)

// `alvo = expressao` for a fixture whose making may fail (an installation, a
// BancoTeste): a failure fails the running test with its cause and stops it,
// where an exception would end the whole program.
#define VEXA_PREPARA(alvo, ...)                                                                                                            \
    do {                                                                                                                                   \
        try {                                                                                                                              \
            alvo = __VA_ARGS__;                                                                                                            \
        } catch (const std::exception &e_) {                                                                                               \
            QFAIL(e_.what());                                                                                                              \
        }                                                                                                                                  \
    } while (false)
