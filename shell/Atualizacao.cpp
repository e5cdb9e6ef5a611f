/*
 * Handles the program's part in updating itself. It refuses when the system package manager owns
 * the installation, hands over to the external VexaUpdate updater, tests the updater's lock, and
 * words the results of an update check.
 */
#include "shell/Atualizacao.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "shell/FechaLogon.h"
#include "shell/PastaInstalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

bool PodeAtualizarSozinho(QWidget *janela)
{
    if (!ProgramaInstaladoPorPacote())
        return true;
    MensagemInformacao(janela, QStringLiteral("Este programa foi instalado pelo pacote do sistema e é atualizado pelo "
                                              "gerenciador de pacotes (apt).\rPeça ao administrador da estação que o atualize."));
    return false;
}

bool EncerraParaAtualizar(TDMP &dmp, QWidget *janela)
{
    // The updater is looked for next to the executable first, then in the current folder.
    QString atualizador = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VexaUpdate"));
    if (!QFileInfo::exists(atualizador))
        atualizador = QDir::current().filePath(QStringLiteral("VexaUpdate"));
    // The updater waits until this program has ended before it touches anything.
    if (!QProcess::startDetached(atualizador, {}, QDir::currentPath())) {
        MensagemErro(janela, QStringLiteral("Não foi possível iniciar o atualizador %1.\rA atualização foi baixada e será "
                                            "instalada quando o VexaUpdate for aberto.")
                                 .arg(QDir::toNativeSeparators(atualizador)));
        // On failure the session is marked ON-LINE again and stays logged in.
        dmp.Sessao.StatusConexao = QStringLiteral("ON-LINE");
        return false;
    }
    try {
        if (dmp.Sessao.CodLogon != 0)
            FechaLogon(dmp, dmp.Sessao.CodLogon);
    } catch (const platform::DbError &) {
        // The next start of this workstation closes the session it left open.
    }
    // LoginOK is cleared even when closing the logon failed, so the session counts as ended here
    // either way.
    dmp.Sessao.LoginOK = false;
    return true;
}

bool AtualizadorLiberado(const QStringList &argumentos, int esperaMs)
{
    // The lock is taken only to test it: QLockFile releases it when trava goes out of scope, so a
    // true result does not keep the updater out.
    QLockFile trava(QDir(PastaInstalacaoDoProcesso(argumentos)).filePath(kTravaAtualizador));
    trava.setStaleLockTime(0);
    // Only a lock held by the updater stops the start, not a folder the
    // lock cannot be written in.
    return trava.tryLock(esperaMs) || trava.error() != QLockFile::LockFailedError;
}

QString ResumoBusca(const ResultadoBusca &r)
{
    QStringList linhas;
    for (const QString &nome : r.pendentes)
        linhas << QStringLiteral("%1: arquivo aguardando assinatura; será verificado de novo na próxima busca.").arg(nome);
    for (const QString &recusado : r.recusados)
        linhas << QStringLiteral("Recusado: %1").arg(recusado);
    // When an archive was fetched, the text is empty unless something was held back or refused.
    if (r.baixada)
        return linhas.isEmpty() ? QString()
                                : QStringLiteral("Atualização %1 recebida. Não foram aceitos:\r%2").arg(r.nome, linhas.join(u'\r'));
    // Otherwise, one pending "a.zip" gives the "nothing ready" line followed by "a.zip: arquivo
    // aguardando assinatura...".
    if (linhas.isEmpty())
        return QStringLiteral("Verificação concluída: nenhuma atualização nova para esta estação.");
    return QStringLiteral("Verificação concluída: nenhuma atualização pronta para instalar, nada foi instalado.\r%1")
        .arg(linhas.join(u'\r'));
}

QString InicioFalhaBusca(platform::FtpFailure falha)
{
    // Only Connection gets its own text; every other failure gets the general one.
    if (falha == platform::FtpFailure::Connection)
        return QStringLiteral("Não foi possível procurar atualizações: servidor indisponível.");
    return QStringLiteral("Não foi possível procurar atualizações!");
}
