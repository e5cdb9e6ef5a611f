#pragma once

#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QSystemTrayIcon;
class RecebimentoFundo;
struct PedidoNovo;

// A small note beside the clerk's window: shown without taking the focus
// (keys typed into a quantity stay there), never modal; a click on its text
// does what the note is about, "Fechar" puts it away.
class NotaFundo : public QFrame {
    Q_OBJECT
public:
    NotaFundo(const QString &nome, QWidget *parent);

    QLabel *LabelTitulo = nullptr;
    QLabel *LabelTexto = nullptr;
    QPushButton *ButAcao = nullptr;   // hidden unless the note offers an action
    QPushButton *ButFechar = nullptr;

    void mostra(const QString &titulo, const QString &texto);

signals:
    void clicada();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// What the clerk sees of the background receive: a desktop notification
// through the system tray naming each new offer and its deadline, failures
// and refused files once each, and the offer of an update found. Without a
// system tray (some desktops, no display) the same texts come as notes
// beside the window the clerk works in.
class AvisoRecebimento : public QObject {
    Q_OBJECT
public:
    // `principal` is the main window; the store's confirmation window, when
    // open, is its child. `bandeja` false keeps to the notes.
    AvisoRecebimento(RecebimentoFundo &fundo, QWidget *principal, bool bandeja = temBandeja());
    ~AvisoRecebimento() override;

    static bool temBandeja();

    // The notes shown so far, null before.
    NotaFundo *notaPedidos() const { return notaPedidos_; }
    NotaFundo *notaFalha() const { return notaFalha_; }
    NotaFundo *notaAtualizacao() const { return notaAtualizacao_; }
    QSystemTrayIcon *bandeja() const { return bandeja_; }

    // Brings the confirmation window forward with the new offers listed.
    void abreConfirmacao();
    // "Instalar agora": the confirmation window closes, and the way out of
    // the session starts the updater.
    void instalaAtualizacao();

private:
    enum class Mensagem { Nenhuma, Pedidos, Falha, Atualizacao };

    QWidget *janela() const;
    NotaFundo *nota(QPointer<NotaFundo> &guardada, const QString &nome);
    void mostraPedidos(const QList<PedidoNovo> &novos);
    void mostraAviso(const QString &texto);
    void mostraAtualizacao();
    void mensagemClicada();

    RecebimentoFundo &fundo_;
    QWidget *principal_;
    QSystemTrayIcon *bandeja_ = nullptr;
    Mensagem ultima_ = Mensagem::Nenhuma;
    QPointer<NotaFundo> notaPedidos_;
    QPointer<NotaFundo> notaFalha_;
    QPointer<NotaFundo> notaAtualizacao_;
};
