/*
 * Dialog that adds products one at a time to the confirmation of the session's PedidoAtual and
 * AssociadoAtual. On first show it reads that confirmation's supplier into codFor_, which narrows
 * the product picker, and clears the form. Choosing a product fills its barcode, description, cost
 * and sale price; the insert combo turns the two date fields on or off. Accepting runs GravaItem,
 * which checks the fields in screen order, inserts the row, counts it in gravados_ and clears the
 * form for the next product. Only a result other than accept closes the dialog.
 */
#include "confirmation/UFormPedidosConfCentNovoItem.h"

#include "confirmation/ConfCentBanco.h"
#include "distribution/ValoresPedido.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormProdutos.h"
#include "platform/DateText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by pai with its object name set, so Qt deletes it with the dialog.
QLineEdit *edit(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// Reads a field as a number in the current locale: nullopt when ValidaValor with "F" refuses the
// text or QLocale cannot parse the trimmed text; in a comma-decimal locale "12,50" gives 12.5.
std::optional<double> numero(const QLineEdit *e)
{
    if (!ValidaValor(e->text(), QStringLiteral("F")))
        return std::nullopt;
    bool ok = false;
    const double v = QLocale().toDouble(e->text().trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}   // namespace

TFormPedidosConfCentNovoItem::TFormPedidosConfCentNovoItem(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentNovoItem"));
    setWindowTitle(QStringLiteral(">>> Criar Ítens de Confirmação de Pedidos..."));
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *grade = new QGridLayout;
    EditProduto = edit(this, QStringLiteral("EditProduto"));
    EditProduto->setEnabled(false);
    ButCapProduto = aparencia::botaoEscolha(this, QStringLiteral("ButCapProduto"));
    LabelProduto = new QLabel(this);
    LabelProduto->setObjectName(QStringLiteral("LabelProduto"));
    LabelProduto->setFont(aparencia::fonteFixaNegrito());
    EditCusto = edit(this, QStringLiteral("EditCusto"));
    EditSugVenda = edit(this, QStringLiteral("EditSugVenda"));
    EditQuantidade = edit(this, QStringLiteral("EditQuantidade"));
    EditTroca = edit(this, QStringLiteral("EditTroca"));
    ComboEncarte = new QComboBox(this);
    ComboEncarte->setObjectName(QStringLiteral("ComboEncarte"));
    // The column's own values, carried as the items' data.
    for (const QString &v : {QStringLiteral("S"), QStringLiteral("N")})
        ComboEncarte->addItem(v, v);
    EditDtInicial = edit(this, QStringLiteral("EditDtInicial"));
    EditDtFinal = edit(this, QStringLiteral("EditDtFinal"));
    auto *produto = new QHBoxLayout;
    produto->addWidget(EditProduto);
    produto->addWidget(ButCapProduto);
    produto->addWidget(LabelProduto, 1);
    grade->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 0);
    grade->addLayout(produto, 0, 1, 1, 5);
    grade->addWidget(new QLabel(QStringLiteral("Custo"), this), 1, 0);
    grade->addWidget(EditCusto, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Sug. Venda"), this), 1, 2);
    grade->addWidget(EditSugVenda, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Encarte"), this), 1, 4);
    grade->addWidget(ComboEncarte, 1, 5);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 2, 0);
    grade->addWidget(EditQuantidade, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Troca"), this), 2, 2);
    grade->addWidget(EditTroca, 2, 3);
    grade->addWidget(new QLabel(QStringLiteral("Dt. Inicial"), this), 3, 0);
    grade->addWidget(EditDtInicial, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Dt. Final"), this), 3, 2);
    grade->addWidget(EditDtFinal, 3, 3);
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(new QLabel(QStringLiteral("(Enter = Gravar e Inserir Novamente)"), this));
    botoes->addWidget(new QLabel(QStringLiteral("(Esc = Cancelar)"), this));
    botoes->addStretch();
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addLayout(botoes);
    connect(ButCapProduto, &QToolButton::clicked, this, &TFormPedidosConfCentNovoItem::ButCapProdutoClick);
    connect(ComboEncarte, &QComboBox::currentIndexChanged, this, &TFormPedidosConfCentNovoItem::ComboEncarteChange);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    aparencia::tamanhoInicial(this, QSize(656, 152));
}

void TFormPedidosConfCentNovoItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (ativado_)
        return;
    ativado_ = true;
    // The supplier is read once per dialog from the session's current offer and associate; if the
    // lambda does not complete, codFor_ stays 0.
    ExecutaProtegido(this, [this] { codFor_ = FornecedorConfirmacao(dmp_, dmp_.Sessao.PedidoAtual, dmp_.Sessao.AssociadoAtual); });
    PreparaNovoItem();
}

void TFormPedidosConfCentNovoItem::PreparaNovoItem()
{
    EditProduto->clear();
    LabelProduto->clear();
    barras_.clear();
    descricao_.clear();
    // Prices reset to the locale's zero with two decimals, the same format a chosen product's
    // prices get; quantities reset to a plain "0".
    const QString zero = QLocale().toString(0.0, 'f', 2);
    for (QLineEdit *e : {EditCusto, EditSugVenda})
        e->setText(zero);
    for (QLineEdit *e : {EditQuantidade, EditTroca})
        e->setText(QStringLiteral("0"));
    // ComboEncarteChange is called directly because setCurrentIndex emits no change signal when
    // "N" was already selected, and the dates must still be cleared and disabled.
    ComboEncarte->setCurrentIndex(ComboEncarte->findData(QStringLiteral("N")));
    ComboEncarteChange();
    ButCapProduto->setFocus();
}

void TFormPedidosConfCentNovoItem::ButCapProdutoClick()
{
    // Only the products of the offer's supplier.
    dmp_.Sessao.FiltroFornecedor = codFor_;
    const QString codigo = Escolhe(dmp_, this, EscolhaProduto(dmp_));
    dmp_.Sessao.FiltroFornecedor = 0;
    if (codigo.isEmpty())
        return;
    ExecutaProtegido(this, [&] {
        const std::optional<ProdutoItem> p = LeProdutoItem(dmp_, codigo.toInt());
        // With no product found the fields keep their earlier values, and focus still moves to the
        // insert combo.
        if (!p)
            return;
        EditProduto->setText(codigo);
        barras_ = p->barras;
        descricao_ = p->descricao;
        // The label shows the barcode and the description separated by one space.
        LabelProduto->setText(barras_ + u' ' + descricao_);
        EditCusto->setText(QLocale().toString(p->custo, 'f', 2));
        EditSugVenda->setText(QLocale().toString(p->venda, 'f', 2));
    });
    ComboEncarte->setFocus();
}

void TFormPedidosConfCentNovoItem::ComboEncarteChange()
{
    // Only "S" in the item data enables the dates; leaving "S" clears them, so stale dates cannot
    // stay behind an "N" item.
    const bool encarte = ComboEncarte->currentData().toString() == u"S";
    EditDtInicial->setEnabled(encarte);
    EditDtFinal->setEnabled(encarte);
    if (!encarte) {
        EditDtInicial->clear();
        EditDtFinal->clear();
    } else {
        EditDtInicial->setFocus();
    }
}

void TFormPedidosConfCentNovoItem::done(int resultado)
{
    // Cancel and Esc close normally; an accept never closes the dialog, whether the save works or
    // not.
    if (resultado != QDialog::Accepted) {
        QDialog::done(resultado);
        return;
    }
    if (GravaItem())
        PreparaNovoItem();
}

bool TFormPedidosConfCentNovoItem::GravaItem()
{
    // falha shows the message, moves focus to the field to correct and returns false, so each
    // check below is a single return.
    const auto falha = [this](const QString &mensagem, QWidget *foco) {
        MensagemInformacao(this, mensagem);
        foco->setFocus();
        return false;
    };
    if (!ValidaValor(EditProduto->text(), QStringLiteral("N")))
        return falha(QStringLiteral("Escolha um Produto!"), ButCapProduto);
    ItemManual item;
    item.nroPed = dmp_.Sessao.PedidoAtual;
    item.codass = dmp_.Sessao.AssociadoAtual;
    item.codPro = EditProduto->text().trimmed().toInt();
    bool repetido = false;
    // The duplicate check runs before any number is read, so a repeated product is refused first.
    if (!ExecutaProtegido(this, [&] { repetido = ItemNaConfirmacao(dmp_, item.nroPed, item.codass, item.codPro); }))
        return false;
    if (repetido)
        return falha(QStringLiteral("Produto já cadastrado para este Pedido!"), ButCapProduto);
    const std::optional<double> custo = numero(EditCusto);
    if (!custo)
        return falha(QStringLiteral("Preencha o campo Custo com um valor Válido!"), EditCusto);
    // ConferePreco and ConfereQuantidade signal acceptance with an empty string; any other text is
    // shown as the failure.
    if (const QString m = ConferePreco(QStringLiteral("Custo"), *custo); !m.isEmpty())
        return falha(m, EditCusto);
    const std::optional<double> venda = numero(EditSugVenda);
    if (!venda)
        return falha(QStringLiteral("Preencha o campo Sug. Venda com um valor Válido!"), EditSugVenda);
    if (const QString m = ConferePreco(QStringLiteral("Sug. Venda"), *venda); !m.isEmpty())
        return falha(m, EditSugVenda);
    // produto names the item in the quantity messages, using descricao_ from the last product
    // chosen.
    const QString produto = IdentificaProduto(item.codPro, descricao_);
    const std::optional<double> quantidade = numero(EditQuantidade);
    if (!quantidade)
        return falha(QStringLiteral("Preencha o campo Quantidade com um número Válido!"), EditQuantidade);
    if (const QString m = ConfereQuantidade(QStringLiteral("Quantidade"), *quantidade, produto); !m.isEmpty())
        return falha(m, EditQuantidade);
    const std::optional<double> troca = numero(EditTroca);
    if (!troca)
        return falha(QStringLiteral("Preencha o campo Troca com um número Válido!"), EditTroca);
    if (const QString m = ConfereQuantidade(QStringLiteral("Troca"), *troca, produto); !m.isEmpty())
        return falha(m, EditTroca);
    const QString encarte = ComboEncarte->currentData().toString();
    // With no combo entry selected, currentData is empty and fails this check.
    if (encarte != u"S" && encarte != u"N")
        return falha(QStringLiteral("Escolha S ou N para Encarte!"), ComboEncarte);
    if (encarte == u"S" &&
        (!ValidaValor(EditDtInicial->text(), QStringLiteral("D")) || !ValidaValor(EditDtFinal->text(), QStringLiteral("D"))))
        return falha(QStringLiteral("Preencha os campos Dt. Inicial e Final com datas Válidas!"), EditDtInicial);
    // Dates are cross-checked only after both passed ValidaValor with "D"; a refusal here puts
    // focus on the final date.
    if (const QString m = encarte == u"S" ? ConfereDatasEncarte(EditDtInicial->text(), EditDtFinal->text()) : QString(); !m.isEmpty())
        return falha(m, EditDtFinal);
    item.barras = barras_;
    item.descricao = descricao_;
    item.custo = *custo;
    item.venda = *venda;
    item.quantidade = *quantidade;
    item.troca = *troca;
    item.encarte = encarte;
    // For "N" the date fields of the item are not set here.
    if (encarte == u"S") {
        item.dtInicial = platform::parseDate(EditDtInicial->text().trimmed());
        item.dtFinal = platform::parseDate(EditDtFinal->text().trimmed());
    }
    std::optional<bool> enviado;
    if (!ExecutaProtegido(this, [&] { enviado = InsereItemConfirmacao(dmp_, item); }))
        return false;
    // No value means the product was found already in the confirmation at insert time, which also
    // catches an insert made elsewhere after the earlier check.
    if (!enviado)
        return falha(QStringLiteral("Produto já cadastrado para este Pedido!"), ButCapProduto);
    // gravados_ counts each inserted item and is read through gravados().
    ++gravados_;
    // A true value from the insert leads to the notice that the confirmation had been e-mailed and
    // is now marked as not sent.
    if (*enviado)
        MensagemInformacao(this, QStringLiteral("Esta Confirmação já havia sido enviada por e-mail ao fornecedor.\r"
                                                "Ela foi marcada como não enviada, para que o fornecedor seja avisado de novo."));
    return true;
}
