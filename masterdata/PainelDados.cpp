/*
 * Builds and drives the entry panel of a record window from its list of CampoCadastro. Each field
 * gets one editor in a grid of label/field pairs, colunas pairs to a line. Description labels and
 * same-line fields are packed into the cell of the field before them. mostra copies the current
 * row into the editors and refreshes the descriptions, and habilita switches between browsing and
 * editing. transfere converts every field and writes to the record only when all of them convert.
 * Descriptions are read on a query of the panel's own, and each follows its code field's text as
 * it changes.
 */
#include "masterdata/PainelDados.h"

#include "foundation/Aparencia.h"
#include "foundation/UFuncoes1.h"
#include "masterdata/ModeloRegistro.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/SqlTabela.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <stdexcept>

namespace {

// A date field with nothing typed still holds its mask's separators.
bool semDigitos(const QString &texto)
{
    // True for empty text too. For example, "__/__/__" gives true and "01/__/__" false.
    for (QChar ch : texto) {
        if (ch.isDigit())
            return false;
    }
    return true;
}

// A masked date field. When the program puts the focus in it (after a
// choice that opens it, after a refused save), what the user types next
// lands from the first position, not after "__/__/__".
class CampoData : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // A mouse click keeps the cursor where the user clicked. Only keyboard or program focus on
        // a date still blank moves the cursor to the start.
        if (event->reason() != Qt::MouseFocusReason && semDigitos(text()))
            setCursorPosition(0);
    }
};

// Text as wide as the longest value of `caracteres` characters, in the
// widget's font: capitals, as names and descriptions are kept, with a tenth
// more for the wider letters.
int larguraTexto(const QWidget *w, int caracteres)
{
    static const QString amostra = QStringLiteral("COMERCIO DE BEBIDAS E LATICINIOS ");
    QString texto;
    // The sample is repeated and then cut to the count. Its 33 characters give 40 as the whole
    // sample plus "COMERCI".
    while (texto.size() < caracteres)
        texto += amostra;
    // Integer arithmetic adds the tenth: a text measured at 200 pixels gets 220. Zero characters
    // give 0, and the label then keeps the 160-pixel floor.
    return w->fontMetrics().horizontalAdvance(texto.left(caracteres)) * 11 / 10;
}

int larguraPadrao(TipoCampo tipo)
{
    // Widths in pixels for a field that sets none. Texto falls to the default 260, and Descricao
    // never gets here because its label returns early.
    switch (tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Data:
        return 80;
    case TipoCampo::Numero:
        return 100;
    case TipoCampo::Lista:
        return 50;
    case TipoCampo::Memo:
        return 320;
    default:
        return 260;
    }
}

QWidget *criaEditor(const CampoCadastro &c, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (c.tipo) {
    case TipoCampo::Lista: {
        auto *combo = new QComboBox(parent);
        combo->addItems(c.itens);
        // Index -1 leaves nothing chosen, so texto reads empty until mostra or the user picks an
        // item.
        combo->setCurrentIndex(-1);
        w = combo;
        break;
    }
    case TipoCampo::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setFixedHeight(80);
        w = memo;
        break;
    }
    case TipoCampo::Descricao: {
        auto *l = new QLabel(parent);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
        // A minimum, not a fixed width, so a longer description can still widen the label. It
        // returns before setFixedWidth and aplicaLetra, which apply only to editors.
        l->setMinimumWidth(c.largura > 0 ? c.largura : std::max(160, larguraTexto(l, c.caracteres)));
        return l;
    }
    default: {
        auto *edit = c.tipo == TipoCampo::Data ? new CampoData(parent) : new QLineEdit(parent);
        if (c.tipo == TipoCampo::Data)
            edit->setInputMask(QStringLiteral("99/99/99;_"));
        // Digits only, up to digitos of them. The validator is parented to the edit, which deletes
        // it.
        if (c.digitos > 0) {
            edit->setMaxLength(c.digitos);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(c.digitos)), edit));
        }
        aparencia::aplicaLetra(edit, c.letra);
        w = edit;
        break;
    }
    }
    // A largura of 0 takes the type's default from larguraPadrao.
    w->setFixedWidth(c.largura > 0 ? c.largura : larguraPadrao(c.tipo));
    return w;
}

// The bold text after a field ("F ou J", "%").
QLabel *sufixo(const CampoCadastro &c, QWidget *parent)
{
    auto *l = new QLabel(c.sufixo, parent);
    // Named after its field, so window code can find the suffix by name.
    l->setObjectName(QStringLiteral("Sufixo") + c.nome);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A value as its field shows it: numbers in the field's display format
// (without thousands separators, so they read back as typed), codes with
// their digits.
QString textoDoValor(const CampoCadastro &c, const QVariant &v)
{
    // Null or invalid values show as blank, not as "0".
    if (!v.isValid() || v.isNull())
        return {};
    if (c.tipo == TipoCampo::Numero && !c.formato.isEmpty())
        return FormataNumero(v.toDouble(), QString(c.formato).remove(QStringLiteral("#,##")));
    if (c.digitos > 0)
        return QString::number(v.toLongLong()).rightJustified(c.digitos, u'0');
    return TextoValor(v);
}

QString textoDoCampo(const CampoCadastro &c, const RegistroTabela &registro)
{
    // Only formatted numbers and padded codes go through the raw value; every other column uses
    // the record's own text.
    if ((c.tipo == TipoCampo::Numero && !c.formato.isEmpty()) || c.digitos > 0)
        return textoDoValor(c, registro.valor(c.coluna));
    return registro.texto(c.coluna);
}

}   // namespace

PainelDados::PainelDados(platform::Connection &conexao, const std::vector<CampoCadastro> &campos, int colunas, QWidget *parent)
    : QFrame(parent), consultaDescricao_(conexao)
{
    setObjectName(QStringLiteral("PanelDados"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *grade = new QGridLayout(this);
    grade->setHorizontalSpacing(8);
    // Tight lines: the larger windows hold twenty fields above their grid.
    grade->setVerticalSpacing(2);
    // At least one pair per line, since posicao is divided by colunas below.
    colunas = std::max(1, colunas);
    // The horizontal cell of the last field that opened one. Descricao and aoLado fields that
    // follow are added into it.
    QHBoxLayout *celula = nullptr;
    // Grid slots counted row by row: slot n sits on line n / colunas, at pair n % colunas.
    int posicao = 0;
    entradas_.reserve(campos.size());
    for (const CampoCadastro &c : campos) {
        Entrada e;
        e.campo = c;
        e.editor = criaEditor(c, this);
        e.editor->setObjectName(c.nome);
        // Inserting before the last item keeps the stretch at the end, so the widgets stay packed
        // to the left. A Descricao or aoLado field with no cell yet takes the else branch and
        // opens one.
        if (c.tipo == TipoCampo::Descricao && celula) {
            celula->insertWidget(celula->count() - 1, e.editor);
        } else if (c.aoLado && celula) {
            // A field on the same line has a label only when it gives one.
            if (!c.rotulo.isEmpty()) {
                e.rotulo = new QLabel(c.rotulo, this);
                e.rotulo->setObjectName(QStringLiteral("Rotulo") + c.nome);
                e.rotulo->setBuddy(e.editor);
                celula->insertWidget(celula->count() - 1, e.rotulo);
            }
            celula->insertWidget(celula->count() - 1, e.editor);
            if (!c.sufixo.isEmpty())
                celula->insertWidget(celula->count() - 1, sufixo(c, this));
        } else {
            e.rotulo = new QLabel(c.rotulo, this);
            e.rotulo->setObjectName(QStringLiteral("Rotulo") + c.nome);
            e.rotulo->setBuddy(e.editor);
            celula = new QHBoxLayout;
            celula->addWidget(e.editor);
            if (c.botao) {
                e.botao = aparencia::botaoEscolha(this, c.botao->nome);
                celula->addWidget(e.botao);
            }
            if (!c.sufixo.isEmpty())
                celula->addWidget(sufixo(c, this));
            celula->addStretch();
            // A field with a long description beside it takes a line of its own.
            if (c.linhaInteira && posicao % colunas != 0)
                posicao += colunas - posicao % colunas;
            const int linha = posicao / colunas;
            // Each pair takes two grid columns, label then cell. With colunas 2, the grid uses
            // columns 0 to 3.
            const int par = (posicao % colunas) * 2;
            // A memo's label sits at the top of its taller editor.
            grade->addWidget(e.rotulo, linha, par, c.tipo == TipoCampo::Memo ? Qt::AlignTop : Qt::Alignment());
            // A whole-line cell spans every grid column to the right of its label, 3 when colunas
            // is 2.
            grade->addLayout(celula, linha, par + 1, 1, c.linhaInteira ? 2 * colunas - 1 : 1);
            // And uses up the whole line of slots, so the next field starts a new line.
            posicao += c.linhaInteira ? colunas : 1;
        }
        if (c.sempreDesabilitado)
            e.editor->setEnabled(false);
        // The entry keeps a copy of the field and the widget pointers, which the panel owns as
        // their parent.
        entradas_.push_back(e);
    }
    // The descriptions follow their code as it is typed or picked.
    for (const Entrada &d : entradas_) {
        // Wired after every entry exists, so a code field listed after its description is still
        // found.
        if (d.campo.tipo != TipoCampo::Descricao)
            continue;
        // A description whose code field is missing or is not a line edit gets no connection and
        // refreshes only through mostra.
        if (const Entrada *codigo = entrada(d.campo.campoCodigo)) {
            if (auto *edit = qobject_cast<QLineEdit *>(codigo->editor)) {
                // The lambda keeps the field's name, not a pointer into entradas_, and looks the
                // entry up when the text changes.
                const QString nome = d.campo.nome;
                connect(edit, &QLineEdit::textChanged, this, [this, nome] {
                    if (const Entrada *e = entrada(nome))
                        atualizaDescricao(*e);
                });
            }
        }
    }
}

// A linear search by name; with two fields of the same name, the first is found.
const PainelDados::Entrada *PainelDados::entrada(const QString &nome) const
{
    for (const Entrada &e : entradas_) {
        if (e.campo.nome == nome)
            return &e;
    }
    return nullptr;
}

// A name not in the panel throws logic_error, which marks a wrong configuration rather than a user
// error.
const PainelDados::Entrada &PainelDados::obrigatoria(const QString &nome) const
{
    const Entrada *e = entrada(nome);
    if (!e)
        throw std::logic_error(QStringLiteral("Campo %1 não encontrado em PanelDados.").arg(nome).toStdString());
    return *e;
}

QString PainelDados::texto(const QString &nome) const
{
    const Entrada *e = &obrigatoria(nome);
    // The editor's widget type decides how its text is read: line edit, list, memo or description
    // label.
    if (auto *edit = qobject_cast<QLineEdit *>(e->editor))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(e->editor))
        return combo->currentIndex() < 0 ? QString() : combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(e->editor))
        return memo->toPlainText();
    if (auto *l = qobject_cast<QLabel *>(e->editor))
        return l->text();
    return {};
}

// Each widget type is written the way texto reads it, so a text set here reads back the same.
void PainelDados::defineTexto(const QString &nome, const QString &texto)
{
    const Entrada *e = &obrigatoria(nome);
    if (auto *edit = qobject_cast<QLineEdit *>(e->editor)) {
        edit->setText(texto);
        // A long text shows its beginning, not its end.
        edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(e->editor))
        combo->setCurrentIndex(combo->findText(texto));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(e->editor))
        memo->setPlainText(texto);
    else if (auto *l = qobject_cast<QLabel *>(e->editor))
        l->setText(texto);
}

void PainelDados::defineValor(const QString &nome, const QVariant &valor)
{
    // Goes through textoDoValor, so a value set by the window gets the same format and padding as
    // mostra gives it.
    defineTexto(nome, textoDoValor(obrigatoria(nome).campo, valor));
}

void PainelDados::mostra(const RegistroTabela &registro)
{
    // A new record in edit counts as a row, so its default values show. With no row at all, every
    // field shows blank.
    const bool temLinha = registro.emEdicao() || registro.linhaAtual() >= 0;
    for (const Entrada &e : entradas_) {
        if (e.campo.tipo == TipoCampo::Descricao) {
            atualizaDescricao(e);
            continue;
        }
        // Fields without a column, or whose column the record set lacks, keep whatever text they
        // hold.
        if (e.campo.coluna.isEmpty() || registro.indiceColuna(e.campo.coluna) < 0)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(e.editor); edit && e.campo.tipo == TipoCampo::Texto)
            edit->setMaxLength(registro.tamanho(e.campo.coluna) > 0 ? registro.tamanho(e.campo.coluna) : 32767);
        defineTexto(e.campo.nome, temLinha ? textoDoCampo(e.campo, registro) : QString());
    }
}

void PainelDados::habilita(bool edicao, const QString &campoCodigo, bool codigoLiberado)
{
    // Disabling the panel disables every editor. Then always-disabled fields are kept off, and the
    // code field is enabled only in edit with codigoLiberado.
    setEnabled(edicao);
    for (const Entrada &e : entradas_) {
        if (e.campo.sempreDesabilitado)
            e.editor->setEnabled(false);
        else if (e.campo.nome == campoCodigo)
            e.editor->setEnabled(edicao && codigoLiberado);
    }
}

void PainelDados::atualizaDescricao(const Entrada &descricao)
{
    auto *rotulo = qobject_cast<QLabel *>(descricao.editor);
    if (!rotulo)
        return;
    // Read through texto, so a campoCodigo naming no field throws logic_error here.
    const QString codigo = texto(descricao.campo.campoCodigo).trimmed();
    QString resultado;
    if (!codigo.isEmpty() && !descricao.campo.sqlDescricao.isEmpty()) {
        try {
            consultaDescricao_.close();
            consultaDescricao_.setSql(descricao.campo.sqlDescricao);
            // Only the first named parameter is bound, as text through LigaChaveTexto. A statement
            // without parameters runs as it is.
            const QStringList nomes = consultaDescricao_.paramNames();
            if (!nomes.isEmpty())
                LigaChaveTexto(consultaDescricao_.param(nomes.first()), codigo);
            consultaDescricao_.open();
            if (!consultaDescricao_.isEmpty())
                resultado = consultaDescricao_.value().asString();
        } catch (const platform::DbError &) {
            // A description that cannot be read is shown empty, as for a
            // code that is no longer in its table.
        }
        // Closed also after a caught error, so the next description starts clean.
        consultaDescricao_.close();
    }
    rotulo->setText(resultado);
    // Resizes the label to fit the new text; an empty code or statement leaves it blank.
    rotulo->adjustSize();
}

bool PainelDados::converte(const CampoCadastro &c, const QString &texto, const RegistroTabela &registro, QVariant *valor, QString *mensagem)
{
    const QString t = texto.trimmed();
    *valor = QVariant();
    switch (c.tipo) {
    case TipoCampo::Inteiro: {
        if (t.isEmpty())
            return true;
        bool ok = false;
        const long long n = t.toLongLong(&ok);
        if (!ok) {
            *mensagem = QStringLiteral("Digite um número inteiro válido para o campo %1!").arg(c.rotulo);
            return false;
        }
        // Out-of-range numbers are refused with both limits of the column in the message, before
        // they can reach the record.
        const auto [minimo, maximo] = registro.limites(c.coluna);
        if (n < minimo || n > maximo) {
            *mensagem = QStringLiteral("O campo %1 aceita números de %2 a %3!").arg(c.rotulo).arg(minimo).arg(maximo);
            return false;
        }
        *valor = n;
        return true;
    }
    case TipoCampo::Numero: {
        if (t.isEmpty())
            return true;
        // The locale conversion runs only on text ValidaValor accepted.
        if (!ValidaValor(t, QStringLiteral("F"))) {
            *mensagem = QStringLiteral("Digite um número válido para o campo %1!").arg(c.rotulo);
            return false;
        }
        *valor = QLocale().toDouble(t);
        return true;
    }
    case TipoCampo::Data: {
        // A date field holding only its mask's separators counts as blank.
        if (semDigitos(t))
            return true;
        const QDate d = platform::parseDate(t);
        if (!d.isValid()) {
            *mensagem = QStringLiteral("Digite uma data válida (dd/mm/aa) para o campo %1!").arg(c.rotulo);
            return false;
        }
        *valor = d;
        return true;
    }
    // Texto, Lista and Memo keep the text untrimmed, as typed.
    default:
        *valor = texto;
        return true;
    }
}

bool PainelDados::transfere(RegistroTabela &registro, QString *mensagem, QWidget **foco) const
{
    // Every converted value is collected here first.
    std::vector<std::pair<QString, QVariant>> valores;
    for (const Entrada &e : entradas_) {
        if (e.campo.tipo == TipoCampo::Descricao || e.campo.coluna.isEmpty())
            continue;
        QVariant v;
        if (!converte(e.campo, texto(e.campo.nome), registro, &v, mensagem)) {
            *foco = e.editor;
            return false;
        }
        valores.emplace_back(e.campo.coluna, v);
    }
    // Nothing reaches the record before every field converted.
    for (const auto &[coluna, v] : valores)
        registro.defineValor(coluna, v);
    return true;
}
