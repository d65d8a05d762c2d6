#include "textutil/html_to_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "textutil/huge_pages.h"
#include "textutil/str_helpers.h"
#include "textutil/utf16_search.h"

namespace lira {

namespace {

using namespace std::literals;

constexpr std::u16string_view kCrLf = u"\r\n";

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// True when s begins with word (lower-case ASCII), ASCII case folded.
bool BeginsFolded(std::u16string_view s, std::u16string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(s[i]) != word[i]) return false;
  }
  return true;
}

bool IsFolded(std::u16string_view s, std::u16string_view word) {
  return s.size() == word.size() && BeginsFolded(s, word);
}

bool IsBlank(char16_t c) { return c <= u' '; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Reads an integer as the Delphi run-time library does: optional sign, then decimal, or
// hexadecimal after "$", "x" or "0x". Hexadecimal covers the full 32 bits (wrapping negative).
std::optional<std::int32_t> ParseRtlInteger(std::u16string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (BeginsFolded(s, u"0x"sv)) {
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
  if (!BeginsFolded(rest, u"a "sv)) {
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

// Tokens are found with bulk searches for the few units that end them, and whole runs of text
// are appended at once: a mail's megabytes are mostly text and long tags.
class HtmlTextConverter {
 public:
  // With a sink, the text goes to it in pieces of about pieceChars as it is made.
  HtmlTextConverter(std::u16string_view source, const HtmlToTextOptions& options,
                    const HtmlCodeTable& table, const HtmlTextSink* sink = nullptr,
                    std::size_t pieceChars = 0)
      : source_(source),
        options_(options),
        table_(table),
        sink_(sink),
        pieceChars_(pieceChars),
        nextHandOn_(pieceChars) {}

  // The trimmed text; empty when it went to the sink.
  std::u16string Run() {
    // Text rarely grows beyond its source; reserving touches no memory until it is written.
    std::size_t expected = sink_ != nullptr ? 2 * pieceChars_ : source_.size();
    if (options_.maxLen > 0) expected = std::min<std::size_t>(options_.maxLen, expected);
    if (options_.textLimit > 0) expected = std::min(options_.textLimit, expected);
    output_.reserve(expected);
    AdviseHugePages(output_.data(), output_.capacity() * sizeof(char16_t));
    while (pos_ < source_.size()) {
      std::u16string_view token = NextToken(pos_);
      if (BeginsFolded(token, u"<style"sv)) {
        token = SkipStyle(token);
      } else if (BeginsFolded(token, u"<script"sv)) {
        token = SkipScript(token);
      }
      pos_ += token.size();
      Append(token);
      if (options_.maxLen > 0 &&
          handedOn_ + output_.size() > static_cast<std::size_t>(options_.maxLen)) {
        output_.resize(options_.maxLen - handedOn_);
        break;
      }
      if (options_.textLimit > 0 && EnoughText()) break;
      if (sink_ != nullptr && output_.size() >= nextHandOn_) HandOn(false);
    }
    if (sink_ != nullptr) {
      HandOn(true);
      return {};
    }
    // Trimmed in place: a copy of a large text would cost as much as the conversion.
    output_.erase(std::find_if_not(output_.rbegin(), output_.rend(), IsBlank).base(),
                  output_.end());
    output_.erase(output_.begin(), std::find_if_not(output_.begin(), output_.end(), IsBlank));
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
        end = ReferenceEnd(p);
        break;
      case u'<':
        end = TagEnd(p);
        break;
      default:
        end = FindEitherUnit(source_, end, u'&', u'<');
        break;
    }
    return source_.substr(p, end - p);
  }

  // Up to CR, space, "&" or "<", or up to and including ";"; references are short.
  std::size_t ReferenceEnd(std::size_t p) const {
    for (std::size_t k = p + 1; k < source_.size(); ++k) {
      switch (source_[k]) {
        case u'\r':
        case u' ':
        case u'&':
        case u'<':
          return k;
        case u';':
          return k + 1;
        default:
          break;
      }
    }
    return source_.size();
  }

  // Every "<!" after the first unit opens one more level; the tag ends when as many ">" closed.
  std::size_t TagEnd(std::size_t p) const {
    int openings = 1;
    int closings = 0;
    for (std::size_t k = p + 1;; ++k) {
      k = FindEitherUnit(source_, k, u'>', u'<');
      if (k == source_.size()) {
        return k;
      }
      if (source_[k] == u'>') {
        if (++closings == openings) return k + 1;
      } else if (k + 1 < source_.size() && source_[k + 1] == u'!') {
        ++openings;
        ++k;
      }
    }
  }

  // Skips tokens up to "</style>" and returns the token after it.
  std::u16string_view SkipStyle(std::u16string_view token) {
    while (!IsFolded(token, u"</style>"sv) && pos_ < source_.size()) {
      pos_ += token.size();
      token = NextToken(pos_);
    }
    pos_ += token.size();
    return NextToken(pos_);
  }

  // Scans up to "</script>" (comments are skipped unless inside double quotes) and returns the
  // token there, normally the end tag. Only a quote or "<" can change the scan, so the search
  // jumps from one to the next; the unit just after a skipped comment is never looked at.
  std::u16string_view SkipScript(std::u16string_view token) {
    const std::size_t last = source_.size() - 1;
    std::size_t k = pos_ + token.size() - 1;
    bool inQuote = false;
    while (k < last) {
      k = FindEitherUnit(source_, k + 1, u'"', u'<');
      if (k == source_.size()) {
        k = last;
        break;
      }
      if (source_[k] == u'"') {
        inQuote = !inQuote;
        continue;
      }
      if (!inQuote && source_.substr(k, 4) == u"<!--"sv) {
        std::size_t close = source_.find(u"-->"sv, k + 4);
        if (close == std::u16string_view::npos) {
          k = last;
          break;
        }
        k = close + 3;
      }
      if (k < source_.size() && BeginsFolded(source_.substr(k), u"</script>"sv)) {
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
    // One buffer for every reference: no allocation per reference.
    low_.assign(token);
    std::transform(low_.begin(), low_.end(), low_.begin(), AsciiLower);
    for (const auto& [name, text] : kBuiltIn) {
      if (low_ == name) {
        output_ += text;
        return;
      }
    }
    if (token.find(u'=') != std::u16string_view::npos) {
      output_ += token;  // an "&" inside a URL's query text
    } else if (low_.size() >= 2 && low_[1] == u'#') {
      output_ += NumericReference(low_);
    } else if (const std::u16string* value = table_.Find(low_)) {
      output_ += *value;
    } else {
      output_ += u'?';
    }
  }

  // The rules in their order, grouped by the unit after "<": no tag matches rules of two groups.
  void AppendTag(std::u16string_view tag) {
    if (tag.size() < 2) return;
    auto is = [&](std::u16string_view t) { return IsFolded(tag, t); };
    auto begins = [&](std::u16string_view t) { return BeginsFolded(tag, t); };
    switch (AsciiLower(tag[1])) {
      case u'b':
        if (is(u"<br>"sv)) output_ += kCrLf;
        break;
      case u'p':
        output_ += kCrLf;
        if (begins(u"<pre"sv)) {
          pre_ = true;
        } else {
          output_ += kCrLf;
        }
        break;
      case u'h':
        if (begins(u"<hr"sv)) {
          output_ += kCrLf;
          output_.append(40, u'-');
          output_ += kCrLf;
        }
        break;
      case u'o':
      case u'u':
        if (begins(u"<ol"sv) || begins(u"<ul"sv)) output_ += kCrLf;
        break;
      case u'l':
        if (begins(u"<li"sv)) output_ += u'.';
        break;
      case u'd':
        if (begins(u"<div"sv)) output_ += kCrLf;
        break;
      case u't':
        if (begins(u"<table"sv)) output_ += kCrLf;
        break;
      case u'/':
        AppendEndTag(tag);
        break;
      case u'a':
        if (options_.showLinks) {
          link_ = LinkTarget(tag);
          if (!link_.empty()) output_ += u'[';
        }
        break;
      default:
        break;
    }
  }

  void AppendEndTag(std::u16string_view tag) {
    if (BeginsFolded(tag, u"</li"sv) || BeginsFolded(tag, u"</tr"sv)) {
      output_ += kCrLf;
    } else if (IsFolded(tag, u"</td>"sv)) {
      output_ += u'\t';
    } else if (IsFolded(tag, u"</pre>"sv)) {
      pre_ = false;
    } else if (options_.showLinks && IsFolded(tag, u"</a>"sv) && !link_.empty()) {
      output_ += u' ';
      output_ += link_;
      output_ += u" ]"sv;
    }
  }

  // Outside <pre> the CR LF pairs of the source go; lone CR or LF stay.
  void AppendText(std::u16string_view text) {
    if (pre_) {
      output_ += text;
      return;
    }
    std::size_t kept = 0;
    for (std::size_t cr = FindEitherUnit(text, 0, u'\r', u'\r'); cr + 1 < text.size();
         cr = FindEitherUnit(text, cr + 1, u'\r', u'\r')) {
      if (text[cr + 1] == u'\n') {
        output_.append(text.substr(kept, cr - kept));
        kept = cr + 2;
      }
    }
    output_.append(text.substr(kept));
  }

  // For a text limit: leading white space is dropped as it comes, so only text is held. True once
  // the limit is reached; the output is then cut to it.
  bool EnoughText() {
    if (!textStarted_) {
      output_.erase(output_.begin(), std::find_if_not(output_.begin(), output_.end(), IsBlank));
      textStarted_ = !output_.empty();
    }
    if (output_.size() < options_.textLimit) return false;
    output_.resize(options_.textLimit);
    return true;
  }

  // Hands the text made so far to the sink, trimmed at the start of the whole text; white space
  // at its end is held back until more text follows it, and dropped when last. A surrogate
  // pair is never split between two pieces.
  void HandOn(bool last) {
    const std::u16string_view text(output_);
    std::size_t begin = 0;
    if (!started_) {
      begin = std::find_if_not(text.begin(), text.end(), IsBlank) - text.begin();
    }
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) --end;
    if (!last && end > begin && IsHighSurrogate(text[end - 1])) --end;
    if (end > begin) {
      (*sink_)(text.substr(begin, end - begin));
      started_ = true;
    }
    if (last) return;
    // Dropped leading white space counts as handed on: it is part of the length limit.
    handedOn_ += end;
    output_.erase(0, end);
    nextHandOn_ = output_.size() + pieceChars_;
  }

  std::u16string_view source_;
  const HtmlToTextOptions& options_;
  const HtmlCodeTable& table_;
  const HtmlTextSink* sink_;
  const std::size_t pieceChars_;
  std::size_t nextHandOn_;
  std::size_t handedOn_ = 0;
  bool started_ = false;
  bool textStarted_ = false;
  std::size_t pos_ = 0;
  std::u16string output_;
  std::u16string low_;
  bool pre_ = false;
  std::u16string link_;
};

// PosText (table folding) for a word that begins with "<". Only "<" folds to "<", so the
// search jumps from one "<" to the next and folds only there.
std::size_t FindTagFolded(std::u16string_view html, std::u16string_view word, std::size_t from) {
  const char16_t* upper = UpperCaseTable();
  for (std::size_t i = FindEitherUnit(html, from, u'<', u'<'); i + word.size() <= html.size();
       i = FindEitherUnit(html, i + 1, u'<', u'<')) {
    std::size_t k = 1;
    while (k < word.size() && upper[html[i + k]] == upper[word[k]]) ++k;
    if (k == word.size()) return i;
  }
  return std::u16string_view::npos;
}

// The part from "<body" up to "</body>" when both are found, else the whole document.
std::u16string_view BodyPart(std::u16string_view html) {
  const std::size_t start = FindTagFolded(html, u"<body"sv, 0);
  if (start == std::u16string_view::npos) {
    return html;
  }
  const std::size_t end = FindTagFolded(html, u"</body>"sv, start);
  if (end == std::u16string_view::npos) {
    return html;
  }
  return html.substr(start, end - start);
}

}  // namespace

std::u16string HtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                          const HtmlCodeTable& table) {
  try {
    std::u16string_view source = options.bodyOnly ? BodyPart(html) : html;
    return HtmlTextConverter(source, options, table).Run();
  } catch (...) {
    return std::u16string(html);
  }
}

void HtmlToText(std::u16string_view html, const HtmlToTextOptions& options,
                const HtmlCodeTable& table, const HtmlTextSink& sink, std::size_t pieceChars) {
  std::u16string_view source = options.bodyOnly ? BodyPart(html) : html;
  HtmlTextConverter(source, options, table, &sink, std::max<std::size_t>(pieceChars, 1)).Run();
}

std::u16string HtmlToText(std::u16string_view html, bool showLinks, int maxLen, bool bodyOnly,
                          const std::u16string& tableFile) {
  try {
    LoadCodeTableOnce(tableFile);
  } catch (...) {
    return std::u16string(html);
  }
  return HtmlToText(html, HtmlToTextOptions{showLinks, maxLen, bodyOnly}, LoadedCodeTable());
}

}  // namespace lira
