/*
 * Declares the users dialog: its toolbar, navigation and password buttons, edit fields and grid as
 * public widget pointers, one slot per button, and private state for the loaded list of Usuario
 * records, the current mode, a pending password and a loaded flag.
 */
#pragma once

#include "shell/Usuarios.h"

#include <QDialog>
#include <QVector>

class QFrame;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QPushButton;
class TDMP;

// The installation's users: a logged-in user adds a user or changes his own
// password. Users are never deleted here.
class TFormUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TFormUsuarios(TDMP &dmp, QWidget *parent = nullptr);

    QFrame *PanelPrincipal;
    QFrame *PanelSecund;
    QWidget *PanelDados;
    QWidget *PanelGrid;
    QToolButton *ButNovo;
    QToolButton *ButEditar;
    QToolButton *ButAtualizar;
    QToolButton *ButGravar;
    QToolButton *ButCancelar;
    QLineEdit *EditCodigo;
    QLineEdit *EditNick;
    QLineEdit *EditSenha;
    QPushButton *ButAlterarSenha;
    QToolButton *ButPrimeiro;
    QToolButton *ButVoltar;
    QToolButton *ButAvancar;
    QToolButton *ButUltimo;
    QTableWidget *DBGrid1;

public slots:
    void ButPrimeiroClick();
    void ButVoltarClick();
    void ButAvancarClick();
    void ButUltimoClick();
    void ButNovoClick();
    void ButEditarClick();
    void ButAtualizarClick();
    void ButGravarClick();
    void ButCancelarClick();
    void ButAlterarSenhaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // There are three modes, and the dialog starts in Repouso.
    enum class Modo { Repouso, Novo, Edicao };
    void FormActivate();
    void carrega(int codigoAtual);
    void mostraLinha();
    void defineModo(Modo modo);
    void vaiPara(int linha);
    const Usuario *linhaAtual() const;

    // This is held by reference, so the data module must outlive the dialog.
    TDMP &dmp_;
    QVector<Usuario> usuarios_;
    Modo modo_ = Modo::Repouso;
    QString senhaPendente_;
    bool carregado_ = false;
};
