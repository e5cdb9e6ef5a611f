/*
 * Sends a set of offers to chosen associates through the exchange area. It checks the request,
 * takes an installation lock, checks the signing key and that every offer has lines, plans the
 * targets from what `pedftp` already logs, and reserves the day's file numbers. It then exports
 * the files into a temporary folder and, for each target, puts them by FTP and records them in one
 * transaction. Small lambdas build the refusal and failure results that `executa` returns early.
 * The data module's shared query `q` is closed and reused between statements, while exports run on
 * their own query over the same connection.
 */
#include "distribution/DistribuicaoPedidos.h"

#include "distribution/PlanoDistribuicao.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "troca/ArquivoTroca.h"
#include "troca/ChavesTroca.h"
#include "troca/LinhasOferta.h"
#include "troca/LogTroca.h"
#include "troca/TravaInstalacao.h"
#include "troca/TrocaAssinada.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpSession.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Joins the numbers with commas and no spaces, for an IN list. For example {12, 15} gives "12,15",
// and an empty list gives an empty string.
QString listaNumeros(const QList<int> &numeros)
{
    QStringList partes;
    for (const int n : numeros)
        partes << QString::number(n);
    return partes.join(u',');
}

// The offers' lines, `%1` the offers.
QString juncoes() { return JuncoesLinhaOferta() + QStringLiteral(" AND A.NROPED IN (%1)"); }

// Runs `sql` on the shared query and collects the first column of each row as an int. Closing
// first drops whatever statement the query held, and closing last leaves the query free for the
// next statement.
QList<int> inteiros(platform::Query &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    q.open();
    QList<int> out;
    for (; !q.eof(); q.next())
        out << static_cast<int>(q.value().asInteger());
    q.close();
    return out;
}

// The rows of `pedarqped` for one name: (name, offer), the name is one the
// program built.
QString linhasArquivo(const QString &nome, const QList<int> &pedidos)
{
    // Each offer becomes one quoted row. For example, name N with {3, 7} gives ('N', 3), ('N', 7).
    QStringList linhas;
    for (const int p : pedidos)
        linhas << QStringLiteral("('%1', %2)").arg(nome).arg(p);
    return linhas.join(QStringLiteral(", "));
}

// One target of the run with its local files.
struct Alvo : AlvoDistribuicao {
    // Paths of the exported files in the work folder. arquivoObservacoes stays empty when the
    // target has no offer with observations.
    QString arquivoPedidos;
    QString arquivoObservacoes;
};

}   // namespace

QString SqlArquivoPedidos(const QList<int> &pedidos)
{
    // Nine values fill the line's select list: the four moment and deadline parameters, which
    // `exporta` binds later, then fixed literals. The joins with the IN list and the order by
    // offer and item follow.
    return SelectLinhaOferta({QStringLiteral(":DtEnvio"), QStringLiteral(":HrEnvio"), QStringLiteral(":DtValidade"),
                              QStringLiteral(":HrValidade"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("\"N\""),
                              QStringLiteral("0"), QStringLiteral("0")}) +
           juncoes().arg(listaNumeros(pedidos)) + QStringLiteral(" Order By A.NROPED Asc, B.SEQUENCIA Asc");
}

QString SqlArquivoObservacoes(const QList<int> &pedidos)
{
    // An offer gives a row only when its OBS is not blank after trimming.
    return QStringLiteral("Select NROPED, OBS from pedcab Where NROPED IN (%1) AND TRIM(OBS)<>\"\" Order By NROPED")
        .arg(listaNumeros(pedidos));
}

QString TextoPedidosEnviados(const QList<int> &pedidos, const QList<int> &associados)
{
    QStringList numeros;
    for (const int p : pedidos)
        numeros << QString::number(p);
    // Only positive codes count as associates, so the central's 0 is left out. For example {0, 4,
    // 9} counts 2.
    const auto lojas = static_cast<int>(std::count_if(associados.begin(), associados.end(), [](int a) { return a > 0; }));
    const QString destino = Quantidade(lojas, QStringLiteral("associado"), QStringLiteral("associados"));
    // One offer takes the singular sentence; two or more are listed as "12, 15" in the plural one.
    if (pedidos.size() == 1)
        return QStringLiteral("Pedido %1 enviado a %2.").arg(numeros.first(), destino);
    return QStringLiteral("Pedidos %1 enviados a %2.").arg(numeros.join(QStringLiteral(", ")), destino);
}

ResultadoEnvio DistribuicaoPedidos::executa(const EnvioPedidos &envio)
{
    using S = ResultadoEnvio::Situacao;
    ResultadoEnvio r;
    // Captures `r` by reference and returns a copy of it, so each early return carries the fields
    // set so far with situacao Recusado.
    const auto recusa = [&](const QString &mensagem) {
        r.situacao = S::Recusado;
        r.mensagem = mensagem;
        return r;
    };
    // Both checks come before the lock and any query, so an empty request never reaches the
    // server.
    if (envio.pedidos.isEmpty())
        return recusa(QStringLiteral("Você deve enviar no mínimo um Pedido!"));
    if (envio.associados.isEmpty())
        return recusa(QStringLiteral("Você deve selecionar no mínimo um Associado!"));

    platform::Connection &conexao = dmp_.ZeosConnection;
    platform::Query &q = dmp_.ZeosQuery1;
    TravaInstalacao trava(dmp_, QStringLiteral("distribuicao"));
    // obtem gives a description of the other holder when the lock is taken, and nothing when this
    // run got it.
    if (const std::optional<QString> outra = trava.obtem())
        return recusa(QStringLiteral("Há uma distribuição de Pedidos em andamento %1!\r"
                                     "Aguarde o fim dela e tente novamente.")
                          .arg(LocalDaTrava(*outra)));

    // Like recusa, but it keeps the structured FalhaTroca in `erro` and sets no message.
    const auto falhou = [&](FalhaTroca f) {
        r.situacao = S::Recusado;
        r.erro = std::move(f);
        return r;
    };
    const ResultadoTroca<ParametrosTroca> lidos = LeParametrosTroca(dmp_);
    if (!lidos)
        return falhou(lidos.falha());
    const ParametrosTroca &parametros = *lidos;
    // The comma list of all requested offers, reused by the IN clauses below.
    const QString pedidos = listaNumeros(envio.pedidos);

    // The stores believe only what the central's key signed.
    QString erroChave;
    const std::optional<ChaveInstalacao> chave = LeChaveInstalacao(dmp_.installDir(), &erroChave);
    // A key that exists but cannot be read stops the run even where signing is optional. Only a
    // missing key, which leaves erroChave empty, reaches the next check.
    if (!erroChave.isEmpty())
        return recusa(erroChave + QStringLiteral("\rNada foi enviado."));
    if (!chave && AssinaturaObrigatoria(dmp_))
        return recusa(QStringLiteral("Esta instalação não tem a chave da Central (%1): os arquivos não podem ser assinados, e as "
                                     "lojas os recusariam.\rNada foi enviado.")
                          .arg(installKeyPath(dmp_.installDir())));

    // Every offer must give its lines, or the stores would get an offer
    // without products.
    QList<int> comLinhas = inteiros(q, QStringLiteral("Select Distinct(A.NROPED)") + juncoes().arg(pedidos));
    // Requested offers the join gave no line for. For example, requesting {5, 6} when only 5 has
    // lines gives {6}.
    QList<int> semLinhas;
    for (const int p : envio.pedidos)
        if (!comLinhas.contains(p))
            semLinhas << p;
    if (!semLinhas.isEmpty()) {
        QStringList nomes;
        for (const int p : semLinhas)
            nomes << QStringLiteral("%1").arg(p, 7, 10, QLatin1Char('0'));
        return recusa(QStringLiteral("O(s) Pedido(s) Nº %1 não tem(têm) produtos a enviar: inclua produtos ou confira "
                                     "o fornecedor, a condição e o tipo de pagamento e o reembolso.\rNada foi enviado.")
                          .arg(nomes.join(QStringLiteral(", "))));
    }

    EntradaPlano entrada;
    entrada.pedidos = envio.pedidos;
    entrada.associados = envio.associados;
    q.close();
    // The count of all associates lets the plan tell a choice of everyone from a partial one.
    q.setSql(QStringLiteral("Select COUNT(*) from cadass"));
    q.open();
    entrada.associadosCadastrados = static_cast<int>(q.value().asInteger());
    q.close();

    // Who has what already: the log is read under the lock, so an offer
    // sent meanwhile, or to some stores by an earlier attempt, is not sent
    // to them again.
    q.setSql(QStringLiteral("Select NROPED, CODASS from pedftp Where NROPED IN (%1)").arg(pedidos));
    q.open();
    for (; !q.eof(); q.next())
        entrada.enviados << EnvioRegistrado{static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger())};
    q.close();
    entrada.comObservacao = inteiros(q, QStringLiteral("Select NROPED from pedcab Where NROPED IN (%1) AND TRIM(OBS)<>\"\"").arg(pedidos));

    const PlanoDistribuicao plano = PlanejaDistribuicao(entrada);
    // An empty plan means every chosen associate already has every offer.
    if (plano.alvos.isEmpty())
        return recusa(envio.pedidos.size() == 1 ? QStringLiteral("Este Pedido já foi enviado para estes Associados!")
                                                : QStringLiteral("Estes Pedidos já foram enviados para estes Associados!"));

    // The numbers already used on the send date, per associate code, which the reservation must
    // skip.
    q.setSql(QStringLiteral("Select CODASS, SEQUENCIA from pedarq Where DATA=:dData"));
    q.param(QStringLiteral("dData")).setDate(envio.servidor.data);
    q.open();
    QList<NumeroUsado> usados;
    for (; !q.eof(); q.next())
        usados << NumeroUsado{static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger())};
    q.close();
    // Walks on from the stored counter. When numbers run out, the refusal names the associate code
    // padded to four digits as the extension, with how many this send needed and how many remain.
    const ReservaNumeros reserva = ReservaNumerosArquivos(plano.alvos, parametros.sequencia, usados);
    if (!reserva.completa)
        return recusa(QStringLiteral("Não há números livres para os nomes dos arquivos de %1 com extensão .%2: este "
                                     "envio precisa de %3 e restam %4 (são 999 por dia).\rNada foi enviado.")
                          .arg(envio.servidor.dataTexto())
                          .arg(reserva.associado, 4, 10, QLatin1Char('0'))
                          .arg(reserva.precisa)
                          .arg(reserva.restam));
    std::vector<Alvo> alvos;
    for (const AlvoDistribuicao &a : reserva.alvos)
        alvos.push_back(Alvo{a, {}, {}});

    // The files, one pair per distinct set of offers (usually one for all
    // targets), in a work folder of this run's own.
    const ResultadoTroca<QString> pastaLocal = PastaLocalTroca(dmp_, QStringLiteral("0000"));
    if (!pastaLocal)
        return falhou(pastaLocal.falha());
    // QTemporaryDir replaces the XXXXXX with a unique suffix and, by default, removes the folder
    // and its files when `trabalho` goes out of scope, on every return.
    QTemporaryDir trabalho(*pastaLocal + QStringLiteral("/Envio-XXXXXX"));
    if (!trabalho.isValid()) {
        qCWarning(lcTroca) << "pasta de trabalho da distribuição não criada em" << *pastaLocal;
        return falhou({FalhaTroca::Tipo::Pasta,
                       QStringLiteral("Não foi possível criar a pasta de trabalho do envio:\r%1").arg(trabalho.errorString())});
    }
    QHash<QString, QString> arquivos;
    // Memoises by prefix plus offer list, so targets sharing a set reuse one file. For example,
    // two targets with {5,6} both get P0.0000 under the key "P5,6". The file number is the count
    // of files so far, which keeps names unique across both prefixes.
    const auto exporta = [&](const QString &sql, const QList<int> &conjunto, const QString &prefixo) -> ResultadoTroca<QString> {
        const QString chaveTexto = prefixo + listaNumeros(conjunto);
        if (const auto achado = arquivos.constFind(chaveTexto); achado != arquivos.constEnd())
            return *achado;
        const QString caminho = trabalho.filePath(QStringLiteral("%1%2.0000").arg(prefixo).arg(arquivos.size()));
        platform::Query x(conexao);
        x.setSql(sql);
        // Only the offer statement has the moment and deadline parameters; the observations
        // statement has none.
        if (prefixo == u"P") {
            x.param(QStringLiteral("DtEnvio")).setDate(envio.servidor.data);
            x.param(QStringLiteral("HrEnvio")).setText(envio.servidor.horaTexto());
            x.param(QStringLiteral("DtValidade")).setDate(envio.validade);
            x.param(QStringLiteral("HrValidade")).setText(envio.horaValidade.toString(QStringLiteral("HH:mm:ss")));
        }
        // A failed export returns before its key is stored, so nothing points at the unfinished
        // file.
        if (const ResultadoTroca<qint64> linhas = ExportaArquivoTroca(conexao, x.boundSql(), caminho); !linhas)
            return linhas.falha();
        arquivos.insert(chaveTexto, caminho);
        return caminho;
    };
    for (Alvo &a : alvos) {
        const ResultadoTroca<QString> arquivoPedidos = exporta(SqlArquivoPedidos(a.pedidos), a.pedidos, QStringLiteral("P"));
        if (!arquivoPedidos)
            return falhou(arquivoPedidos.falha());
        a.arquivoPedidos = *arquivoPedidos;
        if (!a.comObservacao.isEmpty()) {
            const ResultadoTroca<QString> observacoes =
                exporta(SqlArquivoObservacoes(a.comObservacao), a.comObservacao, QStringLiteral("M"));
            if (!observacoes)
                return falhou(observacoes.falha());
            a.arquivoObservacoes = *observacoes;
        }
    }

    platform::FtpSession sessao = SessaoTroca(parametros);
    // Each transfer tick asks `aguardando`; when none is set, transfers always continue.
    sessao.progress = [this](qint64, qint64) { return aguardando ? aguardando() : true; };
    // Set before connecting, so a connection failure still reports how many targets there were.
    r.alvos = static_cast<int>(alvos.size());
    if (!ConectaAreaTroca(dmp_, sessao)) {
        r.situacao = S::FalhaConexao;
        r.mensagem = kFalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }

    const auto falhaEnvio = [&](const QString &motivo, platform::FtpFailure falha = platform::FtpFailure::None) {
        r.situacao = S::FalhaEnvio;
        r.mensagem = kFalhaEnvio;
        r.motivo = motivo;
        r.falha = falha;
        return r;
    };
    // Signed when the central has its key; a group still moving over takes
    // unsigned files from a central that has none yet. One file goes to
    // every store: hashed once, signed per name.
    QHash<QString, QByteArray> resumos;
    // With a key, the digest is computed once per local path and cached in `resumos`, so a file
    // shared by many targets is read once and signed per remote name. Without a key, it does a
    // plain put and copies the session's error text and failure into `falha`.
    const auto poe = [&](const QString &local, const QString &nome, FalhaPut *falha) {
        if (chave) {
            QByteArray &resumo = resumos[local];
            if (resumo.isEmpty())
                resumo = ResumoArquivoTroca(local).value_or(QByteArray());
            return PutAssinado(sessao, local, nome, chave->semente, QDateTime::currentDateTimeUtc(), falha, resumo);
        }
        if (sessao.put(local, nome))
            return true;
        *falha = {sessao.errorText(), sessao.failure()};
        return false;
    };
    for (size_t k = 0; k < alvos.size(); ++k) {
        const Alvo &alvo = alvos[k];
        // The percentage before target k of n uses integer division, so k=1 of 3 gives 33. A false
        // answer stops the run before this target, and earlier targets stay served.
        if (progresso && !progresso(static_cast<int>(k * 100 / alvos.size())))
            return falhaEnvio(QStringLiteral("Envio interrompido."));
        // Checked before each target, so the run stops once the named lock is no longer held.
        if (!trava.mantida())
            return falhaEnvio(QStringLiteral("A conexão com o banco de dados foi refeita durante o envio."));
        // numeros[0] is the offer file's number, and numeros[1] is the observations file's number,
        // used only when the target has observations. The value -1 marks that there is no
        // observations file.
        const int numeroPedidos = alvo.numeros[0];
        const int numeroObservacoes = alvo.comObservacao.isEmpty() ? -1 : alvo.numeros[1];
        const QString nomePedidos = NomeArquivoTroca(kPrefixoPedidos, envio.servidor.data, numeroPedidos, alvo.associado);
        const QString nomeObservacoes = numeroObservacoes < 0
                                            ? QString()
                                            : NomeArquivoTroca(kPrefixoObservacoes, envio.servidor.data, numeroObservacoes, alvo.associado);

        // The terms first: whoever sees the offer file finds them there.
        FalhaPut falha;
        if (!nomeObservacoes.isEmpty() && !poe(alvo.arquivoObservacoes, nomeObservacoes, &falha))
            return falhaEnvio(falha.motivo, falha.falha);
        // If the offer file fails after the observations file went in, the observations file is
        // removed, so the target is not left half sent.
        if (!poe(alvo.arquivoPedidos, nomePedidos, &falha)) {
            if (!nomeObservacoes.isEmpty())
                RemoveComAssinatura(sessao, nomeObservacoes);
            return falhaEnvio(falha.motivo, falha.falha);
        }

        // Reached only when both files are in. These writes are what mark the target as served for
        // later runs and other stations.
        try {
            platform::Transaction unidade(conexao);
            q.close();
            // Records one remote name under the date, associate and number in `pedarq`, then one
            // `pedarqped` row per offer that the file carries.
            const auto registraNome = [&](const QString &nome, int sequencia, const QList<int> &pedidosDoNome) {
                q.setSql(QStringLiteral("Insert Into pedarq (DATA, CODASS, SEQUENCIA, ARQUIVO) VALUES (:dData, :nCodAss, :nSeq, :cNome)"));
                q.param(QStringLiteral("dData")).setDate(envio.servidor.data);
                q.param(QStringLiteral("nCodAss")).setInteger(alvo.associado);
                q.param(QStringLiteral("nSeq")).setInteger(sequencia);
                q.param(QStringLiteral("cNome")).setText(nome);
                q.execSql();
                q.setSql(QStringLiteral("Insert Into pedarqped (ARQUIVO, NROPED) VALUES ") + linhasArquivo(nome, pedidosDoNome));
                q.execSql();
            };
            registraNome(nomePedidos, numeroPedidos, alvo.pedidos);
            if (numeroObservacoes >= 0)
                registraNome(nomeObservacoes, numeroObservacoes, alvo.comObservacao);
            q.setSql(QStringLiteral("Update genpar Set SEQUENCIA=:nSequencia"));
            // The counter advances from the observations number when one was used, otherwise from
            // the offer number.
            q.param(QStringLiteral("nSequencia")).setInteger(AvancaSequencia(numeroObservacoes >= 0 ? numeroObservacoes : numeroPedidos));
            q.execSql();
            QString linhas;
            // Builds one VALUES row per offer, comma-separated after the first, all sharing the
            // four named parameters. For example, offers {5,6} to associate 3 give (5, 3, :DATA,
            // …), (6, 3, :DATA, …).
            for (const int p : alvo.pedidos)
                linhas += QStringLiteral("%1(%2, %3, :DATA, :HORA, :DTVALID, :HRVALID)")
                              .arg(linhas.isEmpty() ? "" : ", ")
                              .arg(p)
                              .arg(alvo.associado);
            q.setSql(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) VALUES ") + linhas);
            q.param(QStringLiteral("DATA")).setDate(envio.servidor.data);
            q.param(QStringLiteral("HORA")).setText(envio.servidor.horaTexto());
            q.param(QStringLiteral("DTVALID")).setDate(envio.validade);
            q.param(QStringLiteral("HRVALID")).setText(envio.horaValidade.toString(QStringLiteral("HH:mm:ss")));
            q.execSql();
            q.setSql(QStringLiteral("Update pedcab Set ENVIADO=\"S\" Where NROPED IN (%1)").arg(listaNumeros(alvo.pedidos)));
            q.execSql();
            unidade.commit();
        } catch (const platform::DbError &e) {
            // Not logged, so not left for a store to take; unless the
            // commit may have reached the server, in which case the log
            // may hold them and the files must stay.
            if (!e.mayHaveRun()) {
                RemoveComAssinatura(sessao, nomePedidos);
                if (!nomeObservacoes.isEmpty())
                    RemoveComAssinatura(sessao, nomeObservacoes);
            }
            // Rethrown so the caller sees the database failure. Targets served before this one
            // keep their files and records.
            throw;
        }
        // Counted only after the commit. The renewal count is copied each time, so it reflects the
        // session up to the last served target.
        ++r.servidos;
        r.renovacoes = sessao.renewals();
    }
    if (progresso)
        progresso(100);
    // The session is quit only on this success path.
    sessao.quit();
    r.situacao = S::Enviado;
    r.mensagem = QStringLiteral("Pedido enviado com Sucesso!");
    return r;
}
