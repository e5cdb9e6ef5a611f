#pragma once

#include "foundation/Aparencia.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class PainelPesquisa;
class RegistroTabela;
class TDMP;
class TFormCadastro;
class TFormEscolhe;

// What sets one record window or picker apart from the others. Each window
// of the system fills one of these; TFormCadastro and TFormEscolhe do the rest.

// A grid column: the query's column, its title, width in pixels (0: fitted
// to the title) and display format for numbers ("0.00", "0.000", "#,##0.00").
struct ColunaGrade {
    QString coluna;
    QString titulo;
    int largura = 0;
    QString formato;
};

// One way to search: the combo's item, the statement that orders the rows by
// it, and the column located while typing.
struct ItemPesquisa {
    QString rotulo;
    QString sql;
    QString coluna;
    // What Enter in the search box does with the typed text while this item
    // is chosen, besides the usual (the products' barcodes are found exactly,
    // in any of their columns).
    std::function<void(PainelPesquisa &, const QString &)> aoEnter = {};
};

// The search row above the grid. With one item it is a label and the search
// box; with several, the combo `ComboBoxPesquisa` chooses the column and order.
struct Pesquisa {
    std::vector<ItemPesquisa> itens;
    QString itemInicial;                                    // the combo's first text
    QString nomeRotulo = QStringLiteral("LabelPesquisa");   // one item: the label's name
    QString rotulo = QStringLiteral("Procura por Código:");
    QString rotuloDigite = QStringLiteral("Digite aqui o que procura:");
    // Blank text leaves the current row alone (the pickers of the code
    // tables locate even an empty text: the first row).
    bool ignoraVazio = true;
};

// The rows a grid shows: the table, its key columns, the first statement and
// the values of its named parameters.
struct ConfigGrade {
    QString tabela;
    QStringList chave;
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
    Pesquisa pesquisa;
    std::vector<ColunaGrade> colunas;
    // Rows the grid shows at the window's first size (0: the grid's own);
    // an enlarged window gives the grid the room.
    int linhasVisiveis = 0;
};

struct ConfigEscolha;

enum class TipoCampo {
    Texto,       // single line, length of the column, letter case applied while typing
    Inteiro,     // whole number
    Numero,      // number with the process decimal separator
    Data,        // "dd/mm/yy", a date that exists
    Lista,       // drop-down list of `itens` (S/N and the like)
    Memo,        // multi-line text
    Descricao,   // read-only description of the code in the field before it
};

// Plain message box or information box.
enum class Caixa { Mensagem, Informacao };

// A "..." button that fills its field's code through a picker
// (CodigoEscolhido) and then lets the window react. A button without
// `escolha` is no picker: it only runs `depois` (a password's change button).
struct BotaoEscolha {
    QString nome;
    std::function<ConfigEscolha(TDMP &)> escolha;
    std::function<void(TFormCadastro &)> depois;
};

// One entry field of `PanelDados`. A Descricao field sits beside the field
// before it and shows the first column of `sqlDescricao`, whose one parameter
// takes the code typed or picked in the field named `campoCodigo`.
struct CampoCadastro {
    QString nome;
    QString rotulo;
    QString coluna;
    TipoCampo tipo = TipoCampo::Texto;
    Letra letra = Letra::Digitada;
    QStringList itens;
    bool sempreDesabilitado = false;
    QString sqlDescricao;
    QString campoCodigo;
    std::optional<BotaoEscolha> botao;
    int largura = 0;             // pixels; 0 from the column's size
    bool aoLado = false;         // in the line of the field before it, after it
    QString sufixo;              // bold text after the field ("F ou J", "%")
    QString formato;             // Numero: display format, as the grid's ("0.00")
    int digitos = 0;             // Inteiro: shown with this many digits, zeros in front (CEP)
    int caracteres = 0;          // Descricao: the longest text it shows, in characters
    bool linhaInteira = false;   // takes a whole line of PanelDados (a code with a long description)
};

inline CampoCadastro Campo(const QString &nome, const QString &rotulo, const QString &coluna, TipoCampo tipo, Letra letra = Letra::Digitada)
{
    CampoCadastro c;
    c.nome = nome;
    c.rotulo = rotulo;
    c.coluna = coluna;
    c.tipo = tipo;
    c.letra = letra;
    return c;
}

// A code field with its "..." button: the picker `escolha` fills it, then
// `depois` lets the window react.
inline CampoCadastro CampoComEscolha(const QString &nome, const QString &rotulo, const QString &coluna, TipoCampo tipo,
                                     const QString &botao, std::function<ConfigEscolha(TDMP &)> escolha,
                                     std::function<void(TFormCadastro &)> depois = {})
{
    CampoCadastro c = Campo(nome, rotulo, coluna, tipo);
    c.botao = BotaoEscolha{botao, std::move(escolha), std::move(depois)};
    return c;
}

// The description of the code in the field `campoCodigo`, beside it: the
// first column of `sql`, whose one parameter takes the code; room for
// `caracteres` characters, the size of that column.
inline CampoCadastro CampoDescricao(const QString &nome, const QString &campoCodigo, const QString &sql, int caracteres)
{
    CampoCadastro c = Campo(nome, {}, {}, TipoCampo::Descricao);
    c.campoCodigo = campoCodigo;
    c.sqlDescricao = sql;
    c.caracteres = caracteres;
    return c;
}

// A number field shown in the display format of its grid column.
inline CampoCadastro CampoNumero(const QString &nome, const QString &rotulo, const QString &coluna, const QString &formato)
{
    CampoCadastro c = Campo(nome, rotulo, coluna, TipoCampo::Numero);
    c.formato = formato;
    return c;
}

// A check of the save, in the window's order: when `valida` is false the box
// shows `mensagem`, the focus goes to `foco` and the record stays in edit. A
// check whose message depends on what it found leaves `mensagem` empty and
// shows its own box.
struct Validacao {
    std::function<bool(TFormCadastro &)> valida;
    QString mensagem;
    Caixa caixa = Caixa::Mensagem;
    QString foco;
    bool soNovo = false;
};

// A link of `PanelOutros`: a speed button with a hint, or a link label.
struct Ligacao {
    QString nome;
    QString texto;
    QString dica;
    bool botao = false;
    bool precisaRegistro = false;   // "Insira um registro antes de Continuar!" on an empty table
    std::function<void(TFormCadastro &)> acao;
    // A speed button's picture; each button of a bar has its own.
    QStyle::StandardPixmap figura = QStyle::SP_FileDialogInfoView;
};

enum class ChaveNova {
    Digitada,   // typed: whole number and duplicate check at the save
    Gerada,     // highest + 1, read at the save
    Nenhuma,    // set by the window itself
};

enum class Exclusao { Pergunta, Dialogo };   // "Deseja Excluir o Registro?" or TFormExclusao

struct ConfigCadastro {
    QString classe;   // the window's name, "TFormEntrega"
    QString titulo;
    ConfigGrade grade;
    std::vector<CampoCadastro> campos;
    int colunasDados = 1;   // label/field pairs per line of PanelDados

    ChaveNova chaveNova = ChaveNova::Digitada;
    QString campoChave;                 // the code's entry field
    QString sqlDuplicado;               // Digitada: rows with that code, one parameter
    QString sqlMaiorChave;              // Gerada: one row, the highest code (MAX), + 1
    bool chaveAposValidacoes = false;   // Gerada: numbered after the checks, not before

    // The code-table form: new, edit and delete through DefineModo, the grid
    // left without the focus at the start.
    bool tabelaCodigo = false;
    bool focoPesquisaAoAbrir = true;
    QString focoNovo;
    QString focoEdicao;
    bool duploCliqueEdita = false;
    QStringList botoesOcultos;   // of PanelPrincipal
    // One record shown without the grid and its search row (genpar, an
    // offer's header).
    bool semGrade = false;
    QString semRegistroEditar = QStringLiteral("Insira um registro antes de Editar!");

    Exclusao exclusao = Exclusao::Pergunta;
    // Extra checks before new/edit/delete, before new and before delete;
    // each shows its own message and gives false to stop.
    std::function<bool(TFormCadastro &)> permiteAlterar;
    std::function<bool(TFormCadastro &)> antesNovo;
    std::function<bool(TFormCadastro &)> antesExcluir;

    std::function<void(RegistroTabela &)> valoresPadrao;
    std::vector<Validacao> validacoes;
    std::vector<Ligacao> ligacoes;

    std::function<void(TFormCadastro &)> aoCriar;
    std::function<void(TFormCadastro &, bool novo)> aoIniciarEdicao;
    std::function<void(TFormCadastro &)> aoVoltarNavegacao;

    // Records kept in a window of their own (the offer list opens the
    // header window): new and edit run these after their usual checks
    // instead of editing in PanelDados, and a confirmed deletion runs
    // `acaoExcluir` instead of deleting the row by its key (the rows are
    // read again after it).
    std::function<void(TFormCadastro &)> acaoNovo;
    std::function<void(TFormCadastro &)> acaoEditar;
    std::function<void(TFormCadastro &)> acaoExcluir;
    // Right before the fields go to the record, once every check passed and
    // a generated key was read; and after the save went through, before the
    // window goes back to browsing.
    std::function<void(TFormCadastro &, bool novo)> antesGravar;
    std::function<void(TFormCadastro &, bool novo)> aoGravar;
    // Inside the unit of work of a save, or of a deletion, before anything is
    // written: reads what another station may have changed meanwhile (locking
    // it until the unit ends) and gives the refusal to show, or an empty text
    // to go on. A refusal writes nothing.
    std::function<QString(TFormCadastro &)> recusaNaGravacao;
    std::function<QString(TFormCadastro &)> recusaNaExclusao;
};

struct ConfigEscolha {
    QString classe;   // "TFormEscolheEntrega"
    QString titulo;
    ConfigGrade grade;
    QString colunaRetorno;   // handed back in CodigoEscolhido
    // Shown over the grid when it lists nothing: how to give it rows.
    QString textoVazio;
    // Whatever a picker adds to the common one (its caption from the data,
    // keys of the search box), run at the end of its creation.
    std::function<void(TFormEscolhe &)> aoCriar;
};
