#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TDMP;

// The exit dialog of the main window: finish the program, switch user, or
// go back. The choice goes to Sessao.OpcaoSaida ("Finalizar", "Trocar");
// the caller sets "Voltar" before showing it, which closing by any other
// way leaves. At an associate (ParametroForm other than "0000") only the
// finish option is offered.
class TFormConfSaida : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfSaida(TDMP &dmp, QWidget *parent = nullptr);

    QLabel *LabelTitulo;
    QPushButton *ButFinalizar;
    QLabel *LabelOpcao1;
    QLabel *LabelOpcao1_2;
    QPushButton *ButTrocarUsuario;
    QLabel *LabelOpcao2;
    QLabel *LabelOpcao2_2;
    QPushButton *ButFechar;

    // The options offered for Sessao.ParametroForm; run when shown.
    void FormActivate();

public slots:
    void ButFinalizarClick();
    void ButTrocarUsuarioClick();
    void ButFecharClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void escolhe(const QString &opcao);
    // At a store, asks before leaving offers with typed quantities unsent.
    bool confirmaPedidosNaoEnviados();
    // Option 1 or 2 under the mouse turns yellow, the other white; 0 both white.
    void realca(int opcao);

    TDMP &dmp_;
};
