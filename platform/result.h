// The one shape of an operation that can fail: a value, or why there is none. Every layer
// returns it, so it lives in the lowest one.
//
//     platform::Result<common::BmpFile> bmp = common::BmpFile::open(path);
//     if (!bmp) return platform::Failure{"cannot read " + name + ": " + bmp.reason()};
//     use(bmp->size());
//
// The error is a `Failure`, the reason in words, unless a caller needs the fault's fields to
// build its own message: then it is a type of its own (`Result<SequenceRecord,
// SequenceReadFault>`), read with error(). `Status` is the result of an operation that has no
// value to give back.
#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why an operation failed, in words for the person running the program.
struct Failure {
    std::string reason;
};

template <typename T, typename Error = Failure>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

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

    // Only when !ok().
    const Error& error() const { return std::get<1>(state_); }
    const std::string& reason() const requires std::same_as<Error, Failure> {
        return error().reason;
    }

  private:
    std::variant<T, Error> state_;
};

template <typename Error>
class [[nodiscard]] Result<void, Error> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // Only when !ok().
    const Error& error() const { return error_; }
    const std::string& reason() const requires std::same_as<Error, Failure> {
        return error_.reason;
    }

  private:
    Error error_{};
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace platform
