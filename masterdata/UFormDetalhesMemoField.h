#pragma once

#include "masterdata/ConfigCadastro.h"
#include "masterdata/MemoBanco.h"

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QToolButton;
class TDMP;

// Shows and edits one long text column of one row, named by the caller in
// the session values MemoTabela, MemoCampoChave, MemoValorChave, MemoCampo
// and MemoTitulo.
class TFormDetalhesMemoField : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetalhesMemoField(TDMP &dmp, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QFrame *PanelPrincipal = nullptr;
    QFrame *PanelSecund = nullptr;
    QToolButton *ButEditar = nullptr;
    QToolButton *ButGravar = nullptr;
    QToolButton *ButCancelar = nullptr;

public slots:
    void ButEditarClick();
    void ButGravarClick();
    void ButCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool emEdicao() const;
    void FormActivate();
    void navegacao();
    // Reads the stored text into Memo1; false when the row is not there.
    bool le();
    CampoMemo memo() const;

    TDMP &dmp_;
    bool ativado_ = false;
};

void MostraDetalhesMemo(TDMP &dmp, QWidget *parent);

// The observations link of a record window: the current row's `OBSERV`
// found by the window's first key column, titled by `colunaTitulo`.
Ligacao LigacaoObservacoes(const QString &nome, const QString &texto, const QString &dica, bool botao, const QString &colunaTitulo);
