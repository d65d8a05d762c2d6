// Which Windows code page plays "ANSI" here: the one Windows would pick for the user's locale.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>

#include "textutil/encoding.h"
#include "textutil/iconv_codec.h"

namespace lira {
namespace {

struct LanguageCodePage {
  std::string_view language;
  int codePage;
};

// Matched exactly and case-sensitively by CodePageForParts. Chinese is absent because its code
// page depends on the territory; a language missing here gets kWesternCodePage.
constexpr std::array kLanguageCodePages{
    LanguageCodePage{"ja", 932},
    LanguageCodePage{"ko", 949},
    LanguageCodePage{"el", 1253},
    LanguageCodePage{"tr", 1254},
    LanguageCodePage{"he", 1255},
    LanguageCodePage{"iw", 1255},
    LanguageCodePage{"ar", 1256},
    LanguageCodePage{"vi", 1258},
    LanguageCodePage{"th", 874},
    // Baltic
    LanguageCodePage{"lt", 1257},
    LanguageCodePage{"lv", 1257},
    LanguageCodePage{"et", 1257},
    // Cyrillic
    LanguageCodePage{"ru", 1251},
    LanguageCodePage{"uk", 1251},
    LanguageCodePage{"be", 1251},
    LanguageCodePage{"bg", 1251},
    LanguageCodePage{"mk", 1251},
    LanguageCodePage{"sr", 1251},
    LanguageCodePage{"kk", 1251},
    LanguageCodePage{"ky", 1251},
    LanguageCodePage{"tt", 1251},
    LanguageCodePage{"mn", 1251},
    LanguageCodePage{"ba", 1251},
    LanguageCodePage{"tg", 1251},
    LanguageCodePage{"sah", 1251},
    LanguageCodePage{"cv", 1251},
    LanguageCodePage{"os", 1251},
    LanguageCodePage{"ce", 1251},
};

constexpr int kWesternCodePage = 1252;
// Zero can mark an empty cache because AnsiCodePage never stores it: a zero override is replaced
// by the locale's code page, which is always positive.
constexpr int kNotCached = 0;

// Relaxed order is enough, as the number guards no other data; threads that race on an empty cache
// each work it out and store it.
std::atomic<int> g_cachedCodePage{kNotCached};

// Traditional Chinese territories give 950; anything else, including a bare "zh" with an empty
// territory, gives 936.
int ChineseCodePage(std::string_view territory) {
  return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
}

// "lang_TERRITORY.codeset@modifier"; every part after the language is optional.
int CodePageForParts(std::string_view language, std::string_view territory,
                     std::string_view modifier) {
  if (language == "zh") return ChineseCodePage(territory);
  // Serbian in Latin letters has no code page of its own in our list.
  if (language == "sr" && modifier == "latin") return kWesternCodePage;
  const auto* hit = std::find_if(kLanguageCodePages.begin(), kLanguageCodePages.end(),
                                 [&](const LanguageCodePage& l) { return l.language == language; });
  return hit == kLanguageCodePages.end() ? kWesternCodePage : hit->codePage;
}

// The view points into the environment's own storage, so it must be used before the environment
// changes.
std::string_view LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the next name is tried.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// LIRA_ANSI_CODEPAGE as a code page iconv can convert, or 0 when unset or unusable.
int CodePageOverride() {
  const char* value = std::getenv("LIRA_ANSI_CODEPAGE");
  if (value == nullptr) return 0;
  const std::string_view text(value);
  int cp = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), cp);
  // The end check refuses trailing characters: "1252x" parses as 1252 but stops early, so it is
  // not taken.
  const bool number = ec == std::errc{} && end == text.data() + text.size() && cp > 0;
  return number && IconvSupports(CharsetOfCodePage(cp)) ? cp : 0;
}

}  // namespace

// For "sr_RS.UTF-8@latin" the modifier "latin" is taken first, then ".UTF-8" is cut, leaving "sr"
// and "RS", which gives 1252. Cutting at the dot first would lose the modifier.
int CodePageForLocale(std::string_view locale) {
  const std::size_t at = locale.find('@');
  const std::string_view modifier = at == locale.npos ? "" : locale.substr(at + 1);
  locale = locale.substr(0, at);
  locale = locale.substr(0, locale.find('.'));
  const std::size_t underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  // Without this test npos + 1 would wrap to 0 and the whole name would pass as the territory.
  const std::string_view territory =
      underscore == locale.npos ? std::string_view{} : locale.substr(underscore + 1);
  return CodePageForParts(language, territory, modifier);
}

int AnsiCodePage() {
  int cp = g_cachedCodePage.load(std::memory_order_relaxed);
  if (cp != kNotCached) return cp;
  cp = CodePageOverride();
  if (cp == 0) cp = CodePageForLocale(LocaleFromEnvironment());
  g_cachedCodePage.store(cp, std::memory_order_relaxed);
  return cp;
}

void ResetAnsiCodePageCache() { g_cachedCodePage.store(kNotCached, std::memory_order_relaxed); }

}  // namespace lira
