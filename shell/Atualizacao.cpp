#include "Atualizacao.h"

#include "FechaLogon.h"
#include "Mensagens.h"
#include "UDMPrincipal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool PodeAtualizarSozinho(QWidget *janela)
{
    if (!InstaladoPorPacote(QDir::currentPath()))
        return true;
    MensagemInformacao(janela, QStringLiteral("Este programa foi instalado pelo pacote do sistema e é atualizado pelo "
                                              "gerenciador de pacotes (apt).\rPeça ao administrador da estação que o atualize."));
    return false;
}

bool EncerraParaAtualizar(TDMP &dmp, QWidget *janela)
{
    QString atualizador = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VexaUpdate"));
    if (!QFileInfo::exists(atualizador))
        atualizador = QDir::current().filePath(QStringLiteral("VexaUpdate"));
    // The updater waits until this program has ended before it touches anything.
    if (!QProcess::startDetached(atualizador, {}, QDir::currentPath())) {
        MensagemErro(janela, QStringLiteral("Não foi possível iniciar o atualizador %1.\rA atualização foi baixada e será "
                                            "instalada quando o VexaUpdate for aberto.")
                                 .arg(QDir::toNativeSeparators(atualizador)));
        dmp.Sessao.StatusConexao = QStringLiteral("ON-LINE");
        return false;
    }
    try {
        if (dmp.Sessao.CodLogon != 0)
            FechaLogon(dmp, dmp.Sessao.CodLogon);
    } catch (const platform::DbError &) {
        // The next start of this workstation closes the session it left open.
    }
    dmp.Sessao.LoginOK = false;
    return true;
}
