#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class ModeloRegistro;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class RegistroTabela;
class TDMP;

// A grid of a work table whose rows carry the mark SIT (1 = take, 0 = leave
// out), drawn blue and red, flipped by a double click or Ctrl+F2.
class GradeMarcacao : public QObject {
    Q_OBJECT
public:
    GradeMarcacao(TDMP &dmp, QWidget *pai, const QString &tabela, const QString &chave, const QString &sql, const QStringList &colunas,
                  const QStringList &titulos, const QList<int> &larguras);
    ~GradeMarcacao() override;
    QTableView *grade() const { return grade_; }
    RegistroTabela &registro() { return *registro_; }
    void abre();
    void inverteAtual();
    // Every row to `sit`.
    void marcaTodos(int sit);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TDMP &dmp_;
    QString tabela_;
    QString chave_;
    std::unique_ptr<RegistroTabela> registro_;
    std::unique_ptr<ModeloRegistro> modelo_;
    QTableView *grade_ = nullptr;
};

// TFormPedidosEnviarSeleciona: which candidate offers of the period go out.
class TFormPedidosEnviarSeleciona : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosEnviarSeleciona(TDMP &dmp, QWidget *parent = nullptr);
    ~TFormPedidosEnviarSeleciona() override;

    QTableView *DBGrid1 = nullptr;
    QPushButton *ButFechar = nullptr;

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDMP &dmp_;
    std::unique_ptr<GradeMarcacao> marcacao_;
};

// TFormPedidosEnviarSelecionaAssociado: to which associates the run sends.
// The chosen codes are appended to `escolhidos` (AssociadosEnvio) on
// "Continuar"; a re-send lists only the associates still to serve.
class TFormPedidosEnviarSelecionaAssociado : public QDialog {
    Q_OBJECT
public:
    TFormPedidosEnviarSelecionaAssociado(TDMP &dmp, QList<int> &escolhidos, QWidget *parent = nullptr);
    ~TFormPedidosEnviarSelecionaAssociado() override;

    QRadioButton *RadioTodos = nullptr;
    QRadioButton *RadioSeleciona = nullptr;
    QTableView *DBGridSeleciona = nullptr;
    QPushButton *ButSelecionarTodos = nullptr;
    QPushButton *ButDesmarcarTodos = nullptr;
    QPushButton *ButContinuar = nullptr;
    QPushButton *ButCancelar = nullptr;

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void habilitaGrade();
    TDMP &dmp_;
    QList<int> &escolhidos_;
    bool criada_ = false;
    std::unique_ptr<GradeMarcacao> marcacao_;
};
