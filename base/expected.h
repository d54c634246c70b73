// A value or the failure that took its place: how operations report failures across modules.
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace tavrok {

// Wraps a failure so that constructing an Expected from it selects the error alternative, even
// when T and E are the same type, as in Expected<std::string, std::string>.
template <class E>
struct Unexpected {
    E error;
};

template <class E>
Unexpected<E> unexpected(E error) {
    return {std::move(error)};
}

template <class T, class E>
class Expected {
  public:
    // Index 0 holds the value and index 1 the error; in_place_index picks the alternative by
    // position, which a variant of two identical types needs.
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // std::get throws std::bad_variant_access when the error is held, so check has_value() first.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

// Success that carries no value, or the failure.
template <class E>
class Expected<void, E> {
  public:
    Expected() = default;
    Expected(Unexpected<E> failure) : error_(std::move(failure.error)) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }

    // Precondition: has_value() is false; otherwise the empty optional is dereferenced.
    const E& error() const& { return *error_; }
    E&& error() && { return *std::move(error_); }

  private:
    std::optional<E> error_;
};

}  // namespace tavrok
