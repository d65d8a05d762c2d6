// HtmlToText over generated mail-like HTML of growing size; the time must grow linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "textutil/html_code_table.h"
#include "textutil/html_to_text.h"
#include "textutil/module_paths.h"

namespace lira {
namespace {

// The title and style text stand ahead of the body tag, so every input carries some text outside
// the part that a bodyOnly conversion asks for.
constexpr std::u16string_view kHead =
    u"<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Quarterly report</title>\r\n"
    u"<style type=\"text/css\">body{font-family:Arial} p{margin:0 0 8px} "
    u"td{padding:2px}</style>\r\n"
    u"</head>\r\n<body style=\"margin:0\">\r\n";

// One reply-quoted block of a typical HTML mail: paragraphs, entities, links, a table, a list.
constexpr std::u16string_view kBlock =
    u"<div class=\"MsoNormal\"><p>Dear&nbsp;colleagues,</p>\r\n"
    u"<p>please find the caf&eacute; &amp; r&eacute;sum&eacute; figures below &mdash; "
    u"we&#8217;re at &euro;1,250 (&#x2191; 12&nbsp;%).<br>\r\nBest regards,<br/>Anna</p>\r\n"
    u"<table border=\"0\"><tr><td>Q1</td><td>1&nbsp;000</td></tr>"
    u"<tr><td>Q2</td><td>1&nbsp;250</td></tr></table>\r\n"
    u"<ul><li>See <a href=\"https://intranet.example/report?id=7&amp;view=full\">the report</a>"
    u"</li><li>Call &lt;ext. 42&gt;</li></ul><!-- quoted reply follows -->\r\n"
    u"<blockquote style=\"border-left:1px solid #ccc\">On Monday, Bob wrote:<br>"
    u"&gt; Sounds good, thanks!&hellip;</blockquote></div>\r\n";

// The quoted "<b>", the bare less-than sign and the comment opener sit inside a script, where none
// of them is markup for the page.
constexpr std::u16string_view kScript =
    u"<script type=\"text/javascript\">var s = \"<b>\"; if (a < b) { track(); }"
    u"<!-- legacy --></script>\r\n";

// `size` counts UTF-16 units, not bytes. Only whole blocks are added, so the result runs past
// `size` by up to a block, perhaps a script, and the closing tags. A `size` no larger than the
// head yields just head and closing tags.
std::u16string MailHtml(std::size_t size) {
  std::u16string html(kHead);
  for (int block = 1; html.size() < size; ++block) {
    html += kBlock;
    // Counting starts at 1, so scripts follow blocks 10, 20 and so on; a mail of fewer than ten
    // blocks has none.
    if (block % 10 == 0) {
      html += kScript;
    }
  }
  html += u"</body></html>\r\n";
  return html;
}

void BM_HtmlToText(benchmark::State& state) {
  // The table, the mail and the options are built before the loop, so reading the code file and
  // generating HTML stay out of the measured time.
  HtmlCodeTable table;
  AddCodeTableFile(table, ModuleDir() + u"Language/HtmlCode.txt");
  const std::u16string html = MailHtml(static_cast<std::size_t>(state.range(0)));
  const HtmlToTextOptions preview{.showLinks = false, .maxLen = -1, .bodyOnly = true};
  for (auto _ : state) {
    benchmark::DoNotOptimize(HtmlToText(html, preview, table));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(html.size()));
  // The real length, since the generated mail overshoots the requested size.
  state.counters["chars"] = static_cast<double>(html.size());
}

// The steps are 102,400, 1,048,576 and 10,485,760 units, each about ten times the last, so linear
// growth shows as roughly tenfold times.
BENCHMARK(BM_HtmlToText)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lira
