#include "confirmation/RecebimentoPedidos.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpSession.h"
#include "confirmation/CorrecoesLoja.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "troca/BuscaAtualizacao.h"
#include "troca/TravaInstalacao.h"
#include "troca/TrocaAssinada.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kLegenda = QStringLiteral(">>> Recebendo Dados da Central");

bool inteiro(const QByteArray &campo)
{
    bool ok = false;
    campo.toLongLong(&ok);
    return ok;
}

struct Etapa {
    TipoRecebido tipo;
    QString mascara;
    const char *tabela;
    bool daLoja;
};

// The offers of the file this store already holds: a file received again
// (the central sent it anew, or another station of the store received it)
// must not double them nor touch the quantities already typed.
QSet<QByteArray> pedidosJaRecebidos(TDMP &dmp, const char *tabela, const QSet<QByteArray> &numeros)
{
    QSet<QByteArray> presentes;
    if (numeros.isEmpty())
        return presentes;
    QList<QByteArray> lista(numeros.begin(), numeros.end());
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Whole numbers checked above: the list is safe to write into the statement.
    q.setSql(QStringLiteral("Select DISTINCT NROPED from %1 Where NROPED IN (%2)")
                 .arg(QLatin1String(tabela), QString::fromLatin1(lista.join(','))));
    q.open();
    for (; !q.eof(); q.next())
        presentes.insert(QByteArray::number(q.value().asInteger()));
    q.close();
    return presentes;
}

enum class Busca {
    Carrega,    // fetched, its signature as the installation requires
    Recusado,   // named in the run's refusals (or told before); the run goes on
    Para,       // the session failed: the run stops
};

// Fetches a file of the central's into `local`, with its signature when the
// listing showed one, and checks it against the central's key. Refused for
// its signature, it is never logged, so that the central's own file under
// this name still loads when it comes; told once.
Busca buscaDaCentral(TDMP &dmp, platform::FtpSession &sessao, const QString &nome, const QString &local, const QSet<QString> &assinaturas,
                     const QByteArray &chave, bool exigida, DecisaoAssinatura *decisao, ResultadoRecebimento &r)
{
    QString assinatura;
    const DescarteAoSair descarteAssinatura(assinatura);
    const auto para = [&] {
        r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return Busca::Para;
    };
    if (!BuscaAssinatura(sessao, nome, local, assinaturas, &assinatura))
        return para();
    // Hashed as it arrives: the signature's check reads no file.
    QCryptographicHash resumo(QCryptographicHash::Sha512);
    if (!sessao.get(nome, local, kTamanhoMaximoArquivoTroca, &resumo)) {
        DescartaArquivoTrabalho(local);
        // Not a file to take (a folder under that name, too large): named,
        // and the run goes on.
        if (sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge) {
            r.recusados << nome + QStringLiteral(": ") + sessao.errorText();
            return Busca::Recusado;
        }
        return para();
    }
    const ConferenciaAssinatura conferencia =
        ConfereAssinaturaTroca(local, nome, assinatura, chave, QStringLiteral("da Central"), resumo.result());
    *decisao = DecideAssinatura(conferencia, exigida);
    if (!decisao->carrega) {
        if (RecusaNova(dmp, nome, conferencia.resumo, assinatura, decisao->recusa))
            r.recusados << nome + QStringLiteral(": ") + decisao->recusa;
        DescartaArquivoTrabalho(local);
        return Busca::Recusado;
    }
    return Busca::Carrega;
}

}   // namespace

QString ConfereArquivoRecebido(LeitorLinhasTroca &linhas, TipoRecebido tipo, QSet<QByteArray> *numeros)
{
    const bool pedidos = tipo == TipoRecebido::PedidosTodos || tipo == TipoRecebido::PedidosLoja;
    const int colunas = pedidos ? kColunasPedconf : kColunasObservacoes;
    LinhaTroca l;
    while (linhas.proxima(l)) {
        const QString linha = QString::number(linhas.lidas());
        if (l.campos.size() != colunas)
            return QStringLiteral("a linha %1 tem %2 campos em vez de %3").arg(linha).arg(l.campos.size()).arg(colunas);
        if (!inteiro(l.campos.first()))
            return QStringLiteral("a linha %1 não traz um número de pedido").arg(linha);
        if (pedidos && l.campos.last() != "0")
            return QStringLiteral("a linha %1 traz o associado %2, e a central envia os pedidos com 0")
                .arg(linha, QString::fromLatin1(l.campos.last()));
        if (numeros)
            numeros->insert(QByteArray::number(l.campos.first().toLongLong()));
    }
    if (linhas.erro())
        return QStringLiteral("o arquivo recebido não pôde ser lido");
    if (linhas.lidas() == 0)
        return QStringLiteral("o arquivo está vazio");
    return {};
}

ResultadoRecebimento RecebimentoPedidos::executa()
{
    ResultadoRecebimento r;
    // Two stations receiving at once would both find an offer new and load
    // it twice.
    TravaInstalacao trava(dmp_, QStringLiteral("recebimento"));
    if (const std::optional<QString> outra = trava.obtem()) {
        r.situacao = ResultadoRecebimento::Situacao::Ocupado;
        r.motivo = *outra;
        return r;
    }
    const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp_);
    if (!p) {
        r.erro = p.falha();
        return r;
    }
    const QString filial = dmp_.Sessao.Filial;
    platform::FtpSession sessao = SessaoTroca(*p);
    if (!ConectaAreaTroca(dmp_, sessao)) {
        r.situacao = ResultadoRecebimento::Situacao::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    // Nothing when the listing failed: the run stops there, as for a failed
    // fetch. The kind's signatures are listed with it, into `assinaturas`.
    QSet<QString> assinaturas;
    const auto lista = [&](const QString &mascara) -> std::optional<QStringList> {
        const ListagemTroca listagem = ListaTroca(sessao, {mascara, MascaraAssinaturas(mascara)});
        if (!listagem.ok) {
            r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
            r.motivo = listagem.motivo;
            r.falha = listagem.falha;
            return std::nullopt;
        }
        r.ignorados << listagem.ignorados;
        QStringList nomes;
        for (const QString &nome : listagem.nomes)
            if (nome.endsWith(kSufixoAssinatura))
                assinaturas.insert(nome);
            else
                nomes << nome;
        if (listados)
            listados(nomes);
        return nomes;
    };

    // Stage 1: a new version comes first, and alone.
    if (buscaAtualizacao && !ProgramaInstaladoPorPacote()) {
        const ResultadoBusca busca = BuscaAtualizacao(dmp_, sessao, OpcoesBuscaLocal(dmp_, pastaPrograma_), [&](int percentual) {
            avisa(percentual, QStringLiteral(">>> Aguarde Verificando Versão...  %1%").arg(percentual));
        });
        r.recusados << busca.recusados;
        if (!busca.conectou) {
            r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
            r.motivo = QStringLiteral("A procura de atualizações falhou: %1").arg(busca.motivo);
            r.falha = busca.falha;
            return r;
        }
        if (busca.baixada) {
            dmp_.Sessao.StatusConexao = QStringLiteral("VexaUpdate");
            r.atualizacao = true;
        }
        avisa(100, kLegenda);
        avisa(0, kLegenda);
    }
    if (r.atualizacao)
        return r;

    // Offers are believed only with the central's signature: a store that
    // must check them and cannot loads nothing.
    QString erroChave;
    const std::optional<QByteArray> chave = ChaveCentralLoja(dmp_, &erroChave);
    const bool exigida = AssinaturaObrigatoria(dmp_);
    if (!erroChave.isEmpty() || (!chave && exigida)) {
        r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
        r.motivo = TextoSemChaveCentral(erroChave);
        r.falha = platform::FtpFailure::None;
        return r;
    }
    const ResultadoTroca<QString> pastaLocal = PastaLocalTroca(dmp_, filial);
    if (!pastaLocal) {
        sessao.quit();
        r.erro = pastaLocal.falha();
        return r;
    }
    const QString &pasta = *pastaLocal;
    const Etapa etapas[] = {
        {TipoRecebido::PedidosTodos, MascaraPedidos(QStringLiteral("0000")), "pedconf", false},
        {TipoRecebido::PedidosLoja, MascaraPedidos(filial), "pedconf", true},
        {TipoRecebido::ObservacoesTodos, MascaraObservacoes(QStringLiteral("0000")), "pedobs", false},
        {TipoRecebido::ObservacoesLoja, MascaraObservacoes(filial), "pedobs", true},
    };
    for (const Etapa &etapa : etapas) {
        const std::optional<QStringList> listagem = lista(etapa.mascara);
        if (!listagem)
            return r;
        const QStringList &nomes = *listagem;
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
            avisa(percentual, QStringLiteral(">>> Aguarde Recebendo...  %1%").arg(percentual));
            const QString &nome = nomes[i];
            if (JaRecebido(dmp_, nome)) {
                // Loaded before, its deletion failed then: only the deletion is left.
                if (etapa.daLoja)
                    RemoveComAssinatura(sessao, nome);
                continue;
            }
            const QString local = QDir(pasta).filePath(nome);
            DecisaoAssinatura decisao;
            const Busca busca = buscaDaCentral(dmp_, sessao, nome, local, assinaturas, chave.value_or(QByteArray()), exigida, &decisao, r);
            if (busca == Busca::Para)
                return r;
            if (busca == Busca::Recusado)
                continue;
            const ExameArquivoTroca exame = ExaminaArquivoTroca(local);
            QSet<QByteArray> numeros;
            QString recusa = QStringLiteral("o arquivo recebido não pôde ser lido");
            if (QFile f(local); exame.lido && f.open(QIODevice::ReadOnly)) {
                LeitorLinhasTroca linhas(f, exame.crlf);
                recusa = ConfereArquivoRecebido(linhas, etapa.tipo, &numeros);
            }
            // A database restarted meanwhile has dropped the lock with the
            // connection: take it again before loading.
            if (const std::optional<QString> outra = trava.confirma()) {
                DescartaArquivoTrabalho(local);
                r.situacao = ResultadoRecebimento::Situacao::Ocupado;
                r.motivo = *outra;
                return r;
            }
            if (recusa.isEmpty()) {
                const QString carga = local + QStringLiteral(".carga");
                // Gone whatever happens, a disk found full included.
                const DescarteAoSair descarteCarga(carga);
                {
                    platform::Transaction unidade(dmp_.ZeosConnection);
                    const QSet<QByteArray> presentes = pedidosJaRecebidos(dmp_, etapa.tabela, numeros);
                    // The file loads as it came unless some of its offers are
                    // here already or its lines end in CR LF: then a copy of
                    // the new lines only, with plain line feeds, written as read.
                    QString carregar = local;
                    if (!presentes.isEmpty() || exame.crlf) {
                        if (!CopiaLinhasTroca(
                                local, exame.crlf, carga,
                                [&](const LinhaTroca &l) { return !presentes.contains(QByteArray::number(l.campos.first().toLongLong())); },
                                &recusa))
                            carregar.clear();
                        else
                            carregar = QFileInfo(carga).size() > 0 ? carga : QString();
                    }
                    if (recusa.isEmpty() && !carregar.isEmpty())
                        if (const ResultadoTroca<qint64> carregadas =
                                CarregaArquivoTroca(dmp_.ZeosConnection, carregar, QLatin1String(etapa.tabela));
                            !carregadas)
                            recusa = carregadas.falha().mensagem;
                    // A refused file leaves no trace: its unit of work is undone.
                    if (recusa.isEmpty()) {
                        RegistraRecebido(dmp_, nome, QDate::currentDate());
                        unidade.commit();
                        ++r.carregados;
                        if (etapa.tipo == TipoRecebido::PedidosTodos || etapa.tipo == TipoRecebido::PedidosLoja) {
                            const QSet<QByteArray> novos = numeros - presentes;
                            r.pedidosNovos += static_cast<int>(novos.size());
                            for (const QByteArray &n : novos)
                                r.novos << n.toInt();
                        }
                    }
                }
            }
            DescartaArquivoTrabalho(local);
            if (!recusa.isEmpty()) {
                // Left in the exchange area for the central to see to.
                r.recusados << nome + QStringLiteral(": ") + recusa;
                continue;
            }
            if (!decisao.nota.isEmpty())
                r.notas << nome + QStringLiteral(": ") + decisao.nota;
            if (etapa.daLoja)
                RemoveComAssinatura(sessao, nome);
        }
        if (!nomes.isEmpty()) {
            avisa(100, kLegenda);
            avisa(0, kLegenda);
        }
    }
    if (!recebeCorrecoes(sessao, pasta, chave.value_or(QByteArray()), exigida, trava, r))
        return r;
    sessao.quit();
    return r;
}

bool RecebimentoPedidos::recebeCorrecoes(platform::FtpSession &sessao, const QString &pasta, const QByteArray &chave, bool exigida,
                                         TravaInstalacao &trava, ResultadoRecebimento &r)
{
    const QString filial = dmp_.Sessao.Filial;
    const QString mascara = MascaraCorrecoes(filial);
    const ListagemTroca listagem = ListaTroca(sessao, {mascara, MascaraAssinaturas(mascara)});
    if (!listagem.ok) {
        r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return false;
    }
    r.ignorados << listagem.ignorados;
    QSet<QString> assinaturas;
    QStringList nomes;
    for (const QString &nome : listagem.nomes)
        if (nome.endsWith(kSufixoAssinatura))
            assinaturas.insert(nome);
        else
            nomes << nome;
    // Oldest version first: a later one of the same offer supersedes it.
    nomes.sort();
    if (listados)
        listados(nomes);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
        if (progresso)
            progresso(percentual, QStringLiteral(">>> Aguarde Recebendo...  %1%").arg(percentual));
        const QString &nome = nomes[i];
        const std::optional<NomeCorrecaoLido> lido = LeNomeCorrecao(nome);
        // The mask names this store; the form says it again.
        if (!lido || lido->codass != filial.toInt())
            continue;
        if (JaRecebido(dmp_, nome)) {
            RemoveComAssinatura(sessao, nome);
            continue;
        }
        const QString local = QDir(pasta).filePath(nome);
        DecisaoAssinatura decisao;
        const Busca busca = buscaDaCentral(dmp_, sessao, nome, local, assinaturas, chave, exigida, &decisao, r);
        if (busca == Busca::Para)
            return false;
        if (busca == Busca::Recusado)
            continue;
        const ExameArquivoTroca exame = ExaminaArquivoTroca(local);
        QString recusa = QStringLiteral("o arquivo recebido não pôde ser lido");
        if (QFile f(local); exame.lido && f.open(QIODevice::ReadOnly)) {
            LeitorLinhasTroca linhas(f, exame.crlf);
            recusa = ConfereArquivoCorrecao(linhas, *lido, nullptr);
        }
        if (const std::optional<QString> outra = trava.confirma()) {
            DescartaArquivoTrabalho(local);
            r.situacao = ResultadoRecebimento::Situacao::Ocupado;
            r.motivo = *outra;
            return false;
        }
        if (recusa.isEmpty()) {
            const QString carga = local + QStringLiteral(".carga");
            const DescarteAoSair descarteCarga(carga);
            // Lines ending CR LF load from a copy with plain line feeds; an
            // empty file is a confirmation the central deleted.
            QString carregar = exame.tamanho > 0 ? local : QString();
            if (!carregar.isEmpty() && exame.crlf)
                carregar = CopiaLinhasTroca(local, true, carga, {}, &recusa) ? carga : QString();
            if (recusa.isEmpty()) {
                platform::Transaction unidade(dmp_.ZeosConnection);
                // One older than what the store holds is only logged and removed.
                const bool nova = DecideCorrecao(dmp_, *lido) == DecisaoCorrecao::Carrega;
                if (nova)
                    recusa = CarregaCorrecao(dmp_, carregar, *lido);
                if (recusa.isEmpty()) {
                    RegistraRecebido(dmp_, nome, QDate::currentDate());
                    unidade.commit();
                    if (nova)
                        r.correcoes << nome;
                }
            }
        }
        DescartaArquivoTrabalho(local);
        if (!recusa.isEmpty()) {
            r.recusados << nome + QStringLiteral(": ") + recusa;
            continue;
        }
        if (!decisao.nota.isEmpty())
            r.notas << nome + QStringLiteral(": ") + decisao.nota;
        RemoveComAssinatura(sessao, nome);
    }
    if (!nomes.isEmpty() && progresso) {
        progresso(100, kLegenda);
        progresso(0, kLegenda);
    }
    return true;
}
