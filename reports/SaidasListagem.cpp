#include "SaidasListagem.h"

#include "Impressao.h"
#include "ListagemFornecedores.h"
#include "Relatorio.h"
#include "Valores.h"

#include <QPrinter>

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

bool CsvListagemFornecedores::abre(const QString &caminho, QString *erro)
{
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, arquivo_.errorString());
        return false;
    }
    arquivo_.write("\xEF\xBB\xBF");
    grava({QStringLiteral("Fornecedor"), QStringLiteral("Associado"), QStringLiteral("Produto"), QStringLiteral("Barras"),
           QStringLiteral("Descrição"), QStringLiteral("Custo"), QStringLiteral("Quantidade"), QStringLiteral("Troca"),
           QStringLiteral("Total")});
    return true;
}

void CsvListagemFornecedores::grava(const QStringList &celulas) { arquivo_.write(celulas.join(u';').toUtf8() + "\r\n"); }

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
    const bool ok = arquivo_.flush() && arquivo_.error() == QFileDevice::NoError;
    if (!ok && erro)
        *erro = QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(arquivo_.fileName(), arquivo_.errorString());
    arquivo_.close();
    return ok;
}

bool GravaPdfRelatorio(const QString &relatorio, const QString &estilo, const QString &pdf, QString *erro)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(relatorio);
    OpcoesImpressao o;
    o.Estilo = estilo;
    return ImprimeComDriver(relatorio, o, printer, erro);
}
