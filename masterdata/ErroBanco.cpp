#include "masterdata/ErroBanco.h"

#include "foundation/Mensagens.h"
#include "platform/db/DbError.h"

bool ExecutaProtegido(QWidget *janela, const std::function<void()> &acao)
{
    try {
        acao();
        return true;
    } catch (const platform::DbError &e) {
        MensagemErro(janela, e.message());
        return false;
    } catch (const std::exception &e) {
        // Nothing may leave a Qt slot: whatever else failed is shown too.
        MensagemErro(janela, QString::fromUtf8(e.what()));
        return false;
    }
}
