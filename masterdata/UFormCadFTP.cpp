/*
 * Builds the configuration of the installation parameters window, which edits the single genpar
 * row, and the two helpers that window relies on. ConfigCadFTP fills a ConfigCadastro with no
 * grid, no New or Delete buttons, the entry fields mapped to genpar columns, the save checks and
 * an aoCriar hook. MostraCadFTP hands that configuration to MostraCadastro, which runs a
 * TFormCadastro modally. The password fields can never be typed into: their button asks for the
 * password, enciphers it through CifraSenhaParametro and writes only the cipher text into the
 * field, so it is written with the rest of the row when ButGravar saves.
 */
#include "masterdata/UFormCadFTP.h"

#include "foundation/Cifras.h"
#include "foundation/DialogoSenha.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/CadastrosBanco.h"
#include "masterdata/UFormCadastro.h"
#include "troca/PrazoLembretes.h"

#include <QLineEdit>
#include <QToolButton>

// The limit is checked on the byte count BytesTextoCifra gives, not on the QString length, and a
// text of exactly `maximo` bytes passes: with kMaxSenhaFTP 14, 14 bytes are enciphered and 15
// return nothing.
std::optional<QString> CifraSenhaParametro(const QString &senha, int maximo, const QByteArray &chaveTexto)
{
    if (BytesTextoCifra(senha).size() > maximo)
        return std::nullopt;
    // The cipher text is returned as CriptografaTexto gives it; callers store it as the field's
    // text.
    return CriptografaTexto(QStringLiteral("C"), senha, chaveTexto);
}

namespace {

// ButAlterarSenha1Click / ButAlterarSenha2Click: the new password is asked
// masked and only its cipher text reaches the field; an empty answer keeps
// the stored one. Saved with ButGravar, dropped with ButCancelar.
void alteraSenha(TFormCadastro &janela, const QString &campo, const QString &botao, const QString &qual, int maximo)
{
    const QString senha =
        PedeSenha(QStringLiteral(">>> Confirmando a Senha"), QStringLiteral("Digite a Senha:"), {}, 1, false, true, {}, {});
    if (senha.isEmpty())
        return;
    // The key comes from the session's settings, so every station that reads genpar has to use the
    // same chaveTexto.
    const std::optional<QString> cifra = CifraSenhaParametro(senha, maximo, janela.dmp().Settings.chaves.chaveTexto);
    if (!cifra) {
        // The field keeps its old cipher text. `qual` names which password ("do FTP" or "do
        // E-mail") and `maximo` its limit; the focus goes back to the button because the field
        // itself is disabled.
        MensagemAviso(&janela,
                      QStringLiteral("A Senha %1 pode ter no máximo %2 caracteres.\rA senha não foi alterada.").arg(qual).arg(maximo));
        if (QWidget *b = janela.campo(botao))
            b->setFocus();
        return;
    }
    // Only the entry field changes here; the row receives the value when ButGravarClick transfers
    // the fields, and Cancel drops it.
    janela.defineTexto(campo, *cifra);
}

// A stored password: never typed, shown as one mask character per cipher
// character, changed only through its button.
CampoCadastro senha(const QString &nome, const QString &rotulo, const QString &coluna, const QString &botao, const QString &qual,
                    int maximo)
{
    CampoCadastro c = Campo(nome, rotulo, coluna, TipoCampo::Texto);
    // Keeps the field disabled in edit state as well, so the button is the only way to change it.
    c.sempreDesabilitado = true;
    // The lambda copies the names and the limit, so it outlives this call. Its picker slot is left
    // empty, so TFormCadastro::escolhe opens no picker and runs only this hook.
    c.botao = BotaoEscolha{botao, {}, [=](TFormCadastro &janela) { alteraSenha(janela, nome, botao, qual, maximo); }};
    return c;
}

}   // namespace

// The TDMP is not used: every value here is fixed.
ConfigCadastro ConfigCadFTP(TDMP &)
{
    using T = TipoCampo;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormCadFTP");
    c.titulo = QStringLiteral(">>> Cadastro de Parâmetros");
    c.grade.tabela = QStringLiteral("genpar");
    // An empty key list: the window neither generates nor checks a key, and the record set holds
    // just the one row.
    c.grade.chave = {};   // one row
    // Every column: the default message is a long text.
    c.grade.sql = SqlOrdenado(c.grade.tabela, {}, Colunas::Todas);
    // The record set is still opened and followed; only the grid is hidden.
    c.semGrade = true;
    c.focoPesquisaAoAbrir = false;
    // With a single row, New and Delete would add or remove the installation's parameters, so
    // their buttons are hidden.
    c.botoesOcultos = {QStringLiteral("ButNovo"), QStringLiteral("ButApagar")};
    // Shown when Edit is pressed and genpar has no row yet.
    c.semRegistroEditar = QStringLiteral("Não há registros cadastrados!");
    // No key is typed or generated, so the save skips both key steps.
    c.chaveNova = ChaveNova::Nenhuma;
    c.focoEdicao = QStringLiteral("EditEndereco");
    // Each Campo ties an entry field to its label, its genpar column and its type; the order is
    // the order of the entry panel.
    c.campos = {
        Campo(QStringLiteral("EditEndereco"), QStringLiteral("Endereço"), QStringLiteral("FTP"), T::Texto),
        Campo(QStringLiteral("EditPasta"), QStringLiteral("Pasta"), QStringLiteral("PATH"), T::Texto),
        Campo(QStringLiteral("EditUsuario"), QStringLiteral("Usuário"), QStringLiteral("USER"), T::Texto),
        senha(QStringLiteral("EditSenha"), QStringLiteral("Senha"), QStringLiteral("PASS"), QStringLiteral("ButAlterarSenha1"),
              QStringLiteral("do FTP"), kMaxSenhaFTP),
        Campo(QStringLiteral("EditSequencia"), QStringLiteral("Sequência"), QStringLiteral("SEQUENCIA"), T::Inteiro),
        Campo(QStringLiteral("EditDias"), QStringLiteral("Nº de dias"), QStringLiteral("DIAS"), T::Inteiro),
        Campo(QStringLiteral("EditURLDataHora"), QStringLiteral("Url para Confirmação de Data/Hora:"), QStringLiteral("URLHORA"), T::Texto),
        Campo(QStringLiteral("EditLembretes"), QStringLiteral("Lembretes (horas antes do prazo, ex.: 24;2)"), QStringLiteral("LEMBRETES"),
              T::Texto),
        Campo(QStringLiteral("EditIntervaloRecebe"), QStringLiteral("Receber Pedidos a cada (min., 0 = desligado)"),
              QStringLiteral("INTERVALORECEBE"), T::Inteiro),
        Campo(QStringLiteral("EditEmail"), QStringLiteral("E-mail"), QStringLiteral("EMAIL"), T::Texto, Letra::Minuscula),
        Campo(QStringLiteral("EditHost"), QStringLiteral("Host SMTP"), QStringLiteral("EMAILHOST"), T::Texto),
        Campo(QStringLiteral("EditPorta"), QStringLiteral("Porta"), QStringLiteral("EMAILPORT"), T::Inteiro),
        Campo(QStringLiteral("EditLogin"), QStringLiteral("Login do Usuário"), QStringLiteral("EMAILUSER"), T::Texto),
        senha(QStringLiteral("EditEmailSenha"), QStringLiteral("Senha do Usuário"), QStringLiteral("EMAILPASS"),
              QStringLiteral("ButAlterarSenha2"), QStringLiteral("do E-mail"), kMaxSenhaEmail),
        Campo(QStringLiteral("EditAssunto"), QStringLiteral("Assunto Padrão"), QStringLiteral("EMAILASS"), T::Texto),
        Campo(QStringLiteral("MemoMenssagem"), QStringLiteral("Menssagem Padrão"), QStringLiteral("EMAILMENS"), T::Memo),
    };
    // Run in order at each save; the first that fails stops the save, shows its message and
    // focuses its field.
    c.validacoes = {
        ValidaValorCampo(QStringLiteral("EditSequencia"), QStringLiteral("N"),
                         QStringLiteral("Preencha o campo Sequência com um Número Válido!")),
        ValidaValorCampo(QStringLiteral("EditDias"), QStringLiteral("N"),
                         QStringLiteral("Preencha o campo Nº de Dias com um Número Válido!")),
        ValidaValorCampo(QStringLiteral("EditPorta"), QStringLiteral("N"), QStringLiteral("Preencha o campo Porta com um Número Válido!")),
        // Empty: no reminders of the deadline.
        Validacao{[](TFormCadastro &janela) { return LeAntecedencias(janela.texto(QStringLiteral("EditLembretes"))).has_value(); },
                  QStringLiteral("Preencha o campo Lembretes com horas de 1 a %1 separadas por \";\" (por exemplo 24;2), ou deixe-o "
                                 "vazio para não enviar lembretes!")
                      .arg(kAntecedenciaMaxima),
                  Caixa::Mensagem, QStringLiteral("EditLembretes")},
        {[](TFormCadastro &janela) { return IntervaloRecebeValido(janela.texto(QStringLiteral("EditIntervaloRecebe"))); },
         QStringLiteral("Preencha o campo Receber Pedidos a cada com 0 (desligado) ou de %1 a %2 minutos!")
             .arg(kIntervaloRecebeMinimo)
             .arg(kIntervaloRecebeMaximo),
         Caixa::Mensagem, QStringLiteral("EditIntervaloRecebe")},
    };
    // Runs at the end of the window's constructor, after every field and button exists, so the
    // lookups by name find them.
    c.aoCriar = [](TFormCadastro &janela) {
        // A masked echo shows one mask character per character of the stored cipher text.
        for (const char *nome : {"EditSenha", "EditEmailSenha"})
            qobject_cast<QLineEdit *>(janela.campo(QString::fromLatin1(nome)))->setEchoMode(QLineEdit::Password);
        // Picture buttons rather than the pickers' red "...".
        for (const char *nome : {"ButAlterarSenha1", "ButAlterarSenha2"}) {
            auto *b = qobject_cast<QToolButton *>(janela.campo(QString::fromLatin1(nome)));
            b->setFont(janela.font());
            b->setPalette(janela.palette());
            b->setText(QStringLiteral("<- Alterar Senha"));
            b->setToolTip(QStringLiteral("Alterar Senha"));
        }
    };
    return c;
}

// Text that is empty or not an integer fails, unlike the empty Lembretes field. Example: " 0 "
// passes (off), "1" fails (below 2), "240" passes, "241" fails.
bool IntervaloRecebeValido(const QString &texto)
{
    bool ok = false;
    const int minutos = texto.trimmed().toInt(&ok);
    return ok && (minutos == 0 || (minutos >= kIntervaloRecebeMinimo && minutos <= kIntervaloRecebeMaximo));
}

// The window works on its own copy of the configuration and lives only for the modal run.
void MostraCadFTP(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigCadFTP(dmp)); }
