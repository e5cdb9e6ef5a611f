#pragma once

#include "TestServers.h"

#include <chrono>
#include <memory>
#include <thread>

// One installation per test program; `fora` is another station's connection
// for looking at the tables and changing them behind a window's back.
struct BancoTeste {
    TestInstallation inst;
    std::unique_ptr<platform::Connection> fora = inst.connection();
    std::unique_ptr<TDMP> dmp = inst.dataModule();

    void run(const QString &sql) { fora->run(sql.toUtf8()); }
    // First column of the first row; "<nenhuma>" without rows, "<NULL>" for NULL.
    QString valor(const QString &sql)
    {
        const auto r = fora->run(sql.toUtf8());
        if (!r.rows || r.rows->rows.empty())
            return QStringLiteral("<nenhuma>");
        const auto &c = r.rows->rows.at(0).at(0);
        return c ? QString::fromUtf8(*c) : QStringLiteral("<NULL>");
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
