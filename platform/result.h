// The one shape of an operation that can fail with a message: a value, or the reason there is
// none. Every layer returns it, so it lives in the lowest one.
//
//     platform::Result<Picture> picture = decodeBitmap(bytes);
//     if (!picture) return platform::Failure{"cannot read " + name + ": " + picture.reason()};
//     use(*picture);
//
// `Status` is the result of an operation that has no value to give back.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why an operation failed, in words for the person running the program.
struct Failure {
    std::string reason;
};

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The reason; only when !ok().
    const std::string& reason() const { return std::get<1>(state_).reason; }

  private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return failure_.reason; }

  private:
    Failure failure_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace platform
