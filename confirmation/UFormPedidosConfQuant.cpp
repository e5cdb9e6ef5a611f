/*
 * Lets the user edit the quantity and the exchange of one product, handed in and back through
 * Sessao.QuantidadeItem and Sessao.TrocaItem. Each show refills both boxes from the session and
 * remembers the texts as shown. On OK, done checks the quantity first and then the exchange
 * through ConfereDigitado. The first bad box is refused with a message and the focus, and the
 * dialog stays open. Only a box whose text was changed writes its value back, so an untouched
 * value keeps its full precision.
 */
#include "confirmation/UFormPedidosConfQuant.h"

#include "confirmation/PedidosConfBanco.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

QLabel *rotulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Formats in the default locale without group separators, with up to 15 significant digits, so
// 1234.5 never shows as "1.234,5" or "1,234.5" and can be typed back unchanged.
QString textoNumero(double v)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(v, 'g', 15);
}

}   // namespace

TFormPedidosConfQuant::TFormPedidosConfQuant(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfQuant"));
    setWindowTitle(QStringLiteral(">>>Confirme a Quantidade e Troca..."));
    aparencia::pintaFundo(this, aparencia::corJanela());
    EditQuantidade = new QLineEdit(this);
    EditQuantidade->setObjectName(QStringLiteral("EditQuantidade"));
    EditTroca = new QLineEdit(this);
    EditTroca->setObjectName(QStringLiteral("EditTroca"));
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));

    auto *grade = new QGridLayout(this);
    grade->addWidget(rotulo(QStringLiteral("Digite a Quantidade:"), this), 0, 0);
    grade->addWidget(EditQuantidade, 0, 1);
    grade->addWidget(ButOK, 0, 2);
    grade->addWidget(rotulo(QStringLiteral("Digite a Troca:"), this), 1, 0);
    grade->addWidget(EditTroca, 1, 1);
    grade->addWidget(ButCancelar, 1, 2);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(336, 80);
}

void TFormPedidosConfQuant::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    aparencia::centraliza(this);
    // The boxes are refilled on every show, so a reused dialog shows the session's current values
    // and not the last ones typed.
    textoQuantidade_ = textoNumero(dmp_.Sessao.QuantidadeItem);
    textoTroca_ = textoNumero(dmp_.Sessao.TrocaItem);
    EditQuantidade->setText(textoQuantidade_);
    EditTroca->setText(textoTroca_);
    // The quantity is selected and focused so typing replaces it at once.
    EditQuantidade->selectAll();
    EditQuantidade->setFocus();
}

// Refuses the box's text with a message and the focus on it.
void TFormPedidosConfQuant::recusa(QLineEdit *edit, const QString &mensagem)
{
    // The aviso hook, when set, replaces the message box, for example so the caller can show the
    // refusal its own way.
    if (aviso)
        aviso(mensagem);
    else
        MensagemAviso(this, mensagem);
    edit->setFocus();
    edit->selectAll();
}

// What one box holds: a number the listing and the exchange file can carry.
std::optional<double> TFormPedidosConfQuant::le(QLineEdit *edit, const QString &campo, const QString &invalido)
{
    // A non-empty recusa means the text was refused, and it holds the message to show. Produto is
    // passed so the message can name the product.
    const Digitado d = ConfereDigitado(edit->text(), campo, invalido, Produto);
    if (!d.recusa.isEmpty()) {
        recusa(edit, d.recusa);
        return std::nullopt;
    }
    return d.valor;
}

void TFormPedidosConfQuant::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        const std::optional<double> quantidade =
            le(EditQuantidade, QStringLiteral("Quantidade"), QStringLiteral("Digite uma Quantidade válida!"));
        // The exchange is checked only after the quantity passes, so only one refusal is shown at
        // a time.
        if (!quantidade)
            return;
        const std::optional<double> troca = le(EditTroca, QStringLiteral("Troca"), QStringLiteral("Digite uma Troca válida!"));
        if (!troca)
            return;
        // A text left as shown gives back the value handed in, not its
        // rounding to the digits shown.
        if (EditQuantidade->text() != textoQuantidade_)
            dmp_.Sessao.QuantidadeItem = *quantidade;
        if (EditTroca->text() != textoTroca_)
            dmp_.Sessao.TrocaItem = *troca;
    }
    // Cancel skips every check and leaves both session values untouched.
    QDialog::done(resultado);
}
