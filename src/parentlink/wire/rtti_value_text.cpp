/*
 * Converts the value of one published property to its text and back, with the property's kind
 * choosing the rule in both directions. Integers and enumerations travel as decimal numbers, sets
 * as comma-separated member names, strings unchanged. Parsing yields either a value ready for the
 * property's setter or nullopt, which tells the caller to leave the property alone. The functions
 * keep no state and touch no record themselves. Formatting reads the variant alternative that
 * belongs to the kind, so a mismatched value makes std::get throw.
 */
#include "parentlink/wire/rtti_value_text.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "textutil/str_helpers.h"

namespace lira {
namespace {

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Only ASCII texts can hold numbers; anything else gives nullopt.
std::optional<std::string> Narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The whole text must be one number: blanks, trailing characters and values beyond 64 bits give
// nullopt. from_chars accepts a minus but no plus, so a leading plus is dropped first and "+12"
// gives 12.
std::optional<std::int64_t> ParseDecimal(std::u16string_view text) {
  std::optional<std::string> s = Narrow(text);
  if (!s || s->empty()) return std::nullopt;
  std::string_view digits = *s;
  if (digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return value;
}

std::u16string FormatSet(const PropertyInfo& prop, std::uint32_t bits) {
  std::u16string out;
  // Bits without a member name are left out. Bits 5 (binary 101) give the names of members 0 and
  // 2, in that order.
  for (std::size_t i = 0; i < prop.members.size() && i < 32; ++i) {
    if (!((bits >> i) & 1u)) continue;
    if (!out.empty()) out += u',';
    out += prop.members[i];
  }
  return out;
}

std::optional<std::uint32_t> ParseSet(const PropertyInfo& prop, std::u16string_view text) {
  if (!text.empty() && text.front() == u'[') text.remove_prefix(1);
  if (!text.empty() && text.back() == u']') text.remove_suffix(1);
  std::uint32_t bits = 0;
  std::size_t start = 0;
  // Comma and blank both separate, and the empty piece between them in "a, b" is skipped. After
  // the last piece start is text.size() + 1, which ends the loop; an empty text or "[]" gives 0.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(u", ", start);
    if (end == std::u16string_view::npos) end = text.size();
    if (end > start) {
      const int i = IndexOfText(text.substr(start, end - start), prop.members,
                                static_cast<int>(prop.members.size()) - 1, /*caseSensitive=*/false);
      // One unknown name rejects the whole set, so the property keeps its value instead of taking
      // part of the new one.
      if (i < 0 || i >= 32) return std::nullopt;
      bits |= 1u << i;
    }
    start = end + 1;
  }
  return bits;
}

// Keeps the low `width` bytes, as storing into a field of that width does.
std::int64_t TruncateToWidth(std::int64_t v, int width, bool isSigned) {
  // From 8 bytes on there is nothing to cut, and the shifts below would be as wide as the type,
  // which is undefined.
  if (width <= 0 || width >= 8) return v;
  const unsigned bits = static_cast<unsigned>(width) * 8;
  const std::uint64_t low = static_cast<std::uint64_t>(v) & ((std::uint64_t{1} << bits) - 1);
  // Sign extension: with width 1, 255 has its top bit set and becomes -1 when signed, but stays
  // 255 when unsigned.
  if (isSigned && (low >> (bits - 1)))
    return static_cast<std::int64_t>(low | (~std::uint64_t{0} << bits));
  return static_cast<std::int64_t>(low);
}

std::u16string CurrentMemberName(const PropertyInfo& prop, std::int64_t ordinal) {
  // An ordinal without a name gives an empty text, which ParseEnumeration turns into 0.
  if (ordinal < 0 || static_cast<std::uint64_t>(ordinal) >= prop.members.size()) return {};
  return std::u16string(prop.members[static_cast<std::size_t>(ordinal)]);
}

std::int64_t ParseEnumeration(std::u16string_view text) {
  if (SameTextAscii(text, u"True")) return 1;
  if (SameTextAscii(text, u"False")) return 0;
  // Other member names are not looked up: "vmWebMail" gives 0, while "2" gives 2.
  return ParseDecimal(text).value_or(0);
}

}  // namespace

std::u16string FormatPropertyValue(const PropertyInfo& prop, const PropertyValue& value) {
  switch (prop.kind) {
    case PropertyKind::Integer:
      // Always as a signed 32-bit number: a Cardinal of 2^31 or more goes out negative.
      return Widen(std::to_string(static_cast<std::int32_t>(std::get<std::int64_t>(value))));
    case PropertyKind::Enumeration:
      return Widen(std::to_string(std::get<std::int64_t>(value)));
    case PropertyKind::String:
      return std::get<std::u16string>(value);
    case PropertyKind::Set:
      return FormatSet(prop, static_cast<std::uint32_t>(std::get<std::int64_t>(value)));
  }
  return {};
}

std::optional<PropertyValue> ParsePropertyValue(const PropertyInfo& prop,
                                                const std::optional<std::u16string>& text,
                                                const PropertyValue& current) {
  switch (prop.kind) {
    case PropertyKind::Integer:
      // Truncated to the property's width, so -1 and 4294967295 are one Cardinal.
      if (!text) return std::nullopt;
      if (auto v = ParseDecimal(*text)) {
        return PropertyValue{TruncateToWidth(*v, prop.width, prop.isSigned)};
      }
      return std::nullopt;
    // Unlike the other kinds, this one never gives nullopt: text that is no number becomes 0 and
    // replaces the current value.
    case PropertyKind::Enumeration:
      // Without a value the current member's name is read: a Boolean keeps its value ("True" /
      // "False"), any other enumeration falls to 0.
      return PropertyValue{ParseEnumeration(
          text ? *text : CurrentMemberName(prop, std::get<std::int64_t>(current)))};
    case PropertyKind::String:
      if (!text) return std::nullopt;
      return PropertyValue{*text};
    case PropertyKind::Set:
      if (!text) return std::nullopt;
      if (auto bits = ParseSet(prop, *text)) return PropertyValue{std::int64_t{*bits}};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace lira
