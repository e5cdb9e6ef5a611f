#pragma once

#include "confirmation/DigitacaoQuantidades.h"
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/RelogioPrazo.h"
#include "troca/HoraServidor.h"

#include <QDateTime>
#include <QDialog>
#include <QFutureWatcher>
#include <functional>
#include <memory>
#include <optional>

class PainelPesquisa;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class QToolButton;
class TDMP;
class TFormPedidosConf;
class TFormPedidosConfQuant;

// What the confirmation window starts but does not build itself: given by
// its caller, each one empty until its window exists.
struct GanchosPedidosConf {
    std::function<void(TFormPedidosConf &)> receber;      // TFormPedidosConfReceber
    std::function<void(TFormPedidosConf &)> enviar;       // TFormPedidosConfEnviar for PedidoAtual
    std::function<void(TFormPedidosConf &)> listagem;     // the offer listing of PedidoAtual
    std::function<void(TFormPedidosConf &)> usuarios;     // TFormUsuarios
    std::function<void(TFormPedidosConf &)> manutencao;   // TFormManutencaoMySQL
    // Closing: the exit dialog; false keeps the window open. Without it the
    // window closes.
    std::function<bool(TFormPedidosConf &)> podeSair;
    // After a receive that fetched an update archive: end the session and
    // start the updater.
    std::function<void(TFormPedidosConf &)> atualizacao;
    // Starts reading the time page; the window goes on meanwhile.
    std::function<QFuture<RespostaHora>()> horaServidor;
};

// TFormPedidosConf: the associate's working window. Offers received from the
// central in the upper grid, the chosen offer's products below; quantities
// are entered on the products, and a confirmation is sent per offer.
class TFormPedidosConf : public QDialog {
    Q_OBJECT
public:
    TFormPedidosConf(TDMP &dmp, GanchosPedidosConf ganchos, QWidget *parent = nullptr);
    ~TFormPedidosConf() override;

    TDMP &dmp() { return dmp_; }
    // The selected offer's number, 0 without one.
    int pedidoAtual() const;

    // The workstation's date, which the periods count back from.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };
    // The time page's moment between its reads, for the deadlines.
    RelogioPrazo Relogio;

    // The quantity dialog while it is open, and the quantity being typed
    // on the grid's row; null otherwise.
    TFormPedidosConfQuant *dialogoQuantidade() const;
    QLineEdit *edicaoNaGrade() const;
    // The deadline warnings and expiry notices given so far, in order.
    const QStringList &avisosPrazo() const { return avisos_; }

    QLabel *LabelLetreiro = nullptr;
    QLabel *LabelAssociado = nullptr;
    QLabel *LabelPrazo = nullptr;        // time left for the selected offer
    QLabel *LabelAvisoPrazo = nullptr;   // warnings: never a box, which would take typed keys
    QLabel *LabelPedidosRestantes = nullptr;
    QLabel *LabelOBS = nullptr;
    QWidget *PanelOBS = nullptr;
    QComboBox *ComboBoxPeriodo = nullptr;
    QComboBox *ComboBoxExibicao = nullptr;
    PainelPesquisa *PanelCab = nullptr;
    PainelPesquisa *PanelIte = nullptr;
    QRadioButton *RadioTodos = nullptr;
    QRadioButton *RadioConfirmados = nullptr;
    QRadioButton *RadioNConfirmados = nullptr;
    QToolButton *ButEnviar = nullptr;
    QToolButton *ButReceber = nullptr;
    QToolButton *ButCadastroFTP = nullptr;
    QToolButton *ButAtualizar = nullptr;
    QToolButton *ButListagem = nullptr;
    QToolButton *ButUsuarios = nullptr;
    QToolButton *ButManutencao = nullptr;
    QTimer *TimerLetreiro = nullptr;
    QTimer *TimerObs = nullptr;
    QTimer *TimerPrazo = nullptr;

public slots:
    void CarregaPedidos();
    void CarregaProdutos();
    void ContaPendentes();
    void EncerraVencidos();
    void ButEnviarClick();
    void ButReceberClick();
    void ButAtualizarClick();
    void ButListagemClick();
    void LabelPedidosRestantesClick();
    void LabelOBSClick();
    void DBGrid2DblClick();
    // The time left, the warnings and the expiry by the counted clock.
    void AtualizaPrazo();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FormActivate();
    void criaTopo();
    void criaCabecalho(QWidget *pai);
    void criaItens(QWidget *pai);
    void mostraObservacao();
    void naoDisponivel();
    bool localizaPedido(const QString &numero);
    void abrePedidos();
    void aplicaHora(const QFuture<RespostaHora> &resposta, bool recarrega);
    void encerra(const QDateTime &momento, bool recarrega);
    void recarregaMantendo();
    void anuncia(const QString &texto);

    // The unsent, unexpired row under the grid's cursor; nothing (told when
    // refused) otherwise.
    std::optional<ItemDigitado> entradaAtual(bool avisaRecusa);
    bool vencido(int pedido);
    bool grava(const ItemDigitado &entrada, double quantidade, double troca);

    TDMP &dmp_;
    GanchosPedidosConf ganchos_;
    bool iniciado_ = false;
    bool obsAceso_ = true;                                // the blinking marker's text is showing
    QFutureWatcher<RespostaHora> *vigiaHora_ = nullptr;   // the read whose answer counts

    std::unique_ptr<DigitacaoQuantidades> digitacao_;
    AvisosPrazo marcas_;
    QStringList avisos_;
    QList<PrazoAberto> prazos_;
};

// The main window's step after an associate's login.
void MostraPedidosConf(TDMP &dmp, QWidget *parent, const GanchosPedidosConf &ganchos);
