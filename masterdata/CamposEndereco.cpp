/*
 * Lists the address and contact fields shared by associates and suppliers, in the order they are
 * laid out. Address, city, state and contact names are forced to capitals and the e-mail to lower
 * case. Phones and fax keep the letters as typed. The CEP is a whole number shown with all eight
 * digits.
 */
#include "masterdata/CamposEndereco.h"

namespace {

// The CEP column holds a number; a CEP has eight digits, "01000000" as much
// as "70040010", so it is shown and typed with all of them.
CampoCadastro cep()
{
    CampoCadastro c = Campo(QStringLiteral("EditCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"), TipoCampo::Inteiro);
    // In the entry panel, digitos caps typing at eight digits only, and pads a stored 1000000 back
    // to "01000000" when shown.
    c.digitos = 8;
    return c;
}

}   // namespace

std::vector<CampoCadastro> CamposEndereco()
{
    using T = TipoCampo;
    const Letra M = Letra::Maiuscula;
    return {
        Campo(QStringLiteral("EditEndereco"), QStringLiteral("Endereço"), QStringLiteral("ENDERECO"), T::Texto, M),
        Campo(QStringLiteral("EditBairro"), QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), T::Texto, M),
        Campo(QStringLiteral("EditCidade"), QStringLiteral("Cidade"), QStringLiteral("CIDADE"), T::Texto, M),
        Campo(QStringLiteral("EditUF"), QStringLiteral("UF"), QStringLiteral("UF"), T::Texto, M),
        cep(),
        Campo(QStringLiteral("EditFones"), QStringLiteral("Fones"), QStringLiteral("TELEFONES"), T::Texto),
        Campo(QStringLiteral("EditFax"), QStringLiteral("Fax"), QStringLiteral("FAX"), T::Texto),
        Campo(QStringLiteral("EditContato1"), QStringLiteral("1º Contato"), QStringLiteral("CONTATO1"), T::Texto, M),
        Campo(QStringLiteral("EditContato2"), QStringLiteral("2º Contato"), QStringLiteral("CONTATO2"), T::Texto, M),
        Campo(QStringLiteral("EditEmail"), QStringLiteral("E-mail"), QStringLiteral("EMAIL"), T::Texto, Letra::Minuscula),
    };
}
