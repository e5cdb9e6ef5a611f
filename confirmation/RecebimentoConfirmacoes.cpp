#include "RecebimentoConfirmacoes.h"

#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "ConfCentBanco.h"
#include "troca/TravaInstalacao.h"
#include "UDMPrincipal.h"
#include "db/Transaction.h"
#include "net/FtpSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

namespace {

const int kColunas = kColunasPedconf;
const int kColunaNroPed = ColunaTroca::NroPed;
const int kColunaCodFor = ColunaTroca::CodFor;
const int kColunaCodPro = ColunaTroca::CodPro;
const int kColunaCodAss = ColunaTroca::CodAss;
const QString kLegenda = QStringLiteral(">>> Recebendo Dados dos Associados");

std::optional<long long> inteiro(const QByteArray &campo)
{
    bool ok = false;
    const long long v = campo.toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// The local copy goes once the name is dealt with, loaded or not: the file
// stays in the exchange area while it is still needed.
struct CopiaLocal {
    QString caminho;
    ~CopiaLocal()
    {
        if (!caminho.isEmpty())
            QFile::remove(caminho);
    }
};

}   // namespace

QString ConfereArquivoConfirmacao(LeitorLinhasTroca &linhas, bool completo, const NomeConfirmacaoLido &nome)
{
    LinhaTroca l;
    if (!linhas.proxima(l))
        return QStringLiteral("o arquivo está vazio");
    if (!completo)
        return QStringLiteral("o arquivo termina no meio de uma linha (chegou incompleto)");
    if (nome.codass == 0)
        return QStringLiteral("o nome não traz o número de um associado");
    do {
        const auto linha = [&] { return QString::number(linhas.lidas()); };
        if (l.campos.size() != kColunas)
            return QStringLiteral("a linha %1 tem %2 campos em vez de %3").arg(linha()).arg(l.campos.size()).arg(kColunas);
        if (inteiro(l.campos[kColunaNroPed]) != nome.nroPed)
            return QStringLiteral("a linha %1 traz o pedido %2, e o nome do arquivo, o pedido %3")
                .arg(linha(), QString::fromLatin1(l.campos[kColunaNroPed].left(20)))
                .arg(nome.nroPed);
        if (inteiro(l.campos[kColunaCodAss]) != nome.codass)
            return QStringLiteral("a linha %1 traz o associado %2, e o nome do arquivo, o associado %3")
                .arg(linha(), QString::fromLatin1(l.campos[kColunaCodAss].left(20)))
                .arg(nome.codass);
    } while (linhas.proxima(l));
    if (linhas.erro())
        return QStringLiteral("o arquivo recebido não pôde ser lido");
    return {};
}

QString ConfereComPedido(TDMP &dmp, LeitorLinhasTroca &linhas, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select ENVIADO, CODFOR from pedcab Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return QStringLiteral("o pedido %1 não existe na Central").arg(nroPed);
    }
    const bool enviado = q.field(QStringLiteral("ENVIADO")).asString() == u"S";
    const long long fornecedor = q.field(QStringLiteral("CODFOR")).asInteger();
    q.close();
    if (!enviado)
        return QStringLiteral("o pedido %1 não foi enviado aos associados").arg(nroPed);
    q.setSql(QStringLiteral("Select CODPRO from pedite Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    QSet<long long> itens;
    for (; !q.eof(); q.next())
        itens.insert(q.value().asInteger());
    q.close();
    QSet<long long> vistos;
    for (LinhaTroca l; linhas.proxima(l);) {
        const QList<QByteArray> &c = l.campos;
        const auto linha = [&] { return QString::number(linhas.lidas()); };
        if (inteiro(c[kColunaCodFor]) != fornecedor)
            return QStringLiteral("a linha %1 traz o fornecedor %2, e o pedido é do fornecedor %3")
                .arg(linha(), QString::fromLatin1(c[kColunaCodFor].left(20)))
                .arg(fornecedor);
        const std::optional<long long> produto = inteiro(c[kColunaCodPro]);
        if (!produto || !itens.contains(*produto))
            return QStringLiteral("a linha %1 traz o produto %2, que não é do pedido %3")
                .arg(linha(), QString::fromLatin1(c[kColunaCodPro].left(20)))
                .arg(nroPed);
        if (vistos.contains(*produto))
            return QStringLiteral("o produto %1 aparece mais de uma vez").arg(*produto);
        vistos.insert(*produto);
    }
    if (linhas.erro())
        return QStringLiteral("o arquivo recebido não pôde ser lido");
    return {};
}

bool RecebimentoConfirmacoes::remove(platform::FtpSession &sessao, const QString &nome, ResultadoConfCent &r)
{
    if (sessao.remove(nome))
        return true;
    r.situacao = ResultadoConfCent::Situacao::FalhaRemocao;
    r.motivo = nome + QStringLiteral(": ") + sessao.errorText();
    r.falha = sessao.failure();
    return false;
}

bool RecebimentoConfirmacoes::RecebeConfirmacao(platform::FtpSession &sessao, const QString &nome, const QString &pasta,
                                                ResultadoConfCent &r)
{
    const std::optional<NomeConfirmacaoLido> lido = LeNomeConfirmacao(nome);
    if (!lido)
        return true;   // not a name an associate writes: never touched
    const CopiaLocal local{QDir(pasta).filePath(nome)};
    QFile::remove(local.caminho);
    if (!sessao.get(nome, local.caminho, kTamanhoMaximoArquivoTroca)) {
        // Not a file to take (a folder under that name, too large): named,
        // and the run goes on.
        if (sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge) {
            r.recusados << nome + QStringLiteral(": ") + sessao.errorText();
            return true;
        }
        r.situacao = ResultadoConfCent::Situacao::FalhaRecepcao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return false;
    }
    const ExameArquivoTroca exame = ExaminaArquivoTroca(local.caminho);
    if (!exame.lido) {
        r.recusados << nome + QStringLiteral(": o arquivo recebido não pôde ser lido");
        return true;
    }
    const qint64 tamanho = exame.tamanho;
    const QString &hash = exame.hash;
    const int nroPed = lido->nroPed;
    const int codass = lido->codass;

    const bool logado = JaRecebido(dmp_, nome);
    const RegistroConfirmacao registro = LeRegistroConfirmacao(dmp_, nroPed, codass);
    // Loaded before and listed again: its removal failed then, or the
    // associate sent a corrected file under the same name.
    if (logado && (!registro.existe || registro.arquivo != nome || (registro.tamanho == tamanho && registro.hash == hash))) {
        if (!remove(sessao, nome, r))
            return false;
        ++r.removidos;
        return true;
    }
    bool substitui = false;
    if (logado) {
        QString motivo;
        if (registro.origem != u"A")
            motivo = QStringLiteral("a Central refez esta confirmação à mão");
        else if (registro.alterado)
            motivo = QStringLiteral("a Central já alterou esta confirmação");
        else if (ConfirmacaoEnviadaPorEmail(dmp_, nroPed, codass))
            motivo = QStringLiteral("esta confirmação já foi enviada por e-mail ao fornecedor");
        if (!motivo.isEmpty()) {
            r.pendentes << nome + QStringLiteral(": chegou uma versão corrigida, e ") + motivo;
            return true;
        }
        substitui = true;
    }

    // Every check reads the file afresh, a line at a time.
    const auto confere = [&](const auto &verifica) {
        QFile f(local.caminho);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("o arquivo recebido não pôde ser lido");
        LeitorLinhasTroca linhas(f, exame.crlf);
        return verifica(linhas);
    };
    QString recusa = confere([&](LeitorLinhasTroca &l) { return ConfereArquivoConfirmacao(l, exame.completo, *lido); });
    if (recusa.isEmpty())
        recusa = confere([&](LeitorLinhasTroca &l) { return ConfereComPedido(dmp_, l, nroPed); });
    // A file that crossed in ASCII mode loads from a copy with plain line feeds.
    const CopiaLocal carga{exame.crlf ? local.caminho + QStringLiteral(".carga") : QString()};
    if (recusa.isEmpty() && exame.crlf && !CopiaSemCr(local.caminho, carga.caminho))
        recusa = QStringLiteral("não foi possível gravar a cópia de carga %1").arg(carga.caminho);
    if (!recusa.isEmpty()) {
        r.recusados << nome + QStringLiteral(": ") + recusa;
        return true;
    }

    bool manual = false;
    try {
        platform::Transaction unidade(dmp_.ZeosConnection);
        if (!substitui && LinhasConfirmacao(dmp_, nroPed, codass) > 0) {
            // Rows without this file logged: a confirmation made by hand
            // while the file was on its way. The associate's own replaces it.
            if (registro.existe && registro.origem == u"A") {
                r.pendentes << nome + QStringLiteral(": a Central já tem uma confirmação deste associado para este pedido");
                return true;
            }
            manual = true;
        }
        const bool enviado = (substitui || manual) && ConfirmacaoEnviadaPorEmail(dmp_, nroPed, codass);
        if (substitui || manual)
            ApagaLinhasConfirmacao(dmp_, nroPed, codass);
        CarregaArquivoTroca(dmp_.ZeosConnection, exame.crlf ? carga.caminho : local.caminho, QStringLiteral("pedconf"));
        if (!logado)
            RegistraRecebido(dmp_, nome, QDate::currentDate());
        GravaRegistroArquivo(dmp_, nroPed, codass, nome, tamanho, hash);
        unidade.commit();
        const QString aviso = enviado ? QStringLiteral(" (a anterior já fora enviada por e-mail: envie ao fornecedor de novo)") : QString();
        if (substitui)
            r.substituidos << nome + aviso;
        else if (manual)
            r.manuais << nome + aviso;
        else
            ++r.carregados;
    } catch (const ErroTroca &e) {
        r.recusados << nome + QStringLiteral(": ") + e.mensagem();
        return true;
    }
    return remove(sessao, nome, r);
}

ResultadoConfCent RecebimentoConfirmacoes::executa()
{
    using S = ResultadoConfCent::Situacao;
    ResultadoConfCent r;
    TravaInstalacao trava(dmp_, QStringLiteral("recebimento"));
    if (const std::optional<QString> outra = trava.obtem()) {
        r.situacao = S::Ocupado;
        r.motivo = *outra;
        return r;
    }
    const ParametrosTroca p = LeParametrosTroca(dmp_);
    const QString pasta = PastaLocalTroca(dmp_, dmp_.Sessao.Filial);
    platform::FtpSession sessao(p.ftp, p.usuario, p.senha, p.pasta);
    if (!ConectaAreaTroca(dmp_, sessao)) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    const ListagemTroca listagem = ListaTroca(sessao, {kMascaraConfirmacoes});
    if (!listagem.ok) {
        r.situacao = S::FalhaRecepcao;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return r;
    }
    r.ignorados = listagem.ignorados;
    const QStringList &nomes = listagem.nomes;
    r.listados = static_cast<int>(nomes.size());
    if (listados)
        listados(nomes);
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    if (nomes.isEmpty())
        return r;
    avisa(0, QStringLiteral(">>> Aguarde Recebendo...  0%"));
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
        avisa(percentual, QStringLiteral(">>> Aguarde Recebendo...  %1%").arg(percentual));
        // A database restarted between two files has dropped the lock with
        // the connection: take it again before going on.
        if (const std::optional<QString> outra = trava.confirma()) {
            r.situacao = S::Ocupado;
            r.motivo = *outra;
            return r;
        }
        if (!RecebeConfirmacao(sessao, nomes[i], pasta, r))
            return r;
    }
    avisa(100, kLegenda);
    avisa(0, kLegenda);
    sessao.quit();
    return r;
}
