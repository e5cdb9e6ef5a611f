/*
 * Dialog that picks an associate and a sent offer and creates a hand-made confirmation for that
 * pair. On first show it opens the associate picker, which opens the offer picker while the offer
 * field is empty; both fields are disabled and filled only by the pickers. OK goes through done,
 * which calls cria. cria checks the pair against the database, asks a final yes or no, then
 * creates the rows, and any refusal keeps the dialog open with focus on the chooser to redo.
 */
#include "confirmation/UFormPedidosConfCentNovo.h"

#include "confirmation/ConfCentBanco.h"
#include "confirmation/EscolhasConfirmacao.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/UFormEscolhe.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral(">>> Criar Confirmação de Pedidos...");
}

TFormPedidosConfCentNovo::TFormPedidosConfCentNovo(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentNovo"));
    setWindowTitle(kTitulo);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *grade = new QGridLayout;
    EditAssociado = new QLineEdit(this);
    EditAssociado->setObjectName(QStringLiteral("EditAssociado"));
    EditAssociado->setEnabled(false);
    ButCapAssociado = aparencia::botaoEscolha(this, QStringLiteral("ButCapAssociado"));
    LabelAssociado = new QLabel(this);
    LabelAssociado->setObjectName(QStringLiteral("LabelAssociado"));
    LabelAssociado->setFont(aparencia::fonteFixaNegrito());
    // Minimum width is half the advance of forty 'M' characters in the bold fixed font, room for
    // about twenty wide characters of the name.
    LabelAssociado->setMinimumWidth(QFontMetrics(LabelAssociado->font()).horizontalAdvance(QString(40, u'M')) / 2);
    EditPedido = new QLineEdit(this);
    EditPedido->setObjectName(QStringLiteral("EditPedido"));
    EditPedido->setEnabled(false);
    ButCapPedido = aparencia::botaoEscolha(this, QStringLiteral("ButCapPedido"));
    grade->addWidget(new QLabel(QStringLiteral("Associado:"), this), 0, 0);
    grade->addWidget(EditAssociado, 0, 1);
    grade->addWidget(ButCapAssociado, 0, 2);
    grade->addWidget(LabelAssociado, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Pedido:"), this), 2, 0);
    grade->addWidget(EditPedido, 2, 1);
    grade->addWidget(ButCapPedido, 2, 2);
    grade->setColumnStretch(3, 1);
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addLayout(botoes);
    connect(ButCapAssociado, &QToolButton::clicked, this, &TFormPedidosConfCentNovo::ButCapAssociadoClick);
    connect(ButCapPedido, &QToolButton::clicked, this, &TFormPedidosConfCentNovo::ButCapPedidoClick);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    aparencia::tamanhoInicial(this, QSize(352, 144));
}

void TFormPedidosConfCentNovo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // ativado_ makes the focus and the automatic picker happen on the first show only, not each
    // time the dialog is shown again.
    if (ativado_)
        return;
    ativado_ = true;
    ButCapAssociado->setFocus();
    // After the dialog is on screen, so that the picker comes up over it.
    QTimer::singleShot(0, this, &TFormPedidosConfCentNovo::ButCapAssociadoClick);
}

void TFormPedidosConfCentNovo::ButCapAssociadoClick()
{
    const QString codigo = Escolhe(dmp_, this, EscolhaAssociadoAtivo(dmp_));
    // An empty code from the picker leaves the associate field and its name as they were.
    if (!codigo.isEmpty()) {
        EditAssociado->setText(codigo);
        ExecutaProtegido(this, [&] {
            const std::optional<AssociadoConf> a = LeAssociadoConf(dmp_, codigo.toInt());
            // An associate that is not found clears the label instead of leaving an earlier name.
            LabelAssociado->setText(a ? a->nome : QString());
        });
    }
    // The offer picker opens by itself only while no offer is filled, so changing the associate
    // keeps an offer already chosen; cria checks the pair later.
    if (EditPedido->text().trimmed().isEmpty())
        ButCapPedidoClick();
}

void TFormPedidosConfCentNovo::ButCapPedidoClick()
{
    // Once the associate is known, only what was sent to it.
    const int codass = EditAssociado->text().trimmed().toInt();
    // toInt on an empty or non-numeric field gives 0, which selects the picker over every sent
    // offer instead of those sent to one associate.
    const QString numero = Escolhe(dmp_, this, codass > 0 ? EscolhaPedidoEnviadoAo(dmp_, codass) : EscolhaPedidoEnviado(dmp_));
    if (!numero.isEmpty())
        EditPedido->setText(numero);
}

void TFormPedidosConfCentNovo::done(int resultado)
{
    // A rejected close passes straight through; an accepted one closes only when cria returns
    // true.
    if (resultado == QDialog::Accepted && !cria())
        return;
    QDialog::done(resultado);
}

bool TFormPedidosConfCentNovo::cria()
{
    // The associate must pass ValidaValor with "N" and also be above zero, so a code of 0 is
    // refused even if ValidaValor accepts it.
    if (!ValidaValor(EditAssociado->text(), QStringLiteral("N")) || EditAssociado->text().trimmed().toInt() <= 0) {
        MensagemInformacao(this, QStringLiteral("Escolha um Associado Válido!"));
        ButCapAssociado->setFocus();
        return false;
    }
    if (!ValidaValor(EditPedido->text(), QStringLiteral("N"))) {
        MensagemInformacao(this, QStringLiteral("Escolha um Pedido Válido!"));
        ButCapPedido->setFocus();
        return false;
    }
    const int codass = EditAssociado->text().trimmed().toInt();
    const int nroPed = EditPedido->text().trimmed().toInt();
    int existentes = 0;
    bool enviado = false;
    // Both lookups run in one ExecutaProtegido call; when it reports failure cria stops and the
    // dialog stays open.
    if (!ExecutaProtegido(this, [&] {
            enviado = PedidoEnviadoAoAssociado(dmp_, nroPed, codass);
            existentes = LinhasConfirmacao(dmp_, nroPed, codass);
        }))
        return false;
    // The associate may have been changed after the offer was chosen.
    if (!enviado) {
        MensagemInformacao(this, QStringLiteral("O Pedido %1 não foi enviado ao Associado %2!").arg(nroPed).arg(codass));
        ButCapPedido->setFocus();
        return false;
    }
    // Any existing confirmation row for the pair blocks creating a second one.
    if (existentes > 0) {
        MensagemInformacao(this, QStringLiteral("Este Associado já Confirmou este Pedido!"));
        ButCapPedido->setFocus();
        return false;
    }
    if (!PerguntaSimNao(this, QStringLiteral("Deseja Realmente criar confirmação do Pedido %1, para o Associado %2?")
                                  .arg(EditPedido->text(), EditAssociado->text())))
        return false;
    // The title shows "Aguarde..." during the creation and is put back before the outcome is
    // handled, failure included.
    setWindowTitle(QStringLiteral("Aguarde..."));
    std::optional<int> criadas;
    // Date and time come from one currentDateTime reading, so they cannot straddle midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    const bool ok = ExecutaProtegido(this, [&] { criadas = CriaConfirmacaoManual(dmp_, nroPed, codass, agora.date(), agora.time()); });
    setWindowTitle(kTitulo);
    if (!ok)
        return false;
    if (!criadas) {
        // Another station made or received it meanwhile.
        MensagemInformacao(this, QStringLiteral("Este Associado já Confirmou este Pedido!"));
        ButCapPedido->setFocus();
        return false;
    }
    return true;
}
