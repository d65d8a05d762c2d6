// The published-property table of a record class: what the XML serialization knows of each
// property (name, kind, integer width, member names, accessors), in declaration order.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace lira {

class XmlRecord;

enum class PropertyKind { Integer, Enumeration, String, Set };

// Ordinals (integers, enumeration ordinals, set bit masks) travel as int64_t.
using PropertyValue = std::variant<std::int64_t, std::u16string>;

struct PropertyInfo {
  std::u16string_view name;
  PropertyKind kind = PropertyKind::String;
  int width = 0;  // storage bytes of an Integer
  bool isSigned = false;
  std::span<const std::u16string_view> members;        // names of an Enumeration or Set, by ordinal
  std::function<PropertyValue(const XmlRecord&)> get;  // empty: not readable
  std::function<void(XmlRecord&, const PropertyValue&)> set;  // empty: not writable
};

using PropertyTable = std::vector<PropertyInfo>;

// A set of the members of enumeration E (ordinals 0..31).
template <class E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr EnumSet FromBits(std::uint32_t bits) {
    EnumSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ >> Ordinal(m)) & 1u; }
  constexpr void Include(E m) { bits_ |= 1u << Ordinal(m); }
  constexpr bool operator==(const EnumSet&) const = default;

 private:
  static constexpr unsigned Ordinal(E m) { return static_cast<unsigned>(m); }
  std::uint32_t bits_ = 0;
};

// Member names of an enumeration are found by argument-dependent lookup of
// `EnumNames(E{})`, declared next to the enumeration.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { EnumNames(E{}) } -> std::convertible_to<std::span<const std::u16string_view>>;
};

inline constexpr std::u16string_view kBooleanNames[] = {u"False", u"True"};

namespace rtti_detail {

template <class C, class T>
PropertyInfo Field(std::u16string_view name, PropertyKind kind, T C::*field,
                   std::function<PropertyValue(const T&)> toValue,
                   std::function<T(const PropertyValue&)> fromValue) {
  static_assert(std::is_base_of_v<XmlRecord, C>);
  PropertyInfo p;
  p.name = name;
  p.kind = kind;
  p.get = [field, toValue](const XmlRecord& o) { return toValue(static_cast<const C&>(o).*field); };
  p.set = [field, fromValue](XmlRecord& o, const PropertyValue& v) {
    static_cast<C&>(o).*field = fromValue(v);
  };
  return p;
}

inline std::int64_t Ordinal(const PropertyValue& v) { return std::get<std::int64_t>(v); }

}  // namespace rtti_detail

// Declares a published field. The overload picks the kind from the field's type:
// 8/16/32-bit integers -> Integer, std::u16string -> String, bool and named enumerations ->
// Enumeration, EnumSet<E> -> Set. Wider integers and floating point have no kind: no record
// field uses them.
template <class C, std::integral T>
requires(sizeof(T) <= 4 && !std::same_as<T, bool>) PropertyInfo
    Published(std::u16string_view name, T C::*field) {
  auto p = rtti_detail::Field<C, T>(
      name, PropertyKind::Integer, field, [](const T& v) { return PropertyValue{std::int64_t{v}}; },
      [](const PropertyValue& v) { return static_cast<T>(rtti_detail::Ordinal(v)); });
  p.width = sizeof(T);
  p.isSigned = std::is_signed_v<T>;
  return p;
}

template <class C>
PropertyInfo Published(std::u16string_view name, std::u16string C::*field) {
  return rtti_detail::Field<C, std::u16string>(
      name, PropertyKind::String, field, [](const std::u16string& v) { return PropertyValue{v}; },
      [](const PropertyValue& v) { return std::get<std::u16string>(v); });
}

template <class C>
PropertyInfo Published(std::u16string_view name, bool C::*field) {
  auto p = rtti_detail::Field<C, bool>(
      name, PropertyKind::Enumeration, field,
      [](const bool& v) { return PropertyValue{std::int64_t{v}}; },
      [](const PropertyValue& v) {
        return static_cast<std::uint8_t>(rtti_detail::Ordinal(v)) != 0;
      });
  p.members = kBooleanNames;
  return p;
}

template <class C, NamedEnum E>
PropertyInfo Published(std::u16string_view name, E C::*field) {
  using U = std::underlying_type_t<E>;
  auto p = rtti_detail::Field<C, E>(
      name, PropertyKind::Enumeration, field,
      [](const E& v) { return PropertyValue{static_cast<std::int64_t>(static_cast<U>(v))}; },
      [](const PropertyValue& v) {
        return static_cast<E>(static_cast<U>(rtti_detail::Ordinal(v)));
      });
  p.members = EnumNames(E{});
  return p;
}

template <class C, NamedEnum E>
PropertyInfo Published(std::u16string_view name, EnumSet<E> C::*field) {
  auto p = rtti_detail::Field<C, EnumSet<E>>(
      name, PropertyKind::Set, field,
      [](const EnumSet<E>& v) { return PropertyValue{std::int64_t{v.Bits()}}; },
      [](const PropertyValue& v) {
        return EnumSet<E>::FromBits(static_cast<std::uint32_t>(rtti_detail::Ordinal(v)));
      });
  p.members = EnumNames(E{});
  return p;
}

}  // namespace lira
