/*
 * A fixed-size confirmation dialog for deleting a record. It shows a question icon and a bold blue
 * question, with "&Sim" wired to accept and "&Não" wired to reject. ConfirmaExclusao centres it,
 * runs it modally and reports true only when it was accepted.
 */
#include "masterdata/UFormExclusao.h"

#include "foundation/Aparencia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormExclusao::TFormExclusao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormExclusao"));
    setWindowTitle(QStringLiteral("Confirmar Exclusão"));
    // Leaves only the title and the close box, with no minimise or maximise buttons; the close box
    // rejects, like No.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Deseja realmente excluir este registro?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Times New Roman"), 14);
    f.setBold(true);
    Label1->setFont(f);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(p);
    Label1->setWordWrap(true);

    ButSim = new QPushButton(QStringLiteral("&Sim"), this);
    ButSim->setObjectName(QStringLiteral("ButSim"));
    ButNao = new QPushButton(QStringLiteral("&Não"), this);
    ButNao->setObjectName(QStringLiteral("ButNao"));
    // A stray Enter must not delete.
    ButNao->setDefault(true);
    connect(ButSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButNao, &QPushButton::clicked, this, &QDialog::reject);

    auto *topo = new QHBoxLayout;
    topo->addWidget(Image1);
    topo->addWidget(Label1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButSim);
    botoes->addWidget(ButNao);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(botoes);
    resize(380, 130);
    // Fixes the size at the 380x130 just set.
    setFixedSize(size());
}

bool ConfirmaExclusao(QWidget *parent)
{
    TFormExclusao dialogo(parent);
    aparencia::centraliza(&dialogo);
    // Rejected and closed both return false.
    return dialogo.exec() == QDialog::Accepted;
}
