#pragma once

#include "TestServers.h"

#include <memory>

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
