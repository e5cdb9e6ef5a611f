#pragma once

#include "shell/ManutencaoTabelas.h"

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDMP;

// Check of every table, repair of the damaged ones or of all, with the
// server's answer per table.
class TFormManutencaoMySQL : public QDialog {
    Q_OBJECT
public:
    explicit TFormManutencaoMySQL(TDMP &dmp, QWidget *parent = nullptr);

    // The tables that the last check found damaged, until a repair.
    const QStringList &tabelasDanificadas() const { return danificadas_; }

    QTabWidget *PageControl1;
    QPushButton *ButAnalisar;
    QPushButton *ButRepararDanificados;
    QLabel *LabelRepararDanificados;
    QPushButton *ButRepararTodos;
    QGroupBox *GroupBox1;
    QTableWidget *StringGridBase1;

public slots:
    void ButAnalisarClick();
    void ButRepararDanificadosClick();
    void ButRepararTodosClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Runs `op` over `tabelas` through `q`, one grid row each; returns the damaged ones.
    QStringList percorre(const QStringList &tabelas, platform::Query &q, OperacaoTabela op);
    // Every table of "SHOW TABLES" (through ZeosQuery1), each through ZeosQuery2;
    // ends the run, and tells when the list itself could not be read.
    bool percorreTodas(OperacaoTabela op, QStringList &danificadas);
    void inicia(const QString &grupo);
    void termina();
    void limpaGrade();
    void mostraDanificados(bool visivel);

    TDMP &dmp_;
    QStringList danificadas_;
    bool rodando_ = false;
};
