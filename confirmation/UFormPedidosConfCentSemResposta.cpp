/*
 * Lists the associates that have not answered an offer and writes them to a report file. The
 * constructor loads AssociadosSemResposta once into associados_, which fills the grid, the total
 * label and any later report. GravaRelatorioSemResposta opens a report in the session's report
 * state and writes a header, one line per associate, an optional contact line and a total. It
 * repeats the header whenever a line write returns true.
 */
#include "confirmation/UFormPedidosConfCentSemResposta.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/Relatorio.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

bool GravaRelatorioSemResposta(EstadoRelatorio &rel, const SessionState &sessao, int nroPed, const QString &fornecedor,
                               const QList<AssociadoSemResposta> &associados)
{
    // Offer number padded to seven digits with zeros, e.g. 42 becomes "0000042"; it goes into both
    // the report name and the title.
    const QString numero = QStringLiteral("%1").arg(nroPed, 7, 10, QLatin1Char('0'));
    // If the report cannot be started, false is returned before anything is written, and the
    // caller shows rel.ErroRelatorio.
    if (!IniciaRelatorio(rel, sessao, QStringLiteral("SemResposta") + numero, QStringLiteral("Confirmacoes"), QStringLiteral("N"), 0, true))
        return false;
    const auto cabecalho = [&] {
        GravaLinhaRelatorio(rel, QStringLiteral("Associados sem resposta ao Pedido %1 - %2").arg(numero, fornecedor));
        GravaLinhaRelatorio(rel, QStringLiteral("Emitido em %1   Página %2")
                                     .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))
                                     .arg(rel.PaginaRelatorio));
        GravaLinhaRelatorio(rel, QString(78, u'-'));
        GravaLinhaRelatorio(rel, QStringLiteral("Código  Abrev.  Nome                                      Telefones"));
        GravaLinhaRelatorio(rel, QString(78, u'-'));
    };
    cabecalho();
    for (const AssociadoSemResposta &a : associados) {
        // The code is padded to seven digits, then FormataTexto sizes the abbreviation to 6, the
        // name to 40 and the phones to 30, one space apart, to sit under the header's columns.
        const QString linha = QStringLiteral("%1 ").arg(a.codigo, 7, 10, QLatin1Char('0')) + FormataTexto(a.abrev, 0, 6) + u' ' +
                              FormataTexto(a.nome, 0, 40) + u' ' + FormataTexto(a.telefones, 0, 30);
        // A true return from GravaLinhaRelatorio is taken as the signal to write the header again.
        if (GravaLinhaRelatorio(rel, linha))
            cabecalho();
        // A contact line is written only when the trimmed contact is not empty, and it can trigger
        // a header too.
        if (!a.contato.trimmed().isEmpty() && GravaLinhaRelatorio(rel, QStringLiteral("        Contato: ") + a.contato.trimmed()))
            cabecalho();
    }
    GravaLinhaRelatorio(rel, QString(78, u'-'));
    GravaLinhaRelatorio(rel, QStringLiteral("Total: %1 associado(s) sem resposta").arg(associados.size()));
    // The page is completed before FinalizaRelatorio, whose result is this function's result.
    CompletaPaginaRelatorio(rel);
    return FinalizaRelatorio(rel);
}

TFormPedidosConfCentSemResposta::TFormPedidosConfCentSemResposta(TDMP &dmp, int nroPed, const QString &fornecedor, QWidget *parent)
    : QDialog(parent), dmp_(dmp), nroPed_(nroPed), fornecedor_(fornecedor)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentSemResposta"));
    setWindowTitle(QStringLiteral(">>> Associados sem Resposta"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setFont(aparencia::fonteFixaNegrito());
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Abrev."), QStringLiteral("Nome"), QStringLiteral("Telefones")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ButRelatorio = new QPushButton(QStringLiteral("&Gravar Relatório"), this);
    ButRelatorio->setObjectName(QStringLiteral("ButRelatorio"));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelTotal);
    layout->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButRelatorio);
    botoes->addWidget(ButFechar);
    layout->addLayout(botoes);
    connect(ButRelatorio, &QPushButton::clicked, this, &TFormPedidosConfCentSemResposta::ButRelatorioClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);

    // If the read does not complete, associados_ stays empty: an empty grid, a total of 0 and a
    // disabled report button.
    ExecutaProtegido(this, [this] { associados_ = AssociadosSemResposta(dmp_, nroPed_); });
    DBGrid1->setRowCount(static_cast<int>(associados_.size()));
    for (int i = 0; i < associados_.size(); ++i) {
        const AssociadoSemResposta &a = associados_[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(a.codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(a.abrev));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(a.nome));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(a.telefones));
    }
    DBGrid1->resizeColumnsToContents();
    LabelTotal->setText(QStringLiteral("Pedido %1: %2 associado(s) sem resposta")
                            .arg(QStringLiteral("%1").arg(nroPed_, 7, 10, QLatin1Char('0')))
                            .arg(associados_.size()));
    // The report button stays disabled when there are no rows to report.
    ButRelatorio->setEnabled(!associados_.isEmpty());
    aparencia::tamanhoInicial(this, QSize(560, 360));
}

void TFormPedidosConfCentSemResposta::ButRelatorioClick()
{
    EstadoRelatorio &rel = dmp_.Sessao.Relatorio;
    if (!GravaRelatorioSemResposta(rel, dmp_.Sessao, nroPed_, fornecedor_, associados_)) {
        MensagemAviso(this, rel.ErroRelatorio);
        return;
    }
    // A report viewer set for every report has shown it already.
    if (rel.MostraRelatorio)
        return;
    // mostraRelatorio, when set, gets the written file's path; otherwise the path is shown in a
    // message.
    if (mostraRelatorio)
        mostraRelatorio(rel.ArquivoRelatorio);
    else
        MensagemInformacao(this, QStringLiteral("Relatório gravado em:\r") + rel.ArquivoRelatorio);
}
