/*
 * Lists the recorded deadline reminders, for one offer or for all open offers when no offer number
 * is given, and lets the user send the due reminders now. Carrega splits the records: those to
 * telephone go to the lower grid, and every other situation goes to the upper e-mail grid with a
 * readable status from TextoSituacaoLembrete. ButEnviarClick runs a LembretesPrazo pass with a
 * server-time reader and blocks the button during the pass. It then shows the summary and details
 * and reloads both grids. AbreLembretes opens the dialog modally.
 */
#include "confirmation/UFormPedidosConfCentLembretes.h"

#include "confirmation/DialogoTroca.h"
#include "confirmation/LembretesPrazo.h"
#include "foundation/Aparencia.h"
#include "foundation/ExecutaProtegido.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/AguardaFuturo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kLegenda = QStringLiteral(">>> Lembretes de Prazo");

// Offer numbers are padded with zeros to seven digits: 42 becomes "0000042".
QString pedido(int nro) { return QStringLiteral("%1").arg(nro, 7, 10, QLatin1Char('0')); }
// Pads the associate code to four digits and adds the trimmed short name: code 7 with "ABC " gives
// "0007 ABC".
QString associado(const LembreteRegistrado &l)
{
    return QStringLiteral("%1 %2").arg(l.chave.codass, 4, 10, QLatin1Char('0')).arg(l.abrev.trimmed());
}
// A time with no valid value shows as an empty cell.
QString momento(const QDateTime &m) { return m.isValid() ? m.toString(QStringLiteral("dd/MM/yy HH:mm")) : QString(); }

QTableWidget *grade(QWidget *pai, const QString &nome, const QStringList &colunas)
{
    auto *g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(static_cast<int>(colunas.size()));
    g->setHorizontalHeaderLabels(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Appends one row at the end; each value goes to the column with the same index.
void linha(QTableWidget *g, const QStringList &valores)
{
    const int n = g->rowCount();
    g->insertRow(n);
    for (int c = 0; c < valores.size(); ++c)
        g->setItem(n, c, new QTableWidgetItem(valores[c]));
}

}   // namespace

// Tests Enviado, then Enviando, then Falhou; any other situation falls through to the telephone
// text. simplified() folds line breaks and runs of spaces in the reason so it fits on one line.
QString TextoSituacaoLembrete(const LembreteRegistrado &l)
{
    namespace SL = situacao_lembrete;
    if (l.situacao == SL::Enviado)
        return QStringLiteral("Enviado");
    if (l.situacao == SL::Enviando)
        return QStringLiteral("Envio interrompido (pode ter chegado; não é repetido)");
    if (l.situacao == SL::Falhou)
        return QStringLiteral("Não enviado, nova tentativa no próximo envio: ") + l.motivo.simplified();
    return QStringLiteral("Telefonar: ") + l.motivo.simplified();
}

TFormPedidosConfCentLembretes::TFormPedidosConfCentLembretes(TDMP &dmp, std::optional<int> nroPed, QWidget *parent)
    : QDialog(parent), dmp_(dmp), nroPed_(nroPed)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentLembretes"));
    setWindowTitle(kLegenda);
    aparencia::pintaFundo(this, aparencia::corJanela());
    LabelTitulo = new QLabel(this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    LabelTitulo->setFont(aparencia::fonteFixaNegrito());
    // With an offer number the title names that offer; without one it covers the open offers.
    LabelTitulo->setText(nroPed_ ? QStringLiteral("Lembretes do Pedido %1").arg(pedido(*nroPed_))
                                 : QStringLiteral("Lembretes dos Pedidos em aberto"));
    DBGrid1 = grade(this, QStringLiteral("DBGrid1"),
                    {QStringLiteral("Pedido"), QStringLiteral("Fornecedor"), QStringLiteral("Associado"), QStringLiteral("Antecedência"),
                     QStringLiteral("Enviado em"), QStringLiteral("Prazo"), QStringLiteral("E-mail"), QStringLiteral("Situação")});
    DBGrid2 = grade(this, QStringLiteral("DBGrid2"),
                    {QStringLiteral("Pedido"), QStringLiteral("Associado"), QStringLiteral("Nome"), QStringLiteral("Telefones"),
                     QStringLiteral("Prazo"), QStringLiteral("Motivo")});
    LabelResultado = new QLabel(this);
    LabelResultado->setObjectName(QStringLiteral("LabelResultado"));
    LabelResultado->setWordWrap(true);
    ButEnviar = new QPushButton(QStringLiteral("&Enviar Lembretes"), this);
    ButEnviar->setObjectName(QStringLiteral("ButEnviar"));
    ButEnviar->setToolTip(QStringLiteral("Envia agora os lembretes devidos a quem ainda não respondeu"));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Lembretes por e-mail:"), this));
    layout->addWidget(DBGrid1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Associados sem e-mail (telefonar):"), this));
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(LabelResultado);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButEnviar);
    botoes->addWidget(ButFechar);
    layout->addLayout(botoes);
    connect(ButEnviar, &QPushButton::clicked, this, &TFormPedidosConfCentLembretes::ButEnviarClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);

    // The grids are loaded in the constructor, so they are already filled when exec shows the
    // dialog.
    Carrega();
    aparencia::tamanhoInicial(this, QSize(760, 420));
}

void TFormPedidosConfCentLembretes::Carrega()
{
    QList<LembreteRegistrado> lista;
    // Without an offer: those whose deadline has not passed on this
    // workstation's clock, which only chooses what is shown.
    if (!ExecutaProtegido(this, [&] { lista = LembretesRegistrados(dmp_.ZeosConnection, nroPed_, QDateTime::currentDateTime()); }))
        return;
    // Reached only when the read succeeded; a failed read returns earlier and leaves the grids as
    // they were. Clearing the rows here stops a reload after sending from doubling them.
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    for (const LembreteRegistrado &l : lista) {
        // Telefonar rows go to DBGrid2 with name and phones. Every other situation goes to
        // DBGrid1, with the advance notice shown in hours, so 24 becomes "24 h".
        if (l.situacao == situacao_lembrete::Telefonar)
            linha(DBGrid2,
                  {pedido(l.chave.nroPed), associado(l), l.nome.trimmed(), l.telefones.trimmed(), momento(l.prazo), l.motivo.simplified()});
        else
            linha(DBGrid1, {pedido(l.chave.nroPed), l.fornecedor.trimmed(), associado(l), QStringLiteral("%1 h").arg(l.chave.antecedencia),
                            momento(l.momento), momento(l.prazo), l.email, TextoSituacaoLembrete(l)});
    }
    DBGrid1->resizeColumnsToContents();
    DBGrid2->resizeColumnsToContents();
}

void TFormPedidosConfCentLembretes::ButEnviarClick()
{
    LembretesPrazo corrida(dmp_);
    // A leHora set on the dialog is used as it is. Otherwise the server time is read
    // asynchronously and awaited through AguardaFuturo, and a wait that does not complete gives
    // nullopt.
    corrida.leHora = leHora ? leHora : [this](const QString &url) -> std::optional<RespostaHora> {
        const QFuture<RespostaHora> leitura = LeHoraServidorAssincrono(url);
        if (!AguardaFuturo(this, leitura))
            return std::nullopt;
        return leitura.result();
    };
    // Disabled before the pass so a second click cannot start another one. The closure passed last
    // to ExecutaCorridaTroca restores the title and enables the button again.
    ButEnviar->setEnabled(false);
    const std::optional<ResultadoLembretes> r = ExecutaCorridaTroca(
        this, QStringLiteral(">>> Aguarde Enviando..."), [&] { return corrida.executa(); },
        [this] {
            setWindowTitle(kLegenda);
            ButEnviar->setEnabled(true);
        });
    // Without a result the previous result text stays. With one, the first line is the summary and
    // the details follow on separate lines.
    if (r) {
        QStringList linhas{QStringLiteral("Lembretes: ") + ResumoLembretes(*r)};
        linhas << DetalhesLembretes(*r);
        LabelResultado->setText(linhas.join(u'\n'));
    }
    // Reloads in either case, so situations changed by the pass are shown.
    Carrega();
}

// The dialog lives on the stack, and the call returns only after it is closed.
void AbreLembretes(QWidget *pai, TDMP &dmp, std::optional<int> nroPed)
{
    TFormPedidosConfCentLembretes janela(dmp, nroPed, pai);
    janela.exec();
}
