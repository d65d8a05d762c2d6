/*
 * Starts lirabox, feeds it the mixed messages one at a time and keeps count of what comes back.
 * Run drives it all: StartPreview, SendAll, an idle wait, the checks on the living preview, then
 * the checks after its end. Sending methods raise the sent counters, the callbacks set in the
 * constructor raise the released and answered ones, and ServeUntil waits until the two sides
 * agree. Faults are collected in failures_, because callbacks have no return value through which
 * to stop the run.
 */
#include "soak/preview_soak.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <numeric>

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/window_calls.h"
#include "soak/page_maker.h"
#include "support/display/client_loop.h"
#include "support/shm_probe.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;
constexpr auto kReleaseTimeout = 60s;  // a 2 MiB page on a busy machine
constexpr auto kAnswerTimeout = 30s;
constexpr auto kExitTimeout = 30s;
// Past lirabox's hang time (17 s after its last beat, checked once a second): a main loop that
// stopped beating would have ended it by then.
constexpr auto kPastHangTime = 25s;
constexpr int kRoundTripTries = 3;
constexpr std::size_t kProgressEvery = 500;

std::u16string U16(const std::string& text) { return FromUtf8(text); }

ActionRecord Action(BrowserAction code) {
  ActionRecord action;
  action.DoAction = code;
  return action;
}

ActionRecord ShowPage(std::u16string html) {
  ActionRecord action = Action(BrowserAction::baDisplayHTML);
  action.DirectHTML = ToUtf8(html);
  return action;
}

ActionRecord Navigate(std::u16string url) {
  ActionRecord action = Action(BrowserAction::baNavigate);
  action.Url = std::move(url);
  return action;
}

// mkdtemp writes the final name into its argument, so the pattern must be a writable array. An
// empty result means failure, which StartPreview reports.
std::string MakeTempDir() {
  char pattern[] = "/tmp/lira-soak-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? made : "";
}

// From 200000 to 210000 KiB gives 5.0, and shrinking gives a negative figure. A start of 0 yields
// 0 instead of a division by zero.
double GrowthPercent(long from, long to) {
  return from > 0 ? 100.0 * static_cast<double>(to - from) / static_cast<double>(from) : 0.0;
}

}  // namespace

// Resident size includes shared pages in each process that maps them, so this sum can exceed the
// memory really used. It serves for comparing two samples.
long MemorySample::ChildrenKiB() const {
  return std::accumulate(
      children.begin(), children.end(), 0L,
      [](long sum, const ChildMemory& child) { return sum + child.residentKiB; });
}

// The members are built in the order of their declaration, and each needs the one before: display_
// comes from connection_, dispatcher_ from display_, client_ from dispatcher_, and raw_ from the
// client's report window. Reordering the fields in the class would break this.
PreviewSoak::PreviewSoak(SoakOptions options)
    : options_(std::move(options)),
      mix_(options_.seed, options_.syncEvery),
      display_(connection_.Get()),
      dispatcher_(display_),
      client_(dispatcher_),
      raw_(client_.ReportWindow()),
      tempDir_(MakeTempDir()) {
  client_.onReport = [this](const ActionRecord& report) {
    ++reports_;
    // Only these reports count as answers for RoundTrip; the others show up in reports_ alone.
    if (report.DoAction == BrowserAction::baGetSelectedHtml) ++selectionsAnswered_;
  };
  client_.onRelease = [this](std::uint32_t handle, bool wasOpen) { onRelease(handle, wasOpen); };
  client_.onCrashNotice = [this] { Fail("the preview sent a crash notice"); };
  // Taken before the first message goes out, so that OurBlocks can tell SessionBlocks which names
  // were there already.
  for (const std::string& name : BlockNames()) blocksBefore_.insert(name);
}

PreviewSoak::~PreviewSoak() {
  // The preview is ended first, since it may still be using files in the folder. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  client_.Process().Kill();
  if (!tempDir_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(tempDir_, error);
  }
}

// Recording a failure does not stop anything by itself; SendAll looks at failures_ after each
// message and ends the run there.
void PreviewSoak::Fail(std::string what) { failures_.push_back(std::move(what)); }

// Sorts a release notice by whose block it names. The order matters: blocks sent through the
// client come first, then hand-written ones whose release is expected, then hand-written ones that
// should have stayed unread, and what is left is a stray notice.
void PreviewSoak::onRelease(std::uint32_t handle, bool wasOpen) {
  if (wasOpen) {
    ++blocksReleased_;
  } else if (rawAwaited_.erase(handle) != 0) {
    raw_.Release(handle);
    ++rawReleased_;
  } else if (raw_.Release(handle)) {
    Fail("the preview read a block it must not read (handle " + std::to_string(handle) + ")");
  } else {
    ++strayReleases_;
  }
}

// Brings the preview to the state the other steps rely on: files in localPages_, a parent window,
// a known preview window and no block outstanding. Any false return has already recorded its
// failure.
bool PreviewSoak::StartPreview() {
  if (display_ == nullptr) {
    Fail("no display: run under scripts/with-display.sh");
    return false;
  }
  if (tempDir_.empty()) {
    Fail("no temporary folder");
    return false;
  }
  // Pages on disk for the navigations, small to large.
  for (const std::size_t units : {4096u, 65536u, 524288u}) {
    const std::string path = tempDir_ + "/page-" + std::to_string(units) + ".html";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the preview can be sent to it.
    std::ofstream(path, std::ios::binary) << ToUtf8(MakePage(units, 0));
    localPages_.push_back(path);
  }
  parent_ = NewParentWindow(display_, 800, 600);
  ConfigRecord config;
  config.ViewMode = PreviewMode::vmPreview;
  config.ParentWindow = static_cast<std::uint32_t>(parent_);
  config.RetrDumpMsgWinHandle = client_.ReportWindow();
  config.TempDirectory = U16(tempDir_);
  if (!client_.Start(options_.lirabox, config, ShowPage(MakePage(1024, 0)))) {
    Fail("lirabox could not be started");
    return false;
  }
  // The page handed to Start travels in a block too. Left uncounted, its release would put
  // blocksReleased_ one ahead and WaitForReleases could not succeed.
  ++blocksSent_;
  // SendRaw posts straight to PreviewWindow, so its handle must be known before any step is sent.
  if (!ServeUntil(
          dispatcher_, [this] { return client_.PreviewWindow() != 0; }, kStartTimeout)) {
    Fail("no first report from the preview");
    return false;
  }
  return WaitForReleases();
}

bool PreviewSoak::SendAction(const ActionRecord& action) {
  if (!client_.Send(action)) {
    Fail("the client could not send a block");
    return false;
  }
  ++blocksSent_;
  // DirectHTML is UTF-8, but the block text is UTF-16. The pages are plain ASCII, so bytes equal
  // code units and a page of 1024 units counts as 2048 bytes.
  bytesSent_ += action.DirectHTML.size() * 2;
  return true;
}

// Goes round the client and posts hand-made blocks to the preview itself. The kinds that the
// preview should read and release are entered in rawAwaited_; the others are left out, so a
// release notice for one of their blocks becomes a failure in onRelease.
void PreviewSoak::SendRaw(SoakStep step) {
  const WindowHandle preview = client_.PreviewWindow();
  const auto announce = [&](std::uint32_t tag, std::int32_t id) {
    PostMessage(preview, CM_IPC_MESSAGE, tag, static_cast<std::uint32_t>(id));
  };
  const std::u16string document = WriteMessageDocument(Navigate(u"about:blank"), nullptr).value();
  switch (step) {
    case SoakStep::WrongTag: {
      // The preview must not even read it.
      announce(IPC_TAG_ACTION + 1, raw_.WithText(document).id);
      break;
    }
    case SoakStep::NoBlock:
      announce(IPC_TAG_ACTION, raw_.Unused());
      break;
    case SoakStep::MalformedXml: {
      std::u16string broken = WriteMessageDocument(ShowPage(MakePage(2048, 1)), nullptr).value();
      // Pick gives a length from 0 to size - 1, so at least the last unit is lost and the text may
      // even be empty.
      broken.resize(mix_.Pick(broken.size()));
      const RawBlock block = raw_.WithText(broken);
      // Entered before the message is posted, so that onRelease finds the handle whenever the
      // notice arrives.
      rawAwaited_.insert(block.handle);
      announce(IPC_TAG_ACTION, block.id);
      break;
    }
    case SoakStep::OverlongHeader: {
      // Two kinds of lie: 0xFFFFFFF0 is 16 short of 2^32, where adding a header size in 32 bits
      // can wrap to a small number, and 1048576 is a believable size that is merely too large.
      const std::uint32_t claimed = mix_.Pick(2) == 0 ? 0xFFFFFFF0u : 1u << 20;
      const RawBlock block = raw_.WithText(document, claimed);
      rawAwaited_.insert(block.handle);
      announce(IPC_TAG_ACTION, block.id);
      break;
    }
    case SoakStep::ShortBlock:
      // Without a whole header there is no one to notify.
      announce(IPC_TAG_ACTION, raw_.Truncated(mix_.Pick(kBlockHeaderSize)).id);
      break;
    default:
      // Returns before the count below, so a step that is not a bad block leaves rawSent_ alone.
      return;
  }
  ++rawSent_;
}

// Returns false when the run cannot go on. Bad blocks return true at once; their outcome shows
// later, in onRelease or in WaitForReleases. The message index serves as page serial and as part
// of the missing path, which keeps these distinct within a run.
bool PreviewSoak::SendStep(SoakStep step, std::size_t index) {
  switch (step) {
    case SoakStep::ShowHtml:
      return SendAction(ShowPage(MakePage(mix_.PageUnits(), static_cast<std::uint32_t>(index))));
    case SoakStep::NavigateFile:
      return SendAction(Navigate(U16(localPages_[mix_.Pick(localPages_.size())])));
    case SoakStep::NavigateMissing:
      return SendAction(Navigate(U16(tempDir_ + "/missing-" + std::to_string(index) + ".html")));
    case SoakStep::NavigateBlank:
      return SendAction(Navigate(u"about:blank"));
    case SoakStep::Zoom: {
      ActionRecord zoom = Action(BrowserAction::baSetZoom);
      zoom.ZoomPercent = mix_.ZoomPercent();
      return SendAction(zoom);
    }
    case SoakStep::Highlight: {
      ActionRecord highlight = Action(BrowserAction::baSearchAndHighlight);
      highlight.HighlightText = kPageWords[mix_.Pick(std::size(kPageWords))];
      return SendAction(highlight);
    }
    case SoakStep::AskSelection:
      return RequestSelection();
    case SoakStep::Sync:
      return RoundTrip();
    default:
      SendRaw(step);
      return true;
  }
}

bool PreviewSoak::RequestSelection() {
  // AskSelection stops here without waiting for the answer; the next RoundTrip waits for this
  // request together with its own.
  ++selectionsAsked_;
  return SendAction(Action(BrowserAction::baGetSelectedHtml));
}

// Every block sent so far was read, and every request for the selection answered. A request
// the page dropped while it was being replaced is asked again; a preview that answers none of
// them has stopped.
bool PreviewSoak::RoundTrip() {
  for (int attempt = 0; attempt < kRoundTripTries; ++attempt) {
    if (attempt > 0) ++roundTripRetries_;
    if (!RequestSelection() || !WaitForReleases()) return false;
    // At least, not exactly: an answer to a request already given up may still arrive and lift the
    // count past selectionsAsked_.
    if (ServeUntil(
            dispatcher_, [this] { return selectionsAnswered_ >= selectionsAsked_; },
            kAnswerTimeout)) {
      CheckSilentBlocks();
      return true;
    }
    // Gives up the unanswered requests. With 10 asked and 9 answered, asked drops to 9, and the
    // next attempt raises it to 10 and waits for a single answer instead of two.
    selectionsAsked_ = selectionsAnswered_;
  }
  Fail("the preview stopped answering selection requests");
  return false;
}

// SendAll calls this after every message, so the next one is not sent while a block is still out.
// Both kinds must be settled: the client's blocks by count, the hand-written ones by handle.
bool PreviewSoak::WaitForReleases() {
  const bool released = ServeUntil(
      dispatcher_, [this] { return blocksReleased_ == blocksSent_ && rawAwaited_.empty(); },
      kReleaseTimeout);
  if (!released) {
    Fail("no release notice within " + std::to_string(kReleaseTimeout.count()) + " s (" +
         std::to_string(blocksSent_ - blocksReleased_) + " blocks, " +
         std::to_string(rawAwaited_.size()) + " hand-written blocks waiting)");
  }
  return released;
}

// The blocks the preview must not read (wrong wParam, no header) are gone from it by now.
void PreviewSoak::CheckSilentBlocks() { rawUnread_ += raw_.RemoveAll(); }

std::vector<std::string> PreviewSoak::OurBlocks() {
  // A wait of 0 ms only polls. Once the preview has ended its pid may belong to another process,
  // so 0 is passed instead.
  const bool running = !client_.Process().WaitForExit(0ms);
  return SessionBlocks(running ? client_.Process().Pid() : 0, windows_, blocksBefore_);
}

// Collects the window handles while the windows still exist. The set is kept for the check after
// the preview has been ended, when they can no longer be asked for.
void PreviewSoak::NoteWindows() {
  windows_ = {client_.ReportWindow(), client_.PreviewWindow()};
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, parent_, &root, &parent, &children, &count) != 0) {
    windows_.insert(children, children + count);
  }
  // Xlib allocates the child list and leaves it to the caller to free; it is null when there are
  // no children.
  if (children != nullptr) XFree(children);
}

void PreviewSoak::CheckNoBlockLeft(const char* when) {
  // Polls for up to 10 s, since blocks may still be on their way out when the check begins.
  if (ServeUntil(
          dispatcher_, [this] { return OurBlocks().empty(); }, 10s))
    return;
  const auto left = OurBlocks();
  Fail(std::to_string(left.size()) + " shared-memory block(s) left " + when + ", first " +
       left.front());
}

// Empty when the process has no resident figure, for instance because it has ended. A missing
// anonymous figure counts as 0 and does not spoil the sample.
std::optional<MemorySample> PreviewSoak::Sample() {
  const auto resident = ResidentKiB(client_.Process().Pid());
  if (!resident) return std::nullopt;
  return MemorySample{*resident, AnonymousKiB(client_.Process().Pid()).value_or(0),
                      DescendantsMemory(client_.Process().Pid())};
}

void PreviewSoak::PrintProgress(std::size_t messages,
                                std::chrono::steady_clock::time_point started) {
  const auto sample = Sample();
  if (!sample) return;
  std::cerr << "soak: " << messages << " messages, "
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                started)
                   .count()
            << " s, lirabox " << sample->previewKiB << " KiB (anonymous " << sample->previewAnonKiB
            << "), its processes " << sample->ChildrenKiB() << " KiB" << std::endl;
}

bool PreviewSoak::Run() {
  const auto started = std::chrono::steady_clock::now();
  if (StartPreview()) {
    // Taken once the preview has started and released its first block, so the idle wait does not
    // count the startup time as life.
    const auto previewStarted = std::chrono::steady_clock::now();
    if (SendAll(started) && OutlivesTheHangTime(previewStarted)) CheckWhileRunning();
  }
  // From here on the steps run after a failed start or an early stop as well, so one fault can be
  // followed by others in the list.
  client_.Process().Kill();
  // Our own leftover bad blocks must go first, or the next check could report them as left behind.
  raw_.RemoveAll();
  CheckNoBlockLeft("after the preview ended");
  if (blocksReleased_ != blocksSent_) Fail("not every block sent was released");
  if (!rawAwaited_.empty()) Fail("hand-written blocks the preview read were not released");
  // Covers startup, the idle wait and the closing checks, so the rate in PrintFigures is lower
  // than that of the sending alone.
  elapsed_ = std::chrono::steady_clock::now() - started;
  return failures_.empty();
}

bool PreviewSoak::SendAll(std::chrono::steady_clock::time_point started) {
  // 10000 messages with the default give message 1000; a run of 600 gives 300. With a single
  // message the result is 0, which no index + 1 matches, so no baseline is taken.
  const std::size_t baselineAt = std::min(options_.baselineAt, options_.messages / 2);
  for (std::size_t index = 0; index < options_.messages; ++index) {
    SoakStep step = mix_.StepFor(index);
    // The memory is measured right after a round trip, never in the middle of a load.
    const bool measure = index + 1 == baselineAt || index + 1 == options_.messages;
    if (measure) step = SoakStep::Sync;
    ++stepCounts_[step];
    ++messagesSent_;
    // The last test catches what the callbacks recorded meanwhile, such as a crash notice,
    // although the step itself succeeded.
    if (!SendStep(step, index) || !WaitForReleases() || !failures_.empty()) return false;
    if (client_.Process().WaitForExit(0ms)) {
      Fail("lirabox ended during message " + std::to_string(index + 1) + " (" +
           std::string(NameOf(step)) + ")");
      return false;
    }
    // With the defaults, message 1000 fills baseline_ and message 10000 fills final_.
    if (measure) (baselineAt == index + 1 ? baseline_ : final_) = Sample();
    if ((index + 1) % kProgressEvery == 0) PrintProgress(index + 1, started);
  }
  return true;
}

// However short the run, the preview stays alive past its hang time after its start, idle.
bool PreviewSoak::OutlivesTheHangTime(std::chrono::steady_clock::time_point started) {
  const auto ended = [this] { return client_.Process().WaitForExit(0ms).has_value(); };
  // The result is not used, as the predicate ends the wait for either of two reasons and ended()
  // is asked again below. The limit of 50 s leaves the 25 s in the predicate to decide. A run that
  // has already lasted longer has nothing left to wait for.
  ServeUntil(
      dispatcher_,
      [&] { return ended() || std::chrono::steady_clock::now() - started >= kPastHangTime; },
      2 * kPastHangTime);
  if (!ended()) return true;
  Fail("lirabox ended by itself before " + std::to_string(kPastHangTime.count()) + " s");
  return false;
}

// Every block released, the memory within bounds, and the preview closes when asked.
void PreviewSoak::CheckWhileRunning() {
  // Must come before Close, after which the windows are gone.
  NoteWindows();
  CheckNoBlockLeft("while the preview runs");
  if (IpcMessageSender::OpenBlocks() != 0) {
    Fail(std::to_string(IpcMessageSender::OpenBlocks()) + " sent block(s) still registered");
  }
  // Judges lirabox's own resident memory only; the anonymous part and the child processes are
  // printed but have no limit. Without both samples there is nothing to compare and the check is
  // skipped.
  if (baseline_ && final_) {
    const double growth = GrowthPercent(baseline_->previewKiB, final_->previewKiB);
    if (growth > options_.maxGrowthPercent) {
      Fail("lirabox's resident memory grew by " + std::to_string(growth) + " %");
    }
  }
  // WaitForExit returns an empty optional on a timeout, and that also compares unequal to 0, so a
  // hanging preview fails just like a nonzero exit code.
  if (!client_.Close() || client_.Process().WaitForExit(kExitTimeout) != 0) {
    Fail("lirabox did not close cleanly");
  }
}

void PreviewSoak::PrintFigures(std::ostream& out) const {
  const auto seconds = std::chrono::duration<double>(elapsed_).count();
  out << std::fixed << std::setprecision(1);
  out << "messages:        " << messagesSent_ << " in " << seconds << " s ("
      << (seconds > 0 ? double(messagesSent_) / seconds : 0.0) << "/s), seed " << options_.seed
      << "\n";
  // The map lists steps in the order of the enum and leaves out those that never came up.
  // Alignment stays set on a stream, hence the switch back to right before the count.
  for (const auto& [step, count] : stepCounts_) {
    out << "  " << std::left << std::setw(28) << NameOf(step) << std::right << count << "\n";
  }
  out << "HTML sent:       " << double(bytesSent_) / (1024.0 * 1024.0) << " MiB in blocks\n";
  out << "blocks:          " << blocksSent_ << " sent, " << blocksReleased_ << " released, "
      << IpcMessageSender::OpenBlocks() << " still registered\n";
  out << "bad blocks:      " << rawSent_ << " sent, " << rawReleased_ << " read and released, "
      << rawUnread_ << " rightly left unread\n";
  out << "stray notices:   " << strayReleases_ << "\n";
  out << "reports read:    " << reports_ << " (selection answers " << selectionsAnswered_
      << ", round trips asked again " << roundTripRetries_ << ")\n";
  const auto printSample = [&](const char* label, const std::optional<MemorySample>& sample) {
    out << label;
    if (!sample) {
      out << "not measured\n";
      return;
    }
    out << "lirabox " << sample->previewKiB << " KiB (anonymous " << sample->previewAnonKiB
        << "), its processes " << sample->ChildrenKiB() << " KiB (";
    for (const auto& child : sample->children) {
      // Comparing addresses finds the first child, which gets no comma before it.
      out << (&child == &sample->children.front() ? "" : ", ") << child.name << " "
          << child.residentKiB;
    }
    out << ")\n";
  };
  printSample("RSS at baseline: ", baseline_);
  printSample("RSS at the end:  ", final_);
  if (baseline_ && final_) {
    out << "growth:          lirabox " << GrowthPercent(baseline_->previewKiB, final_->previewKiB)
        << " % (limit " << options_.maxGrowthPercent << " %; anonymous "
        << GrowthPercent(baseline_->previewAnonKiB, final_->previewAnonKiB) << " %), its processes "
        << GrowthPercent(baseline_->ChildrenKiB(), final_->ChildrenKiB()) << " %\n";
  }
  for (const std::string& failure : failures_) out << "FAILED: " << failure << "\n";
}

}  // namespace lira
