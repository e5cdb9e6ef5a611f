#pragma once

#include "foundation/Controle.h"
#include "masterdata/ConfigCadastro.h"

#include <QDialog>

class PainelDados;
class PainelPesquisa;
class QFrame;
class QToolButton;
class RealceFoco;
class RegistroTabela;
class TDMP;

// The record maintenance window: browse and edit states, the button bars,
// the entry fields of the current row, the search row over a read-only grid
// and the links of PanelOutros. What each window shows and checks comes from
// its ConfigCadastro; the code-table windows are the same class with
// `tabelaCodigo` set.
class TFormCadastro : public QDialog {
    Q_OBJECT
public:
    TFormCadastro(TDMP &dmp, ConfigCadastro config, QWidget *parent = nullptr);
    ~TFormCadastro() override;

    TDMP &dmp() { return dmp_; }
    const ConfigCadastro &config() const { return config_; }
    RegistroTabela &registro();

    // Entry fields by name: their text, as shown or typed. A name the
    // window does not have throws std::logic_error.
    QString texto(const QString &nome) const;
    void defineTexto(const QString &nome, const QString &texto);
    // Shows a value in the field as its column's values are shown.
    void defineValor(const QString &nome, const QVariant &valor);
    template <class T = QWidget>
    T *campo(const QString &nome) const
    {
        return Controle<T>(this, nome);
    }

    // "I" new, "E" edit, "D" delete, "F" back to browsing.
    void DefineModo(const QString &modo);
    // "I" while inserting, "E" while editing, else empty.
    QString ModoAtual() const;

    QFrame *PanelJanela = nullptr;
    QFrame *PanelPrincipal = nullptr;
    QFrame *PanelSecund = nullptr;
    QFrame *PanelOutros = nullptr;
    PainelDados *PanelDados = nullptr;
    PainelPesquisa *PanelGrid = nullptr;
    QToolButton *ButNovo = nullptr;
    QToolButton *ButEditar = nullptr;
    QToolButton *ButApagar = nullptr;
    QToolButton *ButAtualizar = nullptr;
    QToolButton *ButGravar = nullptr;
    QToolButton *ButCancelar = nullptr;

public slots:
    void ButNovoClick();
    void ButEditarClick();
    void ButApagarClick();
    void ButAtualizarClick();
    void ButGravarClick();
    void ButCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int resultado) override;

    // The steps a window that keeps state of its own takes part in. Each
    // runs the configuration's hook of the same name; an override adds its
    // own work and calls it.
    virtual bool permiteAlterar();
    virtual bool antesNovo();
    virtual bool antesExcluir();
    virtual void aoIniciarEdicao(bool novo);
    virtual void antesGravar(bool novo);
    virtual void aoGravar(bool novo);
    virtual void aoVoltarNavegacao();
    // The picker a "..." button opens.
    virtual ConfigEscolha escolha(const CampoCadastro &campo);

private:
    void FormActivate();
    void criaLigacoes();
    void entraEdicao(bool novo);
    void voltaNavegacao();
    void apaga();
    void escolhe(const CampoCadastro &campo);
    bool validaChaveNova();
    bool geraChave();
    bool recusa(const QString &mensagem, Caixa caixa, const QString &foco);
    void foca(const QString &nome);

    TDMP &dmp_;
    ConfigCadastro config_;
    RealceFoco *realce_ = nullptr;
};

// Shows a record window modally, as the callers do.
void MostraCadastro(TDMP &dmp, QWidget *parent, const ConfigCadastro &config);

// A link label of PanelOutros that shows another window modally, with no
// test (the code tables).
Ligacao LigacaoJanela(const QString &nome, const QString &texto, void (*mostra)(TDMP &, QWidget *));

// Common checks of the save.
// The field's text, trimmed, is not empty.
Validacao ValidaPreenchido(const QString &campo, const QString &mensagem, Caixa caixa = Caixa::Mensagem);
// The field's text is one of `itens`.
Validacao ValidaUmDe(const QString &campo, const QStringList &itens, const QString &mensagem, Caixa caixa = Caixa::Mensagem);
// The field's text passes ValidaValor in `modo` ("N" integer, "F" number,
// "D" date); the focus goes to `foco`, or to the field when none is named.
Validacao ValidaValorCampo(const QString &campo, const QString &modo, const QString &mensagem, const QString &foco = {});
