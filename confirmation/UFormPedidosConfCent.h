#pragma once

#include "confirmation/DigitacaoQuantidades.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class PainelPesquisa;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDMP;
class TFormPedidosConfCent;
class TFormPedidosConfQuant;

// What the console starts but does not build itself: given by its caller,
// each one empty until its window exists.
struct GanchosPedidosConfCent {
    // The supplier listing of PedidoAtual (DataPedidoAtual set).
    std::function<void(TFormPedidosConfCent &)> listagem;
    // Shows a finished report file (the report viewer); unset, its path is told in a box.
    std::function<void(TFormPedidosConfCent &, const QString &arquivo)> mostraRelatorio;
    // The offers closed after their deadline, to review and mail; unset, its button is hidden.
    std::function<void(TFormPedidosConfCent &)> encerrados;
};

// TFormPedidosConfCent: the central's confirmation console. One header row
// per offer and associate above, the products of the chosen one below;
// receiving, correcting, making confirmations by hand, deleting, the e-mail
// history, and who has not answered an offer yet.
class TFormPedidosConfCent : public QDialog {
    Q_OBJECT
public:
    TFormPedidosConfCent(TDMP &dmp, GanchosPedidosConfCent ganchos, QWidget *parent = nullptr);
    ~TFormPedidosConfCent() override;

    TDMP &dmp() { return dmp_; }
    // The selected confirmation; 0 and 0 without one.
    int pedidoAtual() const;
    int associadoAtual() const;
    // A confirmation is selected, not an offer nobody has answered yet.
    bool temConfirmacao() const;

    // The workstation's date, which the periods count back from.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    // The quantity dialog while it is open, and the quantity being typed
    // on the grid's row; null otherwise.
    TFormPedidosConfQuant *dialogoQuantidade() const;
    QLineEdit *edicaoNaGrade() const;

    QComboBox *ComboBoxPeriodo = nullptr;
    QComboBox *ComboBoxAssociado = nullptr;
    PainelPesquisa *PanelCab = nullptr;
    PainelPesquisa *PanelIte = nullptr;
    QToolButton *ButReceber = nullptr;
    QToolButton *ButManutencao = nullptr;
    QToolButton *ButCadastroFTP = nullptr;
    QToolButton *ButNovo = nullptr;
    QToolButton *ButApagar = nullptr;
    QToolButton *ButAtualizar = nullptr;
    QToolButton *ButListagem = nullptr;
    QToolButton *ButVerEmails = nullptr;
    QToolButton *ButPendentes = nullptr;
    QToolButton *ButEncerrados = nullptr;
    QToolButton *ButLembretes = nullptr;
    QToolButton *ButNovo2 = nullptr;
    QToolButton *ButApagar2 = nullptr;
    QLabel *LabelSemResposta = nullptr;

public slots:
    void CarregaPedidos();
    void CarregaProdutos();
    void ButReceberClick();
    void ButManutencaoClick();
    void ButNovoClick();
    void ButApagarClick();
    void ButAtualizarClick();
    void ButListagemClick();
    void ButNovo2Click();
    void ButApagar2Click();
    void ButVerEmailsClick();
    void DBGrid2DblClick();
    void LabelSemRespostaClick();

protected:
    void showEvent(QShowEvent *event) override;
    // FormClose: the exchange-area maintenance question, every time.
    void reject() override;

private:
    void FormActivate();
    void criaTopo();
    void criaCabecalho(QWidget *pai);
    void criaItens(QWidget *pai);
    void contaSemResposta();
    void avisaEmail(bool enviado);
    // The product row under the grid's cursor; any confirmation may be corrected.
    std::optional<ItemDigitado> itemAtual() const;
    bool corrige(const ItemDigitado &item, double quantidade, double troca);

    TDMP &dmp_;
    GanchosPedidosConfCent ganchos_;
    bool iniciado_ = false;
    bool carregando_ = false;
    std::unique_ptr<DigitacaoQuantidades> digitacao_;
};

// The offer list's "Confirmação de Pedido".
void MostraPedidosConfCent(TDMP &dmp, QWidget *parent, const GanchosPedidosConfCent &ganchos);
