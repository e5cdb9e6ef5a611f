#pragma once

#include "confirmation/PainelBanco.h"
#include "confirmation/RelogioPrazo.h"

#include <QDialog>
#include <QFutureWatcher>
#include <functional>
#include <optional>

class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class TDMP;

// What the board starts but does not build itself: given by its caller.
struct GanchosPainelPedidos {
    // The supplier listing of PedidoAtual (DataPedidoAtual set); unset, the
    // button says it is not available.
    std::function<void(QWidget &painel)> listagem;
    // Shows a finished report file (the phone round of "Sem resposta").
    std::function<void(QWidget &painel, const QString &arquivo)> mostraRelatorio;
    // The reminders of the chosen offer (none chosen: of every offer);
    // unset, the "Lembretes" button stays hidden.
    std::function<void(QWidget &painel, std::optional<int> nroPed)> lembretes;
};

// TFormPainelPedidos: the central's board of open offers. For each, how many
// associates it went to and how many answered (a bar), the time left on the
// time page's clock, what its supplier has been confirmed so far; the totals
// per supplier; the answers of the chosen offer arriving over time. Read
// beside the window, again every minute and on "Atualizar".
class TFormPainelPedidos : public QDialog {
    Q_OBJECT
public:
    TFormPainelPedidos(TDMP &dmp, GanchosPainelPedidos ganchos, QWidget *parent = nullptr);
    ~TFormPainelPedidos() override;

    // The chosen offer; 0 without one.
    int pedidoAtual() const;
    void escolhePedido(int nroPed);
    // A refresh is on its way.
    bool lendo() const { return vigia_ != nullptr; }
    const DadosPainel &dados() const { return dados_; }
    // What the chart shows: the offer and its stretches.
    int pedidoGrafico() const { return pedidoGrafico_; }
    const QList<FaixaChegada> &faixasGrafico() const { return faixas_; }

    // Stretches of the chart.
    static constexpr int kFaixasGrafico = 12;

    QLabel *LabelHora = nullptr;
    QLabel *LabelSituacao = nullptr;
    QCheckBox *CheckBoxEncerrados = nullptr;
    QSpinBox *SpinDias = nullptr;
    QPushButton *ButAtualizar = nullptr;
    QTableWidget *GradePedidos = nullptr;
    QTableWidget *GradeFornecedores = nullptr;
    QChartView *GraficoChegadas = nullptr;
    QPushButton *ButSemResposta = nullptr;
    QPushButton *ButLembretes = nullptr;
    QPushButton *ButListagem = nullptr;
    QPushButton *ButFechar = nullptr;
    QTimer *TimerAtualiza = nullptr;
    QTimer *TimerRelogio = nullptr;

public slots:
    void Atualiza();
    void ButSemRespostaClick();
    void ButLembretesClick();
    void ButListagemClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void criaTopo();
    void criaBotoes();
    void aplica(const LeituraPainel &leitura);
    void preenchePedidos();
    void preencheFornecedores();
    void mostraGrafico();
    void mudouPedido();
    void contaTempo();
    const PedidoPainel *pedido(int nroPed) const;

    TDMP &dmp_;
    GanchosPainelPedidos ganchos_;
    DadosPainel dados_;
    int pedidoGrafico_ = 0;
    QList<FaixaChegada> faixas_;
    RelogioPrazo relogio_;
    QFutureWatcher<LeituraPainel> *vigia_ = nullptr;
    bool iniciado_ = false;
};

// The central's main window's "Painel".
void MostraPainelPedidos(TDMP &dmp, QWidget *parent, const GanchosPainelPedidos &ganchos);
