#include "shell/RecebimentoFundo.h"

#include "confirmation/PedidosConfBanco.h"
#include "foundation/UDMPrincipal.h"
#include "shell/TrocaAutomatica.h"
#include "troca/LogTroca.h"

#include <QHash>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace {

// The offers by number, with the supplier and deadline they arrived with.
QList<PedidoNovo> pedidosNovos(TDMP &dmp, QList<int> numeros)
{
    QList<PedidoNovo> novos;
    if (numeros.isEmpty())
        return novos;
    QHash<int, PrazoAberto> abertos;
    for (const PrazoAberto &p : PrazosAbertos(dmp))
        abertos.insert(p.nroPed, p);
    std::sort(numeros.begin(), numeros.end());
    for (int n : numeros) {
        PedidoNovo p;
        p.numero = n;
        if (const auto a = abertos.constFind(n); a != abertos.cend()) {
            p.fornecedor = a->nome;
            p.prazo = a->prazo;
        }
        novos << p;
    }
    return novos;
}

struct CopiaInstalacao {
    QString pasta;
    InstallSettings settings;
    SessionState sessao;
};

// One round on the round's own thread: its own data module and connection,
// opened from the installation's values as the program's start opens them.
RodadaFundo executaRodada(const CopiaInstalacao &inst, const QString &pastaPrograma, bool buscaAtualizacao)
{
    RodadaFundo rodada;
    try {
        TDMP dmp(LeitorConfiguracao::Principal, inst.pasta);
        dmp.Settings = inst.settings;
        dmp.Sessao = inst.sessao;
        dmp.Conecta();
        RecebimentoPedidos recebimento(dmp, pastaPrograma);
        recebimento.buscaAtualizacao = buscaAtualizacao;
        rodada.resultado = recebimento.executa();
        // An update is fetched alone; the offers behind it need not wait
        // for the next round, nor for the clerk to install it.
        if (rodada.resultado.atualizacao && !rodada.resultado.erro &&
            rodada.resultado.situacao == ResultadoRecebimento::Situacao::Concluido) {
            recebimento.buscaAtualizacao = false;
            ResultadoRecebimento ofertas = recebimento.executa();
            ofertas.atualizacao = true;
            ofertas.recusados = rodada.resultado.recusados + ofertas.recusados;
            rodada.resultado = std::move(ofertas);
        }
        rodada.novos = pedidosNovos(dmp, rodada.resultado.novos);
        rodada.intervaloMinutos = LeIntervaloRecebimento(dmp);
    } catch (const platform::DbError &e) {
        rodada.falhaBanco = QStringLiteral("falha no banco de dados da instalação: ") + e.message();
    } catch (const std::exception &e) {
        rodada.falhaBanco = QString::fromUtf8(e.what());
    }
    return rodada;
}

}   // namespace

QString TextoPedidoNovo(const PedidoNovo &p)
{
    QString texto = QStringLiteral("Novo pedido %1").arg(p.numero);
    if (!p.fornecedor.trimmed().isEmpty())
        texto += QStringLiteral(" — ") + p.fornecedor.trimmed();
    if (p.prazo)
        texto += QStringLiteral(", prazo até ") + p.prazo->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return texto;
}

std::optional<AvisoRodada> AvisoDaRodada(const RodadaFundo &r)
{
    if (!r.falhaBanco.isEmpty())
        return AvisoRodada{QStringLiteral("Recebimento de pedidos: ") + r.falhaBanco, QStringLiteral("banco")};
    const ResultadoRecebimento &res = r.resultado;
    if (!res.erro && res.situacao == ResultadoRecebimento::Situacao::Ocupado)
        return std::nullopt;
    // Told as the command line tells it.
    ResultadoRecebimento semContagem = res;
    semContagem.pedidosNovos = 0;
    const SaidaTroca s = SaidaRecebimentoPedidos(semContagem);
    QStringList linhas;
    QString chave;
    if (s.status != kSaidaConcluida) {
        linhas << s.resumo;
        chave =
            res.erro ? res.erro->mensagem : QStringLiteral("%1:%2").arg(static_cast<int>(res.situacao)).arg(static_cast<int>(res.falha));
    }
    linhas << s.detalhes;
    return AvisoRodada{linhas.join(u'\n'), chave + s.detalhes.join(u'\n')};
}

int LeIntervaloRecebimento(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select INTERVALORECEBE from genpar"));
    q.open();
    const bool vazio = q.isEmpty() || q.value().isNull();
    const int minutos = vazio ? kIntervaloRecebimentoPadrao : static_cast<int>(q.value().asInteger());
    q.close();
    return std::max(minutos, 0);
}

RecebimentoFundo::RecebimentoFundo(TDMP &dmp, const QString &pastaPrograma, QObject *parent)
    : QObject(parent), dmp_(dmp), pastaPrograma_(pastaPrograma), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &RecebimentoFundo::rodaAgora);
}

RecebimentoFundo::~RecebimentoFundo() { para(); }

void RecebimentoFundo::inicia()
{
    parado_ = false;
    calado_ = false;
    minutos_ = LeIntervaloRecebimento(dmp_);
    agenda();
}

void RecebimentoFundo::agenda()
{
    if (parado_ || minutos_ <= 0) {
        timer_->stop();
        return;
    }
    timer_->start(static_cast<int>(std::min<qint64>(qint64(minutos_) * msPorMinuto, std::numeric_limits<int>::max())));
}

void RecebimentoFundo::para()
{
    parado_ = true;
    calado_ = true;
    timer_->stop();
    if (!thread_)
        return;
    // A round cannot be broken off half-way: a file loads and is logged
    // together. Every exchange step has its time limit, so this ends.
    thread_->wait();
    terminou();
}

bool RecebimentoFundo::ativo() const { return timer_->isActive() || thread_; }

bool RecebimentoFundo::emAndamento() const { return thread_ != nullptr; }

bool RecebimentoFundo::rodaAgora()
{
    if (thread_)
        return false;
    calado_ = false;
    CopiaInstalacao inst{dmp_.installDir(), dmp_.Settings, dmp_.Sessao};
    const bool busca = !atualizacao_;
    thread_ =
        QThread::create([this, inst = std::move(inst), pasta = pastaPrograma_, busca] { rodada_ = executaRodada(inst, pasta, busca); });
    thread_->setObjectName(QStringLiteral("RecebimentoFundo"));
    connect(thread_, &QThread::finished, this, &RecebimentoFundo::terminou);
    thread_->start();
    return true;
}

void RecebimentoFundo::terminou()
{
    // A stale call: para() has already taken the round's result.
    if (!thread_ || !thread_->isFinished())
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const RodadaFundo rodada = std::exchange(rodada_, RodadaFundo{});
    // While stopping only what the way out needs is kept: the clerk is
    // leaving, nothing more is shown.
    const bool avisa = !calado_;
    if (rodada.resultado.atualizacao && !atualizacao_) {
        atualizacao_ = true;
        qCInfo(lcTroca) << "recebimento automático: atualização do programa baixada";
        if (avisa)
            emit atualizacaoDisponivel();
    }
    if (const std::optional<AvisoRodada> aviso = AvisoDaRodada(rodada); aviso && aviso->chave != chaveAviso_) {
        chaveAviso_ = aviso->chave;
        aviso_ = aviso->texto;
        if (!aviso_.isEmpty())
            qCWarning(lcTroca) << "recebimento automático:" << aviso_;
        if (avisa)
            emit avisoMudou(aviso_);
    }
    if (!rodada.novos.isEmpty() && avisa)
        emit pedidosRecebidos(rodada.novos);
    if (avisa)
        emit rodadaTerminada(rodada);
    // A change in the parameters counts from the next round; an interval
    // that could not be read stays as it was.
    minutos_ = rodada.intervaloMinutos.value_or(minutos_);
    agenda();
}
