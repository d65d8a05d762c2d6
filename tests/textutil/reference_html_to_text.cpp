// The converter as it stood before the bulk-search rewrite, frozen as the oracle of the
// differential test. Not to be changed or reused: its results are the ones to keep.
#include "reference_html_to_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "textutil/str_helpers.h"

namespace lira::test {
namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

bool HasPrefix(std::u16string_view s, std::u16string_view prefix) {
  return StartsWith(prefix, s, false);
}

// True when the text at pos is word, ASCII case folded.
bool IsAt(std::u16string_view s, std::size_t pos, std::u16string_view word) {
  return pos < s.size() && SameTextAscii(s.substr(pos, word.size()), word);
}

// Reads an integer as the Delphi run-time library does: optional sign, then decimal, or
// hexadecimal after "$", "x" or "0x". Hexadecimal covers the full 32 bits (wrapping negative).
std::optional<std::int32_t> ParseRtlInteger(std::u16string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (HasPrefix(s, u"0x")) {
    s.remove_prefix(2);
    base = 16;
  } else if (!s.empty() && (s[0] == u'$' || s[0] == u'x' || s[0] == u'X')) {
    s.remove_prefix(1);
    base = 16;
  }
  if (s.empty()) {
    return std::nullopt;
  }
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t value = 0;
  for (char16_t c : s) {
    int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > limit) {
      return std::nullopt;
    }
  }
  auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(result)) : result;
}

// "&#65;", "&#x41;" -> "A"; anything not above 0 -> "?".
std::u16string NumericReference(std::u16string_view low) {
  std::u16string_view number = low.substr(2);
  if (number.ends_with(u';')) {
    number.remove_suffix(1);
  }
  std::optional<std::int32_t> value = ParseRtlInteger(number);
  if (!value || *value <= 0) {
    return u"?";
  }
  return std::u16string(1, static_cast<char16_t>(*value & 0xFFFF));
}

// The href of an "<a ...>" tag when it is written in double quotes and is neither a fragment
// nor a script; empty otherwise.
std::u16string_view LinkTarget(std::u16string_view tag) {
  std::size_t open = tag.find(u'<');
  if (open == std::u16string_view::npos) {
    return {};
  }
  std::u16string_view rest = tag.substr(open + 1);
  while (!rest.empty() && rest.front() <= u' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() <= u' ') rest.remove_suffix(1);
  std::size_t close = rest.find(u'>');
  if (close == std::u16string_view::npos) {
    return {};
  }
  rest = rest.substr(0, close);
  if (!HasPrefix(rest, u"a ")) {
    return {};
  }
  std::size_t quote = rest.find(u'"');
  std::size_t href = AsciiUpperCase(rest).find(u"HREF");
  if (href == std::u16string_view::npos || quote == std::u16string_view::npos || href > quote) {
    return {};
  }
  std::size_t endQuote = rest.find(u'"', quote + 1);
  if (endQuote == std::u16string_view::npos) {
    return {};
  }
  std::u16string_view target = rest.substr(quote + 1, endQuote - quote - 1);
  if (target.starts_with(u'#') || target.starts_with(u"javascript:")) {
    return {};
  }
  return target;
}

class HtmlTextConverter {
 public:
  HtmlTextConverter(std::u16string_view source, const HtmlToTextOptions& options,
                    const HtmlCodeTable& table)
      : source_(source), options_(options), table_(table) {}

  std::u16string Run() {
    // Text rarely grows beyond its source; one allocation up front saves the copies of growing.
    output_.reserve(options_.maxLen > 0 ? std::min<std::size_t>(options_.maxLen, source_.size())
                                        : source_.size());
    while (pos_ < source_.size()) {
      std::u16string_view token = NextToken(pos_);
      if (HasPrefix(token, u"<style")) {
        token = SkipStyle(token);
      } else if (HasPrefix(token, u"<script")) {
        token = SkipScript(token);
      }
      pos_ += token.size();
      Append(token);
      if (options_.maxLen > 0 && output_.size() > static_cast<std::size_t>(options_.maxLen)) {
        output_.resize(options_.maxLen);
        break;
      }
    }
    // Trimmed in place: a copy of a large text would cost as much as the conversion.
    auto isText = [](char16_t c) { return c > u' '; };
    output_.erase(std::find_if(output_.rbegin(), output_.rend(), isText).base(), output_.end());
    output_.erase(output_.begin(), std::find_if(output_.begin(), output_.end(), isText));
    return std::move(output_);
  }

 private:
  // A run of text, a tag (with nested "<!" openings) or a character reference; " " past the end.
  std::u16string_view NextToken(std::size_t p) const {
    if (p >= source_.size()) {
      return u" ";
    }
    std::size_t end = p + 1;
    switch (source_[p]) {
      case u'&':
        end = source_.find_first_of(u"\r &<;", end);
        if (end != std::u16string_view::npos && source_[end] == u';') {
          ++end;
        }
        break;
      case u'<':
        end = TagEnd(p);
        break;
      default:
        end = source_.find_first_of(u"&<", end);
        break;
    }
    return source_.substr(p, end == std::u16string_view::npos ? source_.size() - p : end - p);
  }

  std::size_t TagEnd(std::size_t p) const {
    int openings = 1;
    int closings = 0;
    for (std::size_t k = p + 1; k < source_.size(); ++k) {
      if (source_[k] == u'>') {
        ++closings;
      } else if (k > p + 1 && source_[k] == u'!' && source_[k - 1] == u'<') {
        ++openings;
      }
      if (closings == openings) {
        return k + 1;
      }
    }
    return source_.size();
  }

  // Skips tokens up to "</style>" and returns the token after it.
  std::u16string_view SkipStyle(std::u16string_view token) {
    while (!SameTextAscii(token, u"</style>") && pos_ < source_.size()) {
      pos_ += token.size();
      token = NextToken(pos_);
    }
    pos_ += token.size();
    return NextToken(pos_);
  }

  // Scans characters up to "</script>" (comments are skipped unless inside double quotes) and
  // returns the token there, normally the end tag.
  std::u16string_view SkipScript(std::u16string_view token) {
    const std::size_t last = source_.size() - 1;
    std::size_t k = pos_ + token.size() - 1;
    bool inQuote = false;
    while (k < last) {
      ++k;
      if (source_[k] == u'"') {
        inQuote = !inQuote;
        continue;
      }
      if (!inQuote && source_.substr(k, 4) == u"<!--") {
        std::size_t close = source_.find(u"-->", k + 4);
        if (close == std::u16string_view::npos) {
          k = last;
          break;
        }
        k = close + 3;
      }
      if (IsAt(source_, k, u"</script>")) {
        break;
      }
    }
    pos_ = k;
    return NextToken(pos_);
  }

  void Append(std::u16string_view token) {
    switch (token[0]) {
      case u'&':
        AppendReference(token);
        break;
      case u'<':
        AppendTag(token);
        break;
      default:
        AppendText(token);
        break;
    }
  }

  void AppendReference(std::u16string_view token) {
    static constexpr std::pair<std::u16string_view, std::u16string_view> kBuiltIn[] = {
        {u"&nbsp;", u" "},   {u"&quot;", u"\""},  {u"&gt;", u">"},
        {u"&lt;", u"<"},     {u"&middot;", u"."}, {u"&trade;", u" TM "},
        {u"&copy;", u"(c)"}, {u"&amp;", u"&"},    {u"&amp", u"&"}};
    std::u16string low = AsciiLowerCase(token);
    for (const auto& [name, text] : kBuiltIn) {
      if (low == name) {
        output_ += text;
        return;
      }
    }
    if (token.find(u'=') != std::u16string_view::npos) {
      output_ += token;  // an "&" inside a URL's query text
    } else if (low.size() >= 2 && low[1] == u'#') {
      output_ += NumericReference(low);
    } else if (const std::u16string* value = table_.Find(low)) {
      output_ += *value;
    } else {
      output_ += u'?';
    }
  }

  void AppendTag(std::u16string_view tag) {
    // Every rule looks at no more than the first 6 characters.
    const std::u16string low = AsciiLowerCase(tag.substr(0, 6));
    auto is = [&](std::u16string_view t) { return tag.size() == t.size() && low == t; };
    auto begins = [&](std::u16string_view t) { return low.starts_with(t); };
    if (is(u"<br>")) {
      output_ += kCrLf;
    } else if (begins(u"<pre")) {
      output_ += kCrLf;
      pre_ = true;
    } else if (begins(u"<p")) {
      output_ += u"\r\n\r\n";
    } else if (begins(u"<hr")) {
      output_ += kCrLf;
      output_.append(40, u'-');
      output_ += kCrLf;
    } else if (begins(u"<ol") || begins(u"<ul")) {
      output_ += kCrLf;
    } else if (begins(u"<li")) {
      output_ += u'.';
    } else if (begins(u"<div") || begins(u"</li") || begins(u"</tr")) {
      output_ += kCrLf;
    } else if (is(u"</td>")) {
      output_ += u'\t';
    } else if (is(u"</pre>")) {
      pre_ = false;
    } else if (begins(u"<table")) {
      output_ += kCrLf;
    } else if (options_.showLinks && begins(u"<a")) {
      link_ = LinkTarget(tag);
      if (!link_.empty()) {
        output_ += u'[';
      }
    } else if (options_.showLinks && is(u"</a>") && !link_.empty()) {
      output_ += u' ';
      output_ += link_;
      output_ += u" ]";
    }
  }

  // Outside <pre> the CR LF pairs of the source go; lone CR or LF stay.
  void AppendText(std::u16string_view text) {
    if (pre_) {
      output_ += text;
      return;
    }
    for (std::size_t br; (br = text.find(kCrLf)) != std::u16string_view::npos;) {
      output_ += text.substr(0, br);
      text.remove_prefix(br + 2);
    }
    output_ += text;
  }

  std::u16string_view source_;
  const HtmlToTextOptions& options_;
  const HtmlCodeTable& table_;
  std::size_t pos_ = 0;
  std::u16string output_;
  bool pre_ = false;
  std::u16string link_;
};

// The part from "<body" up to "</body>" when both are found, else the whole document.
std::u16string_view BodyPart(std::u16string_view html) {
  int i = PosText(html, u"<body", 1);
  if (i <= 0) {
    return html;
  }
  int j = PosText(html, u"</body>", i);
  if (j <= 0) {
    return html;
  }
  return html.substr(i - 1, j - i);
}

}  // namespace

std::u16string ReferenceHtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                                   const HtmlCodeTable& table) {
  try {
    std::u16string_view source = options.bodyOnly ? BodyPart(html) : html;
    return HtmlTextConverter(source, options, table).Run();
  } catch (...) {
    return std::u16string(html);
  }
}

}  // namespace lira::test
