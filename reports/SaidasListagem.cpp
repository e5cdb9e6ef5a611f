#include "reports/SaidasListagem.h"

#include "foundation/Relatorio.h"
#include "platform/file/SafeFile.h"
#include "reports/Impressao.h"
#include "reports/ListagemFornecedores.h"
#include "reports/Valores.h"

#include <QPdfWriter>

QString CsvListagemFornecedores::celula(const QString &texto, bool soTexto)
{
    QString t = SemControles(texto);
    if (!t.isEmpty() && (t.front() == u'=' || t.front() == u'+' || t.front() == u'-' || t.front() == u'@'))
        t.prepend(u'\'');
    // A spreadsheet reads a cell of digits as a number and shows a bar code
    // as 7,89E+12. A tab in front keeps it text in Excel and LibreOffice with
    // every digit; it is no formula, and a tab of the data itself became a
    // blank above, so only this one can lead a cell.
    if (soTexto && !t.isEmpty())
        t.prepend(u'\t');
    if (t.contains(u';') || t.contains(u'"'))
        t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return t;
}

CsvListagemFornecedores::CsvListagemFornecedores() = default;
CsvListagemFornecedores::~CsvListagemFornecedores() = default;

bool CsvListagemFornecedores::abre(const QString &caminho, QString *erro)
{
    arquivo_ = std::make_unique<platform::SafeFile>(caminho);
    if (!arquivo_->open()) {
        if (erro)
            *erro = arquivo_->errorText();
        arquivo_.reset();
        return false;
    }
    arquivo_->write("\xEF\xBB\xBF");
    grava({QStringLiteral("Fornecedor"), QStringLiteral("Associado"), QStringLiteral("Produto"), QStringLiteral("Barras"),
           QStringLiteral("Descrição"), QStringLiteral("Custo"), QStringLiteral("Quantidade"), QStringLiteral("Troca"),
           QStringLiteral("Total")});
    return true;
}

void CsvListagemFornecedores::grava(const QStringList &celulas)
{
    if (arquivo_)
        arquivo_->write(celulas.join(u';').toUtf8() + "\r\n");
}

void CsvListagemFornecedores::linha(const LinhaFornecedor &l)
{
    // Numbers are written as numbers (a leading "-" is a sign, not a formula).
    const QChar virgula(u',');
    grava({QString::number(l.CodFor), QString::number(l.CodAss), QString::number(l.CodPro), celula(l.Barras1, true), celula(l.Descricao),
           TextoUnidades(EmUnidades(l.Custo, 2), 2, virgula), TextoUnidades(EmUnidades(l.Quantidade, 3), 3, virgula),
           TextoUnidades(EmUnidades(l.Troca, 3), 3, virgula), TextoUnidades(EmUnidades(l.Quantidade * l.Custo, 2), 2, virgula)});
}

bool CsvListagemFornecedores::fecha(QString *erro)
{
    if (!arquivo_)
        return false;
    const bool ok = arquivo_->commit();
    if (!ok && erro)
        *erro = arquivo_->errorText();
    arquivo_.reset();
    return ok;
}

void CsvListagemFornecedores::descarta() { arquivo_.reset(); }

bool GravaPdfRelatorio(const QString &relatorio, const QString &estilo, const QString &pdf, QString *erro)
{
    // Drawn straight into a checked replace: a PDF the disk cut short never
    // takes the place of a whole one.
    platform::SafeFile saida(pdf);
    if (!saida.open()) {
        if (erro)
            *erro = saida.errorText();
        return false;
    }
    QString motivo;
    bool desenhou = false;
    {
        QPdfWriter folhas(&saida);
        folhas.setResolution(1200);
        folhas.setPageSize(QPageSize(QPageSize::A4));
        folhas.setTitle(relatorio);
        OpcoesImpressao o;
        o.Estilo = estilo;
        desenhou = DesenhaRelatorio(relatorio, o, folhas, &motivo);
    }
    if (desenhou && saida.commit())
        return true;
    if (erro)
        *erro = saida.failed()     ? saida.errorText()
                : motivo.isEmpty() ? QStringLiteral("Não foi possível gerar o PDF \"%1\".").arg(pdf)
                                   : motivo;
    return false;
}
