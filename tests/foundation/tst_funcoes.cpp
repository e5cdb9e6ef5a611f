/*
 * Table-driven tests for the helper routines: text validation by mode, fixed-width text, colour
 * strings, setting QObject properties from text, and identifying the station. Each _data slot
 * builds rows that QTest feeds one at a time, through QFETCH, to the slot with the same name. Alvo
 * gives AplicaPropriedade a target with one property per supported type, plus an unsupported QDate
 * property and a read-only one. The QLineEdit cases cover the Color name and standard widget
 * properties. ModalDriver collects the messages DefinePropriedade shows, so the tests can run
 * without a user.
 */
#include "foundation/UFuncoes1.h"
#include "tests/support/ModalDriver.h"

#include "tests/support/TestMain.h"

#include <QDate>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSysInfo>

// A component with one property of each kind the setter converts to.
class Alvo : public QObject {
    Q_OBJECT
public:
    // Q_ENUM registers the key names, which lets a text such as "destacado" select Destacado.
    enum Modo { Normal, Destacado };
    Q_ENUM(Modo)

    Q_PROPERTY(int Inteiro MEMBER inteiro)
    Q_PROPERTY(QChar Caractere MEMBER caractere)
    Q_PROPERTY(double Numero MEMBER numero)
    Q_PROPERTY(QString Texto MEMBER texto)
    Q_PROPERTY(QVariant Variante MEMBER variante)
    Q_PROPERTY(qlonglong Grande MEMBER grande)
    Q_PROPERTY(Modo ModoExibicao MEMBER modo)
    Q_PROPERTY(bool Ativo MEMBER ativo)
    Q_PROPERTY(QDate Data MEMBER data)
    Q_PROPERTY(int SoLeitura READ soLeitura)

    int soLeitura() const { return 7; }

    // These defaults are what a row expects to read back when a value is rejected; for example,
    // "4x" leaves Inteiro at 0.
    int inteiro = 0;
    QChar caractere;
    double numero = 0;
    QString texto;
    QVariant variante;
    qlonglong grande = 0;
    Modo modo = Normal;
    bool ativo = false;
    QDate data;
};

class TstFuncoes : public QObject {
    Q_OBJECT
private slots:
    void validaValor_data();
    void validaValor();
    void textoFixo_data();
    void textoFixo();
    void corDelphi_data();
    void corDelphi();
    void aplicaPropriedade_data();
    void aplicaPropriedade();
    void corDoCampo();
    void propriedadesDeWidget();
    void definePropriedadeAvisa();
    void estacao();
};

void TstFuncoes::validaValor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("valido");
    // Blank and empty text is invalid in every mode. addRow puts the mode into the row name so
    // that each row name stays unique.
    for (const char *modo : {"N", "F", "D", "T"}) {
        QTest::addRow("brancos %s", modo) << "   " << modo << false;
        QTest::addRow("vazio %s", modo) << "" << modo << false;
    }
    QTest::newRow("inteiro") << "123"
                             << "N" << true;
    QTest::newRow("inteiro negativo") << "-45"
                                      << "N" << true;
    // Spaces around an integer are accepted, but a comma is not.
    QTest::newRow("inteiro com espacos") << " 12 "
                                         << "N" << true;
    QTest::newRow("inteiro com virgula") << "1,5"
                                         << "N" << false;
    // N rejects eleven nines even though they are all digits, so the mode has an upper limit.
    QTest::newRow("inteiro grande demais") << "99999999999"
                                           << "N" << false;
    QTest::newRow("letras N") << "12a"
                              << "N" << false;
    // F takes the comma as the decimal separator. A point is refused both as a decimal point and
    // as a thousands separator, and so is "nan".
    QTest::newRow("decimal com virgula") << "1,5"
                                         << "F" << true;
    QTest::newRow("decimal inteiro") << "42"
                                     << "F" << true;
    QTest::newRow("decimal com ponto") << "1.5"
                                       << "F" << false;
    QTest::newRow("milhar com ponto") << "1.500"
                                      << "F" << false;
    QTest::newRow("nan") << "nan"
                         << "F" << false;
    // D reads day/month/two-digit year: 29/02/08 passes because 2008 is a leap year, while 30/02
    // and month 25 fail.
    QTest::newRow("data") << "05/03/08"
                          << "D" << true;
    QTest::newRow("data 29 fev bissexto") << "29/02/08"
                                          << "D" << true;
    QTest::newRow("data inexistente") << "30/02/08"
                                      << "D" << false;
    QTest::newRow("data mes primeiro") << "03/25/08"
                                       << "D" << false;
    QTest::newRow("hora") << "14:30:00"
                          << "T" << true;
    // T accepts a one-digit hour without seconds and rejects hour 25.
    QTest::newRow("hora curta") << "9:05"
                                << "T" << true;
    QTest::newRow("hora invalida") << "25:00"
                                   << "T" << false;
    // Mode letters must be upper case, and any unknown mode gives false.
    QTest::newRow("modo desconhecido") << "123"
                                       << "X" << false;
    QTest::newRow("modo minusculo") << "123"
                                    << "n" << false;
}

void TstFuncoes::validaValor()
{
    QFETCH(QString, texto);
    QFETCH(QString, modo);
    QFETCH(bool, valido);
    QCOMPARE(ValidaValor(texto, modo), valido);
}

// One table for the three fixed-width routines: `rotina` names which one.
void TstFuncoes::textoFixo_data()
{
    QTest::addColumn<QString>("rotina");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("opcao");   // FormataTexto: flag; CompletaTexto: side
    QTest::addColumn<QString>("esperado");

    // With flag 1 the plain letters are raised but the accented ones are not: "ação é" becomes
    // "AçãO é". Width 0 neither pads nor cuts.
    QTest::newRow("formata acentos ficam") << "F"
                                           << "ação é" << 0 << 1 << "AçãO é";
    QTest::newRow("formata preenche") << "F"
                                      << "abcd" << 6 << 0 << "abcd  ";
    QTest::newRow("formata maiuscula e preenche") << "F"
                                                  << "abcd" << 6 << 1 << "ABCD  ";
    QTest::newRow("formata corta") << "F"
                                   << "abcdefgh" << 3 << 1 << "ABC";
    QTest::newRow("formata sem largura") << "F"
                                         << "abc" << 0 << 0 << "abc";
    // For CompletaTexto, side 1 pads on the right and side 2 on the left. Any other side, or width
    // 0, returns the text unchanged, and longer text is never cut.
    QTest::newRow("completa direita") << "C"
                                      << "12" << 5 << 1 << "12***";
    QTest::newRow("completa esquerda") << "C"
                                       << "12" << 5 << 2 << "***12";
    QTest::newRow("completa lado invalido") << "C"
                                            << "12" << 5 << 3 << "12";
    QTest::newRow("completa largura zero") << "C"
                                           << "12" << 0 << 1 << "12";
    QTest::newRow("completa mais longo") << "C"
                                         << "123456" << 5 << 1 << "123456";
    // AlinhaDireita pads on the left up to the width, but cuts longer text from the end: "abcde"
    // at width 3 gives "abc".
    QTest::newRow("alinha") << "A"
                            << "12" << 5 << 0 << "   12";
    QTest::newRow("alinha corta no inicio") << "A"
                                            << "abcde" << 3 << 0 << "abc";
    QTest::newRow("alinha exato") << "A"
                                  << "abc" << 3 << 0 << "abc";
}

void TstFuncoes::textoFixo()
{
    QFETCH(QString, rotina);
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(int, opcao);
    QFETCH(QString, esperado);
    QString r;
    // The argument orders differ: FormataTexto takes the flag before the width, while
    // CompletaTexto takes the fill character, then the width, then the side.
    if (rotina == "F")
        r = FormataTexto(texto, opcao, largura);
    else if (rotina == "C")
        r = CompletaTexto(texto, u'*', largura, opcao);
    else
        r = AlinhaDireita(texto, largura);
    QCOMPARE(r, esperado);
}

void TstFuncoes::corDelphi_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("cor");
    // The number after $ is read with its low byte as red: $00F0F1D7 gives red D7, green F1, blue
    // F0. The decimal 14608359 is 0xDEE7E7 and gives E7, E7, DE the same way.
    QTest::newRow("foco") << "$00F0F1D7" << QColor(0xD7, 0xF1, 0xF0);
    QTest::newRow("painel decimal") << "14608359" << QColor(0xE7, 0xE7, 0xDE);
    QTest::newRow("painel da grade") << "$00F5AA8B" << QColor(0x8B, 0xAA, 0xF5);
    // An empty string, a lone $, plain words and a value with its top byte set all give an invalid
    // QColor.
    QTest::newRow("vazio") << "" << QColor();
    QTest::newRow("so cifrao") << "$" << QColor();
    QTest::newRow("cor do sistema") << "$80000005" << QColor();
    QTest::newRow("texto") << "azul" << QColor();
}

void TstFuncoes::corDelphi()
{
    QFETCH(QString, texto);
    QFETCH(QColor, cor);
    QCOMPARE(CorDelphi(texto), cor);
    // The unsigned overload uses the same layout: 14671839 is 0xDFDFDF.
    QCOMPARE(CorDelphi(14671839u), QColor(0xDF, 0xDF, 0xDF));
}

void TstFuncoes::aplicaPropriedade_data()
{
    QTest::addColumn<QString>("propriedade");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<ResultadoPropriedade>("resultado");
    QTest::addColumn<QVariant>("lido");   // the property afterwards

    using R = ResultadoPropriedade;
    QTest::newRow("inteiro") << "Inteiro"
                             << "42" << R::Definida << QVariant(42);
    QTest::newRow("nome em outra caixa") << "inteiro"
                                         << "-3" << R::Definida << QVariant(-3);
    // A rejected value leaves the property untouched, so lido holds the field's default.
    QTest::newRow("inteiro invalido") << "Inteiro"
                                      << "4x" << R::ValorInvalido << QVariant(0);
    // A QChar property takes the first character of the text, and empty text is rejected.
    QTest::newRow("caractere") << "Caractere"
                               << "Sim" << R::Definida << QVariant(QChar(u'S'));
    QTest::newRow("caractere vazio") << "Caractere"
                                     << "" << R::ValorInvalido << QVariant(QChar());
    // Doubles follow the same comma rule as mode F, so "2.5" is rejected and Numero stays 0.
    QTest::newRow("numero com virgula") << "Numero"
                                        << "2,5" << R::Definida << QVariant(2.5);
    QTest::newRow("numero com ponto") << "Numero"
                                      << "2.5" << R::ValorInvalido << QVariant(0.0);
    QTest::newRow("texto") << "Texto"
                           << "Olá, mundo" << R::Definida << QVariant("Olá, mundo");
    QTest::newRow("variante") << "Variante"
                              << "abc" << R::Definida << QVariant("abc");
    QTest::newRow("64 bits") << "Grande"
                             << "9000000000" << R::Definida << QVariant(9000000000LL);
    // Enumeration keys are matched without regard to case. An unknown key is rejected and leaves
    // Normal.
    QTest::newRow("enumeracao") << "ModoExibicao"
                                << "destacado" << R::Definida << QVariant::fromValue(Alvo::Destacado);
    QTest::newRow("enumeracao desconhecida") << "ModoExibicao"
                                             << "Piscando" << R::ValorInvalido << QVariant::fromValue(Alvo::Normal);
    QTest::newRow("logico") << "Ativo"
                            << "True" << R::Definida << QVariant(true);
    // The QDate property exists but has no conversion, so the result is TipoNaoSuportado and the
    // date stays null.
    QTest::newRow("tipo nao suportado") << "Data"
                                        << "05/03/08" << R::TipoNaoSuportado << QVariant(QDate());
    QTest::newRow("nao achada") << "Inexistente"
                                << "1" << R::NaoAchada << QVariant();
    // A property with no setter counts as not found, and its value stays 7.
    QTest::newRow("somente leitura") << "SoLeitura"
                                     << "1" << R::NaoAchada << QVariant(7);
    // On an object that is not a widget, Color is not found.
    QTest::newRow("cor fora de widget") << "Color"
                                        << "$00F0F1D7" << R::NaoAchada << QVariant();
}

void TstFuncoes::aplicaPropriedade()
{
    QFETCH(QString, propriedade);
    QFETCH(QString, valor);
    QFETCH(ResultadoPropriedade, resultado);
    QFETCH(QVariant, lido);
    Alvo alvo;
    QCOMPARE(AplicaPropriedade(&alvo, propriedade, valor), resultado);
    // Rows whose property does not exist carry an invalid lido, so there is nothing to read back.
    if (lido.isValid()) {
        // Names are matched regardless of case; read back under the declared one.
        const QByteArray nome = propriedade == "inteiro" ? "Inteiro" : propriedade.toLatin1();
        QCOMPARE(alvo.property(nome.constData()), lido);
    }
}

// The record forms paint the focused field with CorFoco and the others back
// with the normal window colour.
void TstFuncoes::corDoCampo()
{
    QLineEdit edit;
    const QColor normal = edit.palette().color(QPalette::Base);
    // Color writes the Base role of the palette. The name clWindow brings back the colour the edit
    // had before, and text that is not a colour is rejected and leaves the palette as it was.
    QCOMPARE(AplicaPropriedade(&edit, "Color", "$00F0F1D7"), ResultadoPropriedade::Definida);
    QCOMPARE(edit.palette().color(QPalette::Base), QColor(0xD7, 0xF1, 0xF0));
    QCOMPARE(AplicaPropriedade(&edit, "Color", "clWindow"), ResultadoPropriedade::Definida);
    QCOMPARE(edit.palette().color(QPalette::Base), normal);
    QCOMPARE(AplicaPropriedade(&edit, "Color", "verde"), ResultadoPropriedade::ValorInvalido);
    QCOMPARE(edit.palette().color(QPalette::Base), normal);
}

void TstFuncoes::propriedadesDeWidget()
{
    QLineEdit edit;
    // Other names reach the Qt properties of the widget. Enumeration and flag values are given by
    // their key names, with flags joined by |.
    QCOMPARE(AplicaPropriedade(&edit, "echoMode", "Password"), ResultadoPropriedade::Definida);
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QCOMPARE(AplicaPropriedade(&edit, "alignment", "AlignRight|AlignVCenter"), ResultadoPropriedade::Definida);
    QCOMPARE(edit.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(AplicaPropriedade(&edit, "maxLength", "12"), ResultadoPropriedade::Definida);
    QCOMPARE(edit.maxLength(), 12);
}

void TstFuncoes::definePropriedadeAvisa()
{
    Alvo alvo;
    // Only the failures produce messages: not found and unsupported give one each, while the
    // successful Inteiro call adds none and still sets the field to 5.
    ModalDriver usuario(true);
    DefinePropriedade(&alvo, "Inexistente", "1");
    DefinePropriedade(&alvo, "Data", "05/03/08");
    DefinePropriedade(&alvo, "Inteiro", "5");
    QCOMPARE(usuario.messages(), (QStringList{"Propriedade não achada", "Este tipo não é suportado por este programa"}));
    QCOMPARE(alvo.inteiro, 5);
}

void TstFuncoes::estacao()
{
    const QString ip = IPLocal();
    QHostAddress endereco;
    // IPLocal must return text that parses as an IPv4 address.
    QVERIFY2(endereco.setAddress(ip) && endereco.protocol() == QAbstractSocket::IPv4Protocol, qPrintable(ip));
    // Debian resolves the host name to 127.0.1.1: the address must come from
    // an interface instead, and be the loopback only when there is no other.
    bool haOutro = false;
    // haOutro becomes true when any interface that is up and not loopback has a non-loopback IPv4
    // address.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            haOutro = haOutro || (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback());
    }
    // The result may be loopback only when no such address exists, and in that case it must be
    // exactly 127.0.0.1.
    QCOMPARE(endereco.isLoopback(), !haOutro);
    if (!haOutro)
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));

    const QString nome = NomeEstacao();
    QVERIFY(!nome.isEmpty());
    // The station name is non-empty, at most 15 characters long, and a prefix of the host name, so
    // a longer host name is cut at 15 characters.
    QVERIFY(nome.size() <= 15);
    QVERIFY(QSysInfo::machineHostName().startsWith(nome));
}

VEXA_TEST_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
