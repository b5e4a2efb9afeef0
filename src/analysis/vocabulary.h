// The words of a vocabulary: the one table of the names of its values, in the
// order of their enum (or of their index), which the command lines, the
// settings file and the results read and write, so that each name is spelt
// once, beside its enum. The languages, the views, the window functions and
// the pitch modes each have theirs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tonvelle {

template <typename Value, std::size_t N>
class Vocabulary {
public:
  constexpr explicit Vocabulary(const std::array<std::string_view, N>& names) : names_(names) {}

  static constexpr std::size_t Size() { return N; }
  constexpr const std::array<std::string_view, N>& Names() const { return names_; }

  constexpr std::string_view NameOf(Value value) const { return names_[static_cast<std::size_t>(value)]; }

  // The value of that name, exactly as NameOf writes it; none for any other text.
  constexpr std::optional<Value> Named(std::string_view name) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (names_[i] == name) {
        return static_cast<Value>(i);
      }
    }
    return std::nullopt;
  }

private:
  std::array<std::string_view, N> names_;
};

}  // namespace tonvelle
