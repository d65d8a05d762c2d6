/*
 * Sends requests to a running lirabox and checks that the screen, the reported selection and the
 * shared memory blocks end up as the last requests demand. Each content request gets its own
 * colour from a running serial, and the expected colour and selection are replaced as it is sent.
 * The client's callbacks collect reports and count released blocks while the test waits. SetUp
 * must come first, then Start; Settles compares the expectation with what is there and begins a
 * new list of requested colours when it succeeds.
 */
#include "e2e/lirabox/latest_content_fixture.h"

#include <algorithm>

#include "support/display/screen.h"
#include "support/shm_probe.h"
#include "textutil/encoding.h"

namespace lira::test {
namespace {

using namespace std::chrono_literals;
using enum BrowserAction;

constexpr auto kReleaseTimeout = 60s;  // a hundred mails on a busy machine
constexpr auto kShowTimeout = 20s;
constexpr auto kAnswerTimeout = 20s;
constexpr auto kLeftOverTimeout = 10s;
constexpr unsigned kWidth = 600;
constexpr unsigned kHeight = 400;
constexpr int kGapBetweenParents = 20;
// The rest of the window may hold the selection's marks and scroll bars.
constexpr double kShownShare = 0.8;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::string Quoted(const std::u16string& text) { return "\"" + ToUtf8(text) + "\""; }

}  // namespace

void LatestContentFixture::SetUp() {
  PreviewFixture::SetUp();
  // A fatal failure in the base's SetUp only returns from that function, so it has to be checked
  // here before the display is used.
  if (HasFatalFailure()) return;
  parents_[0] = parent_;
  parents_[1] = NewParent(kWidth, kHeight);
  // Side by side: the screen checks read each parent's area, which must not be covered.
  XMoveWindow(display_, parents_[1], static_cast<int>(kWidth) + kGapBetweenParents, 0);
  XSync(display_, False);
  // Names that exist before the test are remembered, so that NoBlockLeft can have them left out of
  // its search.
  for (std::string& name : BlockNames()) blocksBefore_.insert(std::move(name));
  client_.onReport = [this](const ActionRecord& report) {
    reports_.push_back(report);
    if (report.DoAction == baResetHandle && firstMail_) {
      const MailSize size = *firstMail_;
      // Cleared before the mail is sent, so a later report of the same kind does not send another
      // one. The size is copied first because reset destroys it.
      firstMail_.reset();
      ShowMail(size);
    }
  };
  // Only a release with wasOpen set counts, so that the total can be compared with the number of
  // blocks sent.
  client_.onRelease = [this](std::uint32_t, bool wasOpen) { blocksReleased_ += wasOpen ? 1 : 0; };
}

void LatestContentFixture::TearDown() {
  // Also after a failure closed rather than killed: on a clean exit lirabox removes the names of
  // the report blocks nobody read.
  if (client_.PreviewWindow() != 0 && !client_.Process().WaitForExit(0ms) && client_.Close()) {
    // Waits for the exit that Close asked for, so that the process can tidy up before the base's
    // TearDown runs.
    ExitCode(kExitTimeout);
  }
  PreviewFixture::TearDown();
}

// All expectations are set before the process starts, because the first report may already call
// ShowMail. With serial 0 and a mail for the first report, the start mail takes colour 0 and the
// later one colour 1, which must remain the expected one; setting expected_ after the wait would
// put colour 0 back.
bool LatestContentFixture::Start(std::optional<MailSize> atFirstReport) {
  reports_.clear();
  // current_ survives a restart, so the new process starts in the parent that was asked for last.
  parent_ = parents_[current_];
  const std::uint32_t startColour = MailColour(serial_++);
  asked_ = {startColour};
  // A new process knows no search text.
  highlight_.clear();
  expected_ = {startColour, u""};
  firstMail_ = atFirstReport;
  const bool started = StartWithMessage(ShowHtml(ColourMail(startColour, MailSize::Tiny)));
  // The start message travels in a block too and must be counted like the others.
  Sent(started);
  return started && WaitForHandleReport();
}

void LatestContentFixture::Restart(std::optional<MailSize> atFirstReport) {
  CloseAndExpectExit();
  ASSERT_TRUE(Start(atFirstReport));
}

// Only successful sends are counted. Counting a failed one would leave AllBlocksReleased waiting
// for a release that cannot come, until its timeout.
void LatestContentFixture::Sent(bool sent) {
  if (sent) {
    ++blocksSent_;
  } else {
    ADD_FAILURE() << "the client could not send a block";
  }
}

void LatestContentFixture::SendAction(const ActionRecord& action) { Sent(client_.Send(action)); }

void LatestContentFixture::ShowContent(const ActionRecord& action, std::uint32_t colour,
                                       bool hasWords) {
  SendAction(action);
  // The highlight is taken as it stands now. A page without the mail's words has nothing to
  // select, so an empty selection is expected.
  expected_ = {colour, hasWords ? highlight_ : u""};
  asked_.push_back(colour);
}

void LatestContentFixture::ShowMail(MailSize size) {
  const std::uint32_t colour = MailColour(serial_++);
  ShowContent(ShowHtml(ColourMail(colour, size)), colour, true);
}

void LatestContentFixture::Burst(std::size_t mails, MailSize size) {
  for (std::size_t i = 0; i < mails; ++i) ShowMail(size);
}

void LatestContentFixture::NavigateToFile() {
  const std::uint32_t colour = MailColour(serial_++);
  ActionRecord navigate = Action(baNavigate);
  // The serial has already moved on: a file with the colour of serial 4 is called mail-5.html.
  // Each navigation thus writes a file of its own and never changes one that may still be loading.
  navigate.Url = FromUtf8(files_.Write("mail-" + std::to_string(serial_) + ".html",
                                       ToUtf8(ColourMail(colour, MailSize::Tiny))));
  ShowContent(navigate, colour, true);
}

void LatestContentFixture::MoveToOtherParent() {
  current_ = 1 - current_;
  parent_ = parents_[current_];
  // expected_ stays as it is: the content asked for last has to show up in the new parent. The
  // move is itself a block to be released.
  Sent(client_.MoveTo(parent_));
}

void LatestContentFixture::ServeFor(std::chrono::milliseconds gap) {
  // The condition never holds, so the full gap passes. Unlike a plain sleep, WaitFor lets reports
  // and releases arrive meanwhile.
  WaitFor([] { return false; }, gap);
}

void LatestContentFixture::Perform(const PlannedStep& step) {
  ServeFor(step.gap);
  const MailSize size = step.large ? MailSize::Large : MailSize::Tiny;
  switch (step.step) {
    case StressStep::ShowMail:
      return ShowMail(size);
    case StressStep::NavigateFile:
      return NavigateToFile();
    case StressStep::NavigateBlank: {
      ActionRecord navigate = Action(baNavigate);
      navigate.Url = u"about:blank";
      // White is also the colour of an empty preview, so this step by itself cannot tell a loaded
      // blank page from one not yet drawn.
      return ShowContent(navigate, kWhite, false);
    }
    case StressStep::Back:
      // What it shows depends on the history; a later content request of the round decides.
      return SendAction(Action(baPrior));
    case StressStep::Zoom: {
      ActionRecord zoom = Action(baSetZoom);
      zoom.ZoomPercent = step.zoomPercent;
      return SendAction(zoom);
    }
    case StressStep::Highlight: {
      // expected_.selection is left alone here; the new text enters the expectation with the next
      // ShowContent that has words.
      highlight_ = step.highlight;
      ActionRecord highlight = Action(baSearchAndHighlight);
      highlight.HighlightText = step.highlight;
      return SendAction(highlight);
    }
    case StressStep::AskSelection:
      return SendAction(Action(baGetSelectedHtml));
    case StressStep::MoveParent:
      return MoveToOtherParent();
    case StressStep::Burst:
      return Burst(step.count, size);
  }
}

bool LatestContentFixture::AllBlocksReleased() {
  // Compares for equality, which works because both counters cover the same blocks: start message,
  // actions and moves.
  return WaitFor([this] { return blocksReleased_ == blocksSent_; }, kReleaseTimeout);
}

bool LatestContentFixture::ShowsExpectedNow() {
  // Without a shown child the snapshot would be of the bare parent, whose own colour could pass
  // for the page.
  if (ShownChild(parent_) == 0) return false;
  const Snapshot screen(display_, parent_);
  // A parent of 600 by 400 has 240000 pixels, so at least 192000 must have the expected colour.
  return !screen.Empty() && static_cast<double>(screen.Count(expected_.colour)) >=
                                kShownShare * screen.Width() * screen.Height();
}

std::string LatestContentFixture::DescribeScreen() {
  const std::string where = "parent " + std::to_string(current_ + 1);
  if (ShownChild(parent_) == 0) return "the preview is not shown in " + where;
  const Snapshot screen(display_, parent_);
  std::vector<std::uint32_t> candidates = asked_;
  candidates.push_back(kWhite);
  std::uint32_t shown = kWhite;
  // Starts below zero so that the first candidate is taken even when its count is 0. On a tie the
  // earlier candidate stays.
  long most = -1;
  for (const std::uint32_t colour : candidates) {
    const long count = screen.Count(colour);
    if (count > most) {
      shown = colour;
      most = count;
    }
  }
  std::string text = where + " shows mostly " + ColourName(shown) + " (";
  // Searched from the end, so a colour asked for twice is reported as its latest request.
  const auto found = std::find(asked_.rbegin(), asked_.rend(), shown);
  if (found == asked_.rend()) {
    text += "asked for by no request since the last check";
  } else {
    // The distance to rend is a position counted from 1: for the last of three requests it is 3,
    // for the first it is 1. Position 1 holds the start mail or the colour that Settles kept.
    const auto index = static_cast<std::size_t>(asked_.rend() - found);
    text += "content request " + std::to_string(index) + " of " + std::to_string(asked_.size()) +
            (index == 1 ? ", the content shown at the last check or the start mail" : "");
  }
  return text + "), expected " + ColourName(expected_.colour) + " (content request " +
         std::to_string(asked_.size()) + ")";
}

::testing::AssertionResult LatestContentFixture::SelectionIsExpected() {
  // Only reports from here on count; earlier answers belong to earlier questions.
  const std::size_t from = reports_.size();
  std::size_t askWhen = from;
  // The pointer leads into reports_ and is used at once, since a new report may move the vector's
  // elements.
  const auto answer = [&](std::size_t index) -> const std::u16string* {
    const auto& report = reports_[index];
    return report.DoAction == baGetSelectedHtml ? &report.SelectedHtml : nullptr;
  };
  // Asked again with every report: an answer may belong to the page before.
  const bool matched = WaitFor(
      [&] {
        for (std::size_t i = from; i < reports_.size(); ++i) {
          if (const auto* text = answer(i); text != nullptr && *text == expected_.selection) {
            return true;
          }
        }
        // Asks at once and then only after something new has arrived. With 5 reports at the start
        // it asks, sets askWhen to 6 and stays silent until a sixth report is there, so the
        // polling does not flood lirabox with requests.
        if (reports_.size() >= askWhen) {
          askWhen = reports_.size() + 1;
          SendAction(Action(baGetSelectedHtml));
        }
        return false;
      },
      kAnswerTimeout);
  if (matched) return ::testing::AssertionSuccess();
  std::string last = "no answer";
  for (std::size_t i = from; i < reports_.size(); ++i) {
    // Keeps the last answer, the one nearest to the timeout, for the failure message.
    if (const auto* text = answer(i)) last = Quoted(*text);
  }
  return ::testing::AssertionFailure()
         << "the selection reported is " << last << ", expected " << Quoted(expected_.selection);
}

bool LatestContentFixture::NoBlockLeft() {
  return WaitFor(
      [this] {
        // Gathered anew on each try, from both parents, because the preview's window may have been
        // in either one and may change while waiting.
        std::set<std::uint32_t> windows = {client_.ReportWindow(), client_.PreviewWindow()};
        for (const Window parent : parents_) {
          for (const Window child : Children(parent)) windows.insert(child);
        }
        return blocksReleased_ == blocksSent_ &&
               SessionBlocks(client_.Process().Pid(), windows, blocksBefore_).empty();
      },
      kLeftOverTimeout);
}

::testing::AssertionResult LatestContentFixture::Settles() {
  const auto ended = [this] { return client_.Process().WaitForExit(0ms); };
  // Checked first, because with a dead process the waits below would run to their timeouts and
  // report a symptom instead of the exit code.
  if (const auto code = ended()) {
    return ::testing::AssertionFailure() << "lirabox ended with exit code " << *code;
  }
  // Comes before the look at the screen: while blocks are unreleased, requests may still be unread
  // and the screen may rightly show older content.
  if (!AllBlocksReleased()) {
    return ::testing::AssertionFailure()
           << blocksSent_ - blocksReleased_ << " block(s) not released after "
           << kReleaseTimeout.count() << " s";
  }
  if (!WaitFor([this] { return ShowsExpectedNow(); }, kShowTimeout)) {
    return ::testing::AssertionFailure()
           << DescribeScreen() << " after " << kShowTimeout.count() << " s";
  }
  if (auto selection = SelectionIsExpected(); !selection) return selection;
  // Content that arrives late (a start timer, a queued load) would show by now, and stay. One
  // look is not enough: the look above may pass on a screen that only resembles the content asked
  // for (a blank page before a history step and another blank page; the parent's white while the
  // preview moves), and the answer, sent on a connection of its own, does not wait for the loads
  // and paints still under way.
  if (!WaitFor([this] { return ShowsExpectedNow(); }, kShowTimeout)) {
    return ::testing::AssertionFailure() << "after a selection round trip " << DescribeScreen();
  }
  if (!NoBlockLeft()) {
    return ::testing::AssertionFailure() << "blocks of this session left in /dev/shm";
  }
  // Checked again, as the process may have ended during the waits while its last picture or the
  // released blocks still satisfied them.
  if (const auto code = ended()) {
    return ::testing::AssertionFailure() << "lirabox ended with exit code " << *code;
  }
  // The confirmed colour becomes entry 1, so a later failure can say that the preview never moved
  // on from it.
  asked_ = {expected_.colour};
  return ::testing::AssertionSuccess();
}

}  // namespace lira::test
