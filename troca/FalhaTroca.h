#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A failure of the exchange that is neither the network's nor the
// database's: what kind of failure, and the Portuguese text for the box,
// naming the file or folder and the cause. Runs return it in their result.
struct FalhaTroca {
    enum class Tipo {
        Parametros,   // no communication parameters recorded
        Pasta,        // a local folder that cannot be made
        Gravacao,     // a file that cannot be written, flushed or replaced
        Recusa,       // a file refused on loading (empty, data that do not fit)
        Chave,        // this installation's key cannot be read
    };
    Tipo tipo = Tipo::Gravacao;
    QString mensagem;
};

// A value of an exchange step, or why there is none.
template <typename T>
class ResultadoTroca {
public:
    ResultadoTroca(T valor) : v_(std::move(valor)) {}
    ResultadoTroca(FalhaTroca falha) : v_(std::move(falha)) {}

    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }
    // Only after ok().
    const T &valor() const { return std::get<T>(v_); }
    const T &operator*() const { return valor(); }
    const T *operator->() const { return &valor(); }
    // Only after !ok().
    const FalhaTroca &falha() const { return std::get<FalhaTroca>(v_); }
    std::optional<FalhaTroca> falhaOu() const { return ok() ? std::nullopt : std::optional<FalhaTroca>(falha()); }

private:
    std::variant<T, FalhaTroca> v_;
};
