/*
 * Builds the two marking dialogs of a distribution: one picks which candidate offers of the period
 * go out, the other to which associates. Each dialog wraps a GradeMarcacao, which opens a
 * RegistroTabela over a work table through the given SQL and shows it in a read-only,
 * single-row-selection table with a computed "Enviar?" column. A row's SIT mark is flipped through
 * MarcaLinhaEnvio, or every row's is set through MarcaTodasEnvio, and the record is then
 * refreshed. Each dialog opens its grid on first show and refuses to close while nothing is
 * marked. The associate dialog creates its work table in FormActivate, drops it in its destructor,
 * and appends the chosen codes to the caller's list on accept.
 */
#include "distribution/UFormPedidosEnviarSeleciona.h"

#include "distribution/PedidosEnviarBanco.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/ModeloRegistro.h"
#include "masterdata/RegistroTabela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds the colour key placed under a grid: a blue "Enviar" and a red "Não Enviar" label,
// matching the colours corTexto gives marked and unmarked rows, then a stretch that pushes the
// hint text to the right edge.
QWidget *legenda(QWidget *pai, const QString &dica)
{
    auto *painel = new QWidget(pai);
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    for (const auto &[cor, texto] :
         {std::pair{QColor(Qt::blue), QStringLiteral("Enviar")}, std::pair{QColor(Qt::red), QStringLiteral("Não Enviar")}}) {
        auto *rotulo = new QLabel(texto, painel);
        QPalette p = rotulo->palette();
        p.setColor(QPalette::WindowText, cor);
        rotulo->setPalette(p);
        linha->addWidget(rotulo);
    }
    linha->addStretch();
    linha->addWidget(new QLabel(dica, painel));
    return painel;
}

}   // namespace

// The record is keyed on the single column chave. colunas, titulos and larguras are read with the
// same index, so all three must have the same length. The grid gets one more column, ENVIAR, whose
// text and colour are computed from the row's SIT.
GradeMarcacao::GradeMarcacao(TDMP &dmp, QWidget *pai, const QString &tabela, const QString &chave, const QString &sql,
                             const QStringList &colunas, const QStringList &titulos, const QList<int> &larguras)
    : QObject(pai), dmp_(dmp), tabela_(tabela), chave_(chave),
      registro_(std::make_unique<RegistroTabela>(dmp.ZeosConnection, tabela, QStringList{chave}))
{
    registro_->setSql(sql);
    std::vector<ColunaGrade> grade;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        grade.push_back({colunas[i], titulos[i], larguras[i], {}});
    grade.push_back({QStringLiteral("ENVIAR"), QStringLiteral("Enviar?"), 50, {}});
    modelo_ = std::make_unique<ModeloRegistro>(*registro_, grade);
    // sit looks up the SIT column index on each call and reads that row's value as an integer.
    // Only 1 counts as marked, so a row holding 0 or any other value shows "Não" in red.
    const auto sit = [this](int linha) { return registro_->valorEm(linha, registro_->indiceColuna(QStringLiteral("SIT"))).toLongLong(); };
    modelo_->textoCalculado = [sit](int linha, const QString &) { return sit(linha) == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    modelo_->corTexto = [sit](int linha) -> QColor { return sit(linha) == 1 ? Qt::blue : Qt::red; };
    // refresca reloads the record, and this resets the model so the grid shows the new SIT values.
    connect(registro_.get(), &RegistroTabela::recarregado, this, [this] { modelo_->recarrega(); });

    grade_ = new QTableView(pai);
    grade_->setModel(modelo_.get());
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->verticalHeader()->hide();
    aparencia::pintaBase(grade_, aparencia::corGrade());
    for (size_t i = 0; i < grade.size(); ++i)
        grade_->setColumnWidth(static_cast<int>(i), grade[i].largura);
    // The filter sends Ctrl+F2 pressed on the grid to inverteAtual (see eventFilter).
    grade_->installEventFilter(this);
    // The record is first moved to the clicked row, so inverteAtual flips that row and not the one
    // that was current before.
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        registro_->vaiPara(i.row());
        inverteAtual();
    });
}

GradeMarcacao::~GradeMarcacao() = default;

// Selecting the first row after opening gives Ctrl+F2 a current row at once. An empty table leaves
// nothing selected.
void GradeMarcacao::abre()
{
    registro_->abre();
    if (!registro_->vazio())
        grade_->selectRow(0);
}

// The key is read before the write because refresca reloads the table. localizaChave then finds
// the same row again by that key, and the view selection follows the record. Example: a row with
// SIT 1 is written as 0, and a row with SIT 0, or any value other than 1, is written as 1.
void GradeMarcacao::inverteAtual()
{
    if (registro_->vazio())
        return;
    // Uses the view's current index when there is one, and falls back to the record's current row
    // when there is not.
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : registro_->linhaAtual();
    registro_->vaiPara(linha);
    const QVariant chave = registro_->valor(chave_);
    const int sit = registro_->valor(QStringLiteral("SIT")).toLongLong() == 1 ? 0 : 1;
    // The write, the refresh and the search by key run together under ExecutaProtegido. The
    // selection reset after it runs in either case.
    ExecutaProtegido(grade_, [&] {
        MarcaLinhaEnvio(dmp_, tabela_, chave_, chave.toLongLong(), sit);
        registro_->refresca();
        registro_->localizaChave({chave});
    });
    grade_->selectRow(registro_->linhaAtual());
}

// One call sets SIT on every row of the work table, then the table is reloaded. Unlike
// inverteAtual, the current row is not searched for again afterwards.
void GradeMarcacao::marcaTodos(int sit)
{
    ExecutaProtegido(grade_, [&] {
        MarcaTodasEnvio(dmp_, tabela_, sit);
        registro_->refresca();
    });
}

// Consumes Ctrl+F2 only when Control is the sole modifier, so Ctrl+Shift+F2 falls through. Every
// other event passes to the grid unchanged.
bool GradeMarcacao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grade_ && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::ControlModifier) {
            inverteAtual();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

// Offer picker over the candidate work table, keyed by NROPED and showing number, date, supplier
// code and name. Fechar closes through accept, so the check in done applies to it as well.
TFormPedidosEnviarSeleciona::TFormPedidosEnviarSeleciona(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosEnviarSeleciona"));
    setWindowTitle(QStringLiteral(">>> Selecione os Pedidos a Serem Enviados"));
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());
    marcacao_ = std::make_unique<GradeMarcacao>(
        dmp, this, TabelaCandidatosEnvio(), QStringLiteral("NROPED"), SqlCandidatosEnvio(),
        QStringList{QStringLiteral("NROPED"), QStringLiteral("DATA"), QStringLiteral("CODFOR"), QStringLiteral("NOME")},
        QStringList{QStringLiteral("Nº Pedido"), QStringLiteral("Data"), QStringLiteral("Fornecedor"), QStringLiteral("Nome")},
        QList<int>{70, 70, 70, 240});
    DBGrid1 = marcacao_->grade();
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(legenda(this, QStringLiteral("Marcar / Desmarcar Pedido = Clique Duplo ou <CTRL> + F2")));
    layout->addWidget(ButFechar, 0, Qt::AlignRight);
    resize(560, 320);
}

TFormPedidosEnviarSeleciona::~TFormPedidosEnviarSeleciona() = default;

// The record being active marks a show after the first one. In that case the grid, its marks and
// the dialog position are kept rather than opened again.
void TFormPedidosEnviarSeleciona::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (marcacao_->registro().ativo())
        return;
    aparencia::centraliza(this);
    ExecutaProtegido(this, [this] { marcacao_->abre(); });
    DBGrid1->setFocus();
}

// Every way of closing passes through done: Fechar, Esc and the window's close button. When no
// candidate offer is marked, it shows the notice and returns without calling QDialog::done, so the
// dialog stays open.
void TFormPedidosEnviarSeleciona::done(int resultado)
{
    // At least one offer stays marked, however the dialog closes.
    bool algum = true;
    // algum starts true, so if the count fails inside ExecutaProtegido the dialog still closes.
    ExecutaProtegido(this, [&] { algum = ContaCandidatosMarcados(dmp_) > 0; });
    if (!algum) {
        MensagemInformacao(this, QStringLiteral("Você deve enviar no mínimo um Pedido!"));
        return;
    }
    QDialog::done(resultado);
}

// Associate picker over the associate work table, keyed by CODIGO. escolhidos is held by
// reference, so the caller's list must outlive this dialog.
TFormPedidosEnviarSelecionaAssociado::TFormPedidosEnviarSelecionaAssociado(TDMP &dmp, QList<int> &escolhidos, QWidget *parent)
    : QDialog(parent), dmp_(dmp), escolhidos_(escolhidos)
{
    setObjectName(QStringLiteral("TFormPedidosEnviarSelecionaAssociado"));
    setWindowTitle(QStringLiteral(">>> Selecione os Associados para os quais deseja (re)enviar O(s) Pedido(s)"));
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());
    RadioTodos = new QRadioButton(QStringLiteral("Enviar para Todos..."), this);
    RadioTodos->setObjectName(QStringLiteral("RadioTodos"));
    RadioSeleciona = new QRadioButton(QStringLiteral("Especificar Associados..."), this);
    RadioSeleciona->setObjectName(QStringLiteral("RadioSeleciona"));
    marcacao_ = std::make_unique<GradeMarcacao>(dmp, this, TabelaAssociadosEnvio(), QStringLiteral("CODIGO"), SqlAssociadosEnvio(),
                                                QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ABREV")},
                                                QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Abrev.")},
                                                QList<int>{60, 240, 60});
    DBGridSeleciona = marcacao_->grade();
    DBGridSeleciona->setObjectName(QStringLiteral("DBGridSeleciona"));
    const auto botao = [this](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        return b;
    };
    ButSelecionarTodos = botao(QStringLiteral("&Selecionar Todos"), QStringLiteral("ButSelecionarTodos"));
    ButDesmarcarTodos = botao(QStringLiteral("&Desmarcar Todos"), QStringLiteral("ButDesmarcarTodos"));
    ButContinuar = botao(QStringLiteral("&Continuar"), QStringLiteral("ButContinuar"));
    ButCancelar = botao(QStringLiteral("C&ancelar"), QStringLiteral("ButCancelar"));

    auto *layout = new QVBoxLayout(this);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioTodos);
    radios->addWidget(RadioSeleciona);
    radios->addStretch();
    layout->addLayout(radios);
    layout->addWidget(DBGridSeleciona);
    layout->addWidget(legenda(this, QStringLiteral("Marcar / Desmarcar Associado = Clique Duplo ou <CTRL> + F2")));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {ButSelecionarTodos, ButDesmarcarTodos})
        botoes->addWidget(b);
    botoes->addStretch();
    for (QPushButton *b : {ButContinuar, ButCancelar})
        botoes->addWidget(b);
    layout->addLayout(botoes);
    resize(520, 360);

    connect(RadioTodos, &QRadioButton::clicked, this, [this] { habilitaGrade(); });
    connect(RadioSeleciona, &QRadioButton::clicked, this, [this] {
        habilitaGrade();
        DBGridSeleciona->setFocus();
    });
    const auto marca = [this](int sit) {
        if (RadioTodos->isChecked()) {
            RadioTodos->setFocus();
            return;
        }
        marcacao_->marcaTodos(sit);
    };
    connect(ButSelecionarTodos, &QPushButton::clicked, this, [marca] { marca(1); });
    connect(ButDesmarcarTodos, &QPushButton::clicked, this, [marca] { marca(0); });
    connect(ButContinuar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The work table is dropped only if FormActivate ran, which sets criada_. A dialog that was never
// shown drops nothing.
TFormPedidosEnviarSelecionaAssociado::~TFormPedidosEnviarSelecionaAssociado()
{
    if (criada_)
        DescartaTabelaEnvio(dmp_.ZeosConnection, TabelaAssociadosEnvio());
}

// The grid accepts clicks and keys only while "Especificar Associados" is checked.
void TFormPedidosEnviarSelecionaAssociado::habilitaGrade() { DBGridSeleciona->setEnabled(RadioSeleciona->isChecked()); }

void TFormPedidosEnviarSelecionaAssociado::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (marcacao_->registro().ativo())
        return;
    aparencia::centraliza(this);
    // As with the offer picker, FormActivate builds and opens the work table only on the first
    // show.
    ExecutaProtegido(this, [this] { FormActivate(); });
}

void TFormPedidosEnviarSelecionaAssociado::FormActivate()
{
    // Set before the table exists: a failure part way still drops it.
    criada_ = true;
    const bool reenvio = CriaAssociadosEnvio(dmp_, dmp_.Sessao.PedidoAtual);
    marcacao_->abre();

    RadioTodos->setEnabled(!reenvio);
    RadioTodos->setChecked(!reenvio);
    RadioSeleciona->setChecked(reenvio);
    habilitaGrade();
    if (reenvio)
        DBGridSeleciona->setFocus();
    else
        RadioTodos->setFocus();
}

// Only an accept is checked; a cancel closes without touching escolhidos_. A failed query or an
// empty result keeps the dialog open. Example: Filial " 12 " gives proprio 12, which the message
// names as the associate that cannot be chosen.
void TFormPedidosEnviarSelecionaAssociado::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        // Filial is trimmed before conversion; text that is not numeric gives 0.
        const int proprio = dmp_.Sessao.Filial.trimmed().toInt();
        QList<int> codigos;
        const bool ok = ExecutaProtegido(this, [&] { codigos = AssociadosEscolhidos(dmp_, RadioTodos->isChecked(), proprio); });
        if (!ok)
            return;
        if (codigos.isEmpty()) {
            MensagemInformacao(this, QStringLiteral("Você deve selecionar no mínimo um Associado!\rOBS.: Não é possível "
                                                    "selecionar o Associado %1.")
                                         .arg(proprio));
            return;
        }
        // The codes are appended, not assigned, so anything already in the caller's list stays in
        // it.
        escolhidos_ << codigos;
    }
    QDialog::done(resultado);
}
