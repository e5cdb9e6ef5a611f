#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include "reports/EscritaSecao.h"

#include <functional>
#include <vector>

struct EstadoRelatorio;
namespace platform {
class Connection;
}

// The consolidated order per supplier, associate and product: the filters of
// the dialog, the lines as data (one streamed statement), and their text.

struct FiltroListagemFornecedores {
    qint64 PedIni = 1, PedFim = 9999999;
    QDate DataIni, DataFim;
    qint64 ForIni = 1, ForFim = 9999999;
    qint64 CondPagtoIni = 1, CondPagtoFim = 9999999;
    qint64 TPagtoIni = 1, TPagtoFim = 9999999;
    qint64 ProIni = 1, ProFim = 9999999;
    qint64 AssocIni = 0, AssocFim = 9999999;
    int Ordem = 1;   // 1 associate / product, 2 product / associate
    bool DadosCadastrais = false;
};

// One line of the listing: one supplier, associate, product and cost, with
// the quantities summed over the offers of the period.
struct LinhaFornecedor {
    qint64 CodFor = 0;
    QString NomeFornecedor, Telefones, Contato1, Contato2, EmailFornecedor;   // from comfor
    double Percent = 0;
    QString DescReembolso;
    qint64 CodAss = 0;
    QString Abrev, NomeAss;
    qint64 CodPro = 0;
    QString Barras1, Descricao;
    double Custo = 0, Quantidade = 0, Troca = 0;
    QList<qint64> Pedidos;   // the offers whose rows make up the line
};

QString SqlListagemFornecedores(int ordem);

// Streams the lines in the listing's order; `linha` returns false to stop.
// Throws platform::DbError.
void LeListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &filtro,
                            const std::function<bool(const LinhaFornecedor &)> &linha);

// What a supplier's section covered: the e-mail and the e-mailed mark work
// from it.
struct SecaoFornecedor {
    qint64 CodFor = 0;
    QString Nome;
    QString Email;
    QList<QPair<qint64, qint64>> PedidosAssociados;   // (offer, associate), each once, in order of first line
    int Linhas = 0;
};

// A registration row of an associate for the listing's last block.
struct DadosAssociado {
    qint64 Codigo = 0;
    QString Nome, Abrev, Cgc, InsEst, Endereco, Cep, Uf, Bairro, Cidade, Telefones, Fax, Email, Contato1, Contato2;
};

// Reads the associates among `codigos` in one statement.
std::vector<DadosAssociado> LeDadosAssociados(platform::Connection &conexao, const QList<qint64> &codigos);

// Writes the lines as the listing's text through the report writer (the
// report already started). Feed every line, then termina().
class TextoListagemFornecedores {
public:
    TextoListagemFornecedores(EstadoRelatorio &rel, int ordem, const QDate &hoje);
    void linha(const LinhaFornecedor &l);
    // Ends the last section; with `dadosCadastrais`, the registration block
    // from `associados` (read by LeDadosAssociados over associadosListados()).
    void termina();
    void blocoCadastral(const std::vector<DadosAssociado> &associados);

    const std::vector<SecaoFornecedor> &secoes() const { return secoes_; }
    // Every associate of the listed lines once, in order of its first line.
    const QList<qint64> &associadosListados() const { return associados_; }
    int linhas() const { return linhas_; }

    // Lines shared with the PDF and CSV.
    static QString linhaDetalhe(const LinhaFornecedor &l, int ordem);

private:
    void iniciaFornecedor(const LinhaFornecedor &l);
    void cabecalhoFornecedor();
    void cabecalhoListagem();
    void fechaGrupo();
    void fechaFornecedor();
    void abreGrupo(const LinhaFornecedor &l);
    EstadoRelatorio &rel_;
    int ordem_;
    QDate hoje_;
    std::vector<SecaoFornecedor> secoes_;
    QList<qint64> associados_;
    QSet<qint64> associadosVistos_;
    QSet<QPair<qint64, qint64>> paresVistos_;
    int linhas_ = 0;
    EscritaSecao escrita_;
    LinhaFornecedor atual_;   // the line whose section is open
    bool aberto_ = false;
    qint64 subTotal_ = 0, totalFornecedor_ = 0;                     // hundredths
    qint64 qtdProduto_ = 0, valorProduto_ = 0, trocaProduto_ = 0;   // thousandths, hundredths, thousandths
};
