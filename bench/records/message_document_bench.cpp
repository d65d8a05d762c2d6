// Loading a display message with 1 MiB of HTML on either path, and writing a report.
#include <benchmark/benchmark.h>

#include <string>

#include "parentlink/wire/message_document.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr std::size_t kHtmlUnits = 1 << 19;  // 1 MiB of UTF-16

// Adds rows while the result stays below kHtmlUnits, so it ends less than one row short of that.
// The optional script puts "]]>" near the front, which is the sequence that ends a CDATA section
// and so cannot stand inside one as it is.
std::u16string MailHtml(bool withEndMarker) {
  const std::u16string row = u"<tr><td class=\"c\">Grüße, Zeile mit Text &amp; mehr</td></tr>\r\n";
  std::u16string html = u"<html><body><table>";
  if (withEndMarker) html += u"<script>a[b[0]]>1</script>";
  while (html.size() + row.size() < kHtmlUnits) html += row;
  return html;
}

// As the block reader gives it: UTF-8.
std::string DisplayMessage(bool withEndMarker) {
  ActionRecord action;
  action.DoAction = BrowserAction::baDisplayHTML;
  action.DirectHTML = ToUtf8(MailHtml(withEndMarker));
  return ToUtf8(*WriteReport(action));
}

void LoadDisplayMessage(benchmark::State& state, bool encoded) {
  // Built before the loop, so that making the HTML and the XML is not timed.
  const std::string xml = DisplayMessage(encoded);
  for (auto _ : state) {
    // New records in each pass, so nothing read in the pass before is still there.
    ActionRecord action;
    ConfigRecord config;
    // The copy stands for the block reader's text, which the parse consumes.
    benchmark::DoNotOptimize(LoadMessageDocument(xml, action, &config));
    benchmark::DoNotOptimize(action.DirectHTML.data());
  }
  // Counts the HTML as UTF-16 although the XML is UTF-8: 524,288 units of 2 bytes make 1,048,576
  // bytes per iteration, the same for raw and encoded, so their rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kHtmlUnits * sizeof(char16_t)));
}
BENCHMARK_CAPTURE(LoadDisplayMessage, raw, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadDisplayMessage, encoded, true)->Unit(benchmark::kMillisecond);

// The conversion to UTF-8 happens once, ahead of the loop; only WriteReport is timed.
void WriteDisplayMessage(benchmark::State& state, bool encoded) {
  ActionRecord action;
  action.DoAction = BrowserAction::baDisplayHTML;
  action.DirectHTML = ToUtf8(MailHtml(encoded));
  for (auto _ : state) benchmark::DoNotOptimize(WriteReport(action));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kHtmlUnits * sizeof(char16_t)));
}
BENCHMARK_CAPTURE(WriteDisplayMessage, raw, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteDisplayMessage, encoded, true)->Unit(benchmark::kMillisecond);

// Without any HTML in the record, this shows what a small report costs, hence microseconds here
// and milliseconds above.
void WriteStatusReport(benchmark::State& state) {
  ActionRecord action;
  action.IPCHandle = 0x3a00007u;
  action.HintStr = u"https://example.org/some/link?with=query&and=more";
  action.DoAction = BrowserAction::baHintStr;
  for (auto _ : state) benchmark::DoNotOptimize(WriteReport(action));
}
BENCHMARK(WriteStatusReport)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lira
