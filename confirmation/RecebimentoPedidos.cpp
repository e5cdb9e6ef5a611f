#include "RecebimentoPedidos.h"

#include "UDMPrincipal.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "troca/BuscaAtualizacao.h"
#include "troca/TravaInstalacao.h"
#include "db/Transaction.h"
#include "net/FtpSession.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

const QString kLegenda = QStringLiteral(">>> Recebendo Dados da Central");

bool inteiro(const QByteArray &campo)
{
    bool ok = false;
    campo.toLongLong(&ok);
    return ok;
}

QByteArray leArquivo(const QString &caminho, bool *ok)
{
    QFile f(caminho);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

bool gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size() && f.flush();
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
QSet<QByteArray> pedidosJaRecebidos(TDMP &dmp, const char *tabela, const QList<LinhaTroca> &linhas)
{
    QSet<QByteArray> numeros;
    for (const LinhaTroca &l : linhas)
        numeros.insert(QByteArray::number(l.campos.first().toLongLong()));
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

}   // namespace

QString ConfereArquivoRecebido(const QList<LinhaTroca> &linhas, TipoRecebido tipo)
{
    if (linhas.isEmpty())
        return QStringLiteral("o arquivo está vazio");
    const bool pedidos = tipo == TipoRecebido::PedidosTodos || tipo == TipoRecebido::PedidosLoja;
    const int colunas = pedidos ? kColunasPedconf : kColunasObservacoes;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaTroca &l = linhas[i];
        const QString linha = QString::number(i + 1);
        if (l.campos.size() != colunas)
            return QStringLiteral("a linha %1 tem %2 campos em vez de %3").arg(linha).arg(l.campos.size()).arg(colunas);
        if (!inteiro(l.campos.first()))
            return QStringLiteral("a linha %1 não traz um número de pedido").arg(linha);
        if (pedidos && l.campos.last() != "0")
            return QStringLiteral("a linha %1 traz o associado %2, e a central envia os pedidos com 0")
                .arg(linha, QString::fromLatin1(l.campos.last()));
    }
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
    const ParametrosTroca p = LeParametrosTroca(dmp_);
    const QString filial = dmp_.Sessao.Filial;
    platform::FtpSession sessao(p.ftp, p.usuario, p.senha, p.pasta);
    if (!sessao.connect()) {
        r.situacao = ResultadoRecebimento::Situacao::FalhaConexao;
        r.motivo = sessao.errorText();
        return r;
    }
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    // Nothing when the listing failed: the run stops there, as for a failed fetch.
    const auto lista = [&](const QString &mascara) -> std::optional<QStringList> {
        const ListagemTroca listagem = ListaTroca(sessao, {mascara});
        if (!listagem.ok) {
            r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
            r.motivo = QStringLiteral("A listagem da área de troca falhou: %1").arg(listagem.motivo);
            return std::nullopt;
        }
        r.ignorados << listagem.ignorados;
        if (listados)
            listados(listagem.nomes);
        return listagem.nomes;
    };

    // Stage 1: a new version comes first, and alone.
    if (!InstaladoPorPacote(pastaPrograma_)) {
        const ResultadoBusca busca = BuscaAtualizacao(dmp_, sessao, OpcoesBuscaLocal(dmp_, pastaPrograma_), [&](int percentual) {
            avisa(percentual, QStringLiteral(">>> Aguarde Verificando Versão...  %1%").arg(percentual));
        });
        r.recusados << busca.recusados;
        if (!busca.conectou) {
            r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
            r.motivo = QStringLiteral("A procura de atualizações falhou: %1").arg(busca.motivo);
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

    const QString pasta = PastaLocalTroca(dmp_, filial);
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
                    sessao.remove(nome);
                continue;
            }
            const QString local = QDir(pasta).filePath(nome);
            if (!sessao.get(nome, local, true)) {
                QFile::remove(local);
                r.situacao = ResultadoRecebimento::Situacao::FalhaRecepcao;
                r.motivo = sessao.errorText();
                return r;
            }
            bool lido = false;
            const QByteArray conteudo = leArquivo(local, &lido);
            const QList<LinhaTroca> linhas = LeLinhasTroca(conteudo);
            QString recusa = lido ? ConfereArquivoRecebido(linhas, etapa.tipo) : QStringLiteral("o arquivo recebido não pôde ser lido");
            // A database restarted meanwhile has dropped the lock with the
            // connection: take it again before loading.
            if (const std::optional<QString> outra = trava.confirma()) {
                QFile::remove(local);
                r.situacao = ResultadoRecebimento::Situacao::Ocupado;
                r.motivo = *outra;
                return r;
            }
            if (recusa.isEmpty()) {
                try {
                    platform::Transaction unidade(dmp_.ZeosConnection);
                    const QSet<QByteArray> presentes = pedidosJaRecebidos(dmp_, etapa.tabela, linhas);
                    QByteArray novos;
                    for (const LinhaTroca &l : linhas)
                        if (!presentes.contains(QByteArray::number(l.campos.first().toLongLong())))
                            novos += l.bruta + '\n';
                    if (!novos.isEmpty()) {
                        const QString carga = local + QStringLiteral(".carga");
                        if (!gravaArquivo(carga, novos))
                            throw ErroTroca(QStringLiteral("Não foi possível gravar %1.").arg(carga));
                        struct Remove {
                            QString c;
                            ~Remove() { QFile::remove(c); }
                        } remove{carga};
                        CarregaArquivoTroca(dmp_.ZeosConnection, carga, QLatin1String(etapa.tabela));
                    }
                    RegistraRecebido(dmp_, nome, QDate::currentDate());
                    unidade.commit();
                    ++r.carregados;
                } catch (const ErroTroca &e) {
                    recusa = e.mensagem();
                }
            }
            QFile::remove(local);
            if (!recusa.isEmpty()) {
                // Left in the exchange area for the central to see to.
                r.recusados << nome + QStringLiteral(": ") + recusa;
                continue;
            }
            if (etapa.daLoja)
                sessao.remove(nome);
        }
        if (!nomes.isEmpty()) {
            avisa(100, kLegenda);
            avisa(0, kLegenda);
        }
    }
    sessao.quit();
    return r;
}
