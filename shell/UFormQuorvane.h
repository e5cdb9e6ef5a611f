#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class TDMP;

// The main window. Its first activation connects, upgrades the schema,
// registers the workstation, clears what earlier runs left and asks for a
// login. At the central it then offers the offers, associates, products and
// suppliers; at an associate the confirmation window follows and the
// program ends with it.
//
// The window never ends the process itself: it emits programaEncerrado and
// closes; the program entry quits its event loop with that code.
class TFormQuorvane : public QWidget {
    Q_OBJECT
public:
    explicit TFormQuorvane(TDMP &dmp, QWidget *parent = nullptr);

    QLabel *ImageLogo;
    QLabel *LabelData;
    QLabel *LabelHora;
    QLabel *LabelSoftwareName;
    QLabel *LabelVersion;
    QLabel *LabelFilial;
    QLabel *Label1;
    QLabel *LabelIP;
    QPushButton *ButFechar;
    QPushButton *ButUsuario;
    QPushButton *ButAjuda;
    QPushButton *ButUtilitarios;
    QPushButton *ButPedidos;
    QPushButton *ButAssociados;
    QPushButton *ButProdutos;
    QPushButton *ButFornecedores;
    QPushButton *ButPainel;
    QTimer *TimerDataHora;

    // The windows the buttons open, each shown modally by its function. An
    // empty one leaves its button without effect.
    std::function<void()> AbreUtilitarios;
    std::function<void()> AbrePedidos;
    std::function<void()> AbreAssociados;
    std::function<void()> AbreProdutos;
    std::function<void()> AbreFornecedores;
    // The board of open offers: who has answered, time left, totals so far.
    std::function<void()> AbrePainel;
    // The associate's confirmation window, shown modally after its login.
    std::function<void()> AbrePedidosConf;

signals:
    // The program must end with this exit code.
    void programaEncerrado(int code);

public slots:
    // Start sequence; runs once, at the first activation.
    void FormActivate();
    // A later start asked this copy to come forward.
    void Ativa();

    void TimerDataHoraTimer();
    void LabelIPClick();
    void ButFecharClick();
    void ButUsuarioClick();
    void ButAjudaClick();
    void ButUtilitariosClick();
    void ButPedidosClick();
    void ButAssociadosClick();
    void ButProdutosClick();
    void ButFornecedoresClick();
    void ButPainelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool online() const;
    void mostraBotoesDados(bool mostra);
    // Asks before replacing a logged-in user; false when the user says No.
    bool confirmaTroca();
    void mostraLogin();
    void aposLogin();
    // Closes the session on the way out of the program.
    void fechaSessao();
    void encerra(int code);
    void chama(const std::function<void()> &janela);

    TDMP &dmp_;
    bool iniciado_ = false;   // the start sequence is queued
    bool ativado_ = false;    // ... and has run
    bool encerrando_ = false;
    bool mostraHost_ = false;   // LabelIP shows the database host
};
