#pragma once

#include "masterdata/ConfigCadastro.h"

#include "platform/db/Query.h"

#include <QFrame>
#include <QVariant>
#include <vector>

class QLabel;
class QToolButton;
class RegistroTabela;

// `PanelDados`: the entry fields of the current row, built from the
// configuration. It shows the row, and at a save turns what was typed into
// the row's values, refusing what does not convert.
class PainelDados : public QFrame {
    Q_OBJECT
public:
    struct Entrada {
        CampoCadastro campo;
        QWidget *editor = nullptr;   // line edit, combo, memo, or the description label
        QLabel *rotulo = nullptr;
        QToolButton *botao = nullptr;   // "..." when configured
    };

    PainelDados(platform::Connection &conexao, const std::vector<CampoCadastro> &campos, int colunas, QWidget *parent);

    const std::vector<Entrada> &entradas() const { return entradas_; }
    // None when the panel has no field of that name.
    const Entrada *entrada(const QString &nome) const;

    // A name the panel does not have throws std::logic_error.
    QString texto(const QString &nome) const;
    void defineTexto(const QString &nome, const QString &texto);
    // Shows a value as the field shows its column's (display format, digits).
    void defineValor(const QString &nome, const QVariant &valor);

    // Shows the current row's values (empty fields when there is none).
    void mostra(const RegistroTabela &registro);
    // Enables the fields for an edit; those always disabled stay so, and the
    // code field only when `codigoLiberado`.
    void habilita(bool edicao, const QString &campoCodigo, bool codigoLiberado);

    // Turns each field's text into its column's value in the record. On the
    // first one that does not convert gives false, with the message naming
    // the field and the field to focus.
    bool transfere(RegistroTabela &registro, QString *mensagem, QWidget **foco) const;

    // A field's text as a value: NULL when empty; false when it does not convert.
    static bool converte(const CampoCadastro &campo, const QString &texto, const RegistroTabela &registro, QVariant *valor,
                         QString *mensagem);

private:
    const Entrada &obrigatoria(const QString &nome) const;
    void atualizaDescricao(const Entrada &descricao);

    std::vector<Entrada> entradas_;
    platform::Query consultaDescricao_;
};
