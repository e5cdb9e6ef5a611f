#pragma once

#include <QDir>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

// A disk that fills up after `bytes`, without root: while this lives no file
// of this process, nor of a program it starts, can grow past that size. The
// write that would cross it fails with EFBIG instead of killing the process.
class LimiteArquivo {
public:
    explicit LimiteArquivo(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        sinalAntes_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        ativo_ = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteArquivo()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinalAntes_);
    }
    LimiteArquivo(const LimiteArquivo &) = delete;
    LimiteArquivo &operator=(const LimiteArquivo &) = delete;

    bool ativo() const { return ativo_; }

private:
    rlimit antes_{};
    void (*sinalAntes_)(int) = SIG_DFL;
    bool ativo_ = false;
};

// Every entry of a folder, hidden ones too: a temporary left behind shows.
inline QStringList EntradasPasta(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
