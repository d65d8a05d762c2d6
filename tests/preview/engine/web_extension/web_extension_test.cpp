/*
 * Runs the preview's engine for real: EngineApp starts it, WebKitBrowser puts a web view into a
 * shown window, and messages go to the extension in the web process, whose replies arrive in the
 * fixture's list. Loads, scripts and replies are asynchronous, so the helpers run the GTK main
 * loop until a counter, flag or list changes. On top of this the tests check scripts, selection
 * requests, zoom, find and language. The last part compares mount namespaces to see whether the
 * web process is sandboxed, and replaces bubblewrap with a failing script to see what happens
 * without it.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "preview/engine/engine_app.h"
#include "preview/gtk/webkit_browser.h"
#include "preview/logic/visit_dom_messages.h"
#include "support/main_loop_wait.h"
#include "support/quiet_browser_owner.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// The script would set the title if page scripts ran, so the title shows whether they did. The
// bold part makes the selection span more than one element.
constexpr char kPage[] =
    "<html><body><p id='t'>Hello <b>world</b></p>"
    "<iframe id='f'></iframe>"
    "<script>document.title = 'page script ran';</script></body></html>";

// The last expression is the script's result, so a test can confirm the selection before it asks
// the extension for it.
constexpr char kSelectInMainFrame[] =
    "var r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
    "var s = getSelection(); s.removeAllRanges(); s.addRange(r); s.toString();";

// The frame has no address of its own, so it shares the page's origin and the main frame's script
// may reach into it. The selection made here belongs to the inner document.
constexpr char kSelectInInnerFrame[] =
    "var d = document.getElementById('f').contentDocument;"
    "d.body.innerHTML = \"<p id='i'>inner text</p>\"; var r = d.createRange();"
    "r.selectNodeContents(d.getElementById('i'));"
    "var s = d.getSelection(); s.removeAllRanges(); s.addRange(r); s.toString();";

struct Message {
  std::string name;
  UserMessageArgs args;
};

// A browser on a started engine, with page scripts off as in the preview, in a shown window.
class WebEngineTest : public ::testing::Test {
 protected:
  // Called in SetUp before EngineApp is built, so a derived fixture can still change the settings
  // the engine starts with.
  virtual void Adjust(EngineSettings&) {}

  void SetUp() override {
    // gtk_init would end the whole test program without a display; this form returns false, and
    // only the test fails.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs $DISPLAY";
    EngineSettings settings = DefaultEngineSettings();
    settings.cacheDir = cache_.Path() + "/Ondrix6_CEF";
    settings.showError = [](const std::string& message) { ADD_FAILURE() << message; };
    Adjust(settings);
    app_ = std::make_unique<EngineApp>(settings);
    ASSERT_TRUE(app_->StartMainProcess(std::vector<const char*>{"lirabox"}));
    // Finished loads are counted, not just flagged, so Show can wait for one more than there were
    // before.
    owner_.onLoadEvent = [this](LoadEvent event) {
      if (event == LoadEvent::Finished) ++loads_;
    };
    owner_.onMessage = [this](const std::string& name, const UserMessageArgs& args) {
      messages_.push_back({name, args});
    };
    engine_ = std::make_unique<WebKitBrowser>(app_->ViewContext(), owner_.Setup(), [] {});
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(engine_->WebView()));
    gtk_widget_show_all(window_);
  }

  void TearDown() override {
    engine_.reset();
    // TearDown runs even when SetUp stopped at a failed assertion, and then the window may not
    // have been made.
    if (window_) gtk_widget_destroy(window_);
  }

  void Show(const char* html) {
    // Taken before the load starts, so loads that finished earlier do not end the wait.
    const int before = loads_;
    engine_->LoadHtml(html);
    ASSERT_TRUE(test::RunMainLoopUntil([&] { return loads_ > before; })) << "page never loaded";
  }

  // Runs our own script in the main frame and gives its result as text.
  std::string Evaluate(const char* script) {
    // The result lives on this stack frame and the callback writes to it, so the main loop has to
    // run until the callback has set done.
    struct Result {
      bool done = false;
      std::string text;
    } result;
    // The length -1 says that the script ends at its null character.
    webkit_web_view_evaluate_javascript(
        engine_->WebView(), script, -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* async, gpointer data) {
          auto* r = static_cast<Result*>(data);
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), async, &error);
          if (value) {
            gchar* text = jsc_value_to_string(value);
            r->text = text;
            g_free(text);
            g_object_unref(value);
          } else {
            // On failure the finish call returns null and sets the error. The text then begins
            // with "error: ", so a comparison with the expected value fails and shows the cause.
            r->text = std::string("error: ") + error->message;
            g_error_free(error);
          }
          r->done = true;
        },
        &result);
    EXPECT_TRUE(test::RunMainLoopUntil([&] { return result.done; })) << "script never ended";
    return result.text;
  }

  // Sends a message and waits for the next reply.
  Message Ask(const std::string& name, const UserMessageArgs& args) {
    const std::size_t before = messages_.size();
    engine_->SendProcessMessage(name, args);
    EXPECT_TRUE(test::RunMainLoopUntil([&] { return messages_.size() > before; }))
        << "no reply to " << name;
    // If no reply came, an empty Message makes the caller's comparison fail without reading the
    // back of a list that may be empty.
    return messages_.size() > before ? messages_.back() : Message{};
  }

  // Members are destroyed from last to first, so a browser that is still there goes before the
  // owner and the app it was made from, and the cache folder goes after them.
  test::TempFolder cache_;
  std::unique_ptr<EngineApp> app_;
  test::QuietBrowserOwner owner_;
  std::unique_ptr<WebKitBrowser> engine_;
  GtkWidget* window_ = nullptr;
  int loads_ = 0;
  std::vector<Message> messages_;
};

TEST_F(WebEngineTest, PageScriptsStayOffWhileOurOwnScriptsRun) {
  Show(kPage);
  // The title may be null, which also counts as different from the text.
  EXPECT_STRNE(webkit_web_view_get_title(engine_->WebView()), "page script ran");
  // A script run through the WebKit call works although the page's own scripts are off; the number
  // comes back as text.
  EXPECT_EQ(Evaluate("6 * 7"), "42");
  EXPECT_EQ(engine_->MainFrameUri(), u"about:blank");
}

struct SelectionCase {
  // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  bool selectText;
  UserMessageArgs request;
  UserMessageArgs reply;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SelectionRequestTest : public WebEngineTest,
                             public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionRequestTest, AnswersWithTheRequestAndTheMainFramesSelection) {
  const SelectionCase& c = GetParam();
  Show(kPage);
  if (c.selectText) {
    ASSERT_EQ(Evaluate(kSelectInMainFrame), "Hello world");
  }
  const Message reply = Ask(kMsgVisitDom, c.request);
  EXPECT_EQ(reply.name, kMsgVisitDomRet);
  EXPECT_EQ(reply.args, c.reply);
}

// For purposes 1 and 2 a missing selection gives an empty string, not a missing argument. Other
// purposes get their arguments back unchanged even with text selected, and further arguments keep
// their places, with the text added as the last one.
INSTANTIATE_TEST_SUITE_P(
    Requests, SelectionRequestTest,
    ::testing::Values(SelectionCase{"TranslationWithSelection", true, {1}, {1, u"Hello world"}},
                      SelectionCase{"ClientWithSelection", true, {2}, {2, u"Hello world"}},
                      SelectionCase{"TranslationWithoutSelection", false, {1}, {1, u""}},
                      SelectionCase{"ClientWithoutSelection", false, {2}, {2, u""}},
                      SelectionCase{"OtherPurposeGetsNoText", true, {3}, {3}},
                      SelectionCase{"StringPurposeIsCopiedWithoutText", true, {u"1"}, {u"1"}},
                      SelectionCase{"FurtherArgumentsAreCopied",
                                    true,
                                    {2, u"x", 5},
                                    {2, u"x", 5, u"Hello world"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST_F(WebEngineTest, ASelectionInAnInnerFrameIsNotSeen) {
  Show(kPage);
  // This proves that the inner selection exists, so the empty text in the reply means that it was
  // not looked at.
  ASSERT_EQ(Evaluate(kSelectInInnerFrame), "inner text");
  const Message reply = Ask(kMsgVisitDom, {1});
  EXPECT_EQ(reply.args, (UserMessageArgs{1, u""}));
}

TEST_F(WebEngineTest, TwoRequestsInFlightGetTwoRepliesInOrder) {
  Show(kPage);
  ASSERT_EQ(Evaluate(kSelectInMainFrame), "Hello world");
  // Both requests go out before the main loop runs again. The first needs the selection and the
  // second does not, yet the replies must keep the order of the requests.
  engine_->SendProcessMessage(kMsgVisitDom, {2});
  engine_->SendProcessMessage(kMsgVisitDom, {3});
  ASSERT_TRUE(test::RunMainLoopUntil([&] { return messages_.size() >= 2; }));
  EXPECT_EQ(messages_[0].args, (UserMessageArgs{2, u"Hello world"}));
  EXPECT_EQ(messages_[1].args, (UserMessageArgs{3}));
}

TEST_F(WebEngineTest, MessagesOfOtherNamesOrWithoutArgumentsGetNoReply) {
  Show(kPage);
  engine_->SendProcessMessage("Msg_Other", {1});
  engine_->SendProcessMessage("msg_visitdom", {1});
  engine_->SendProcessMessage(kMsgVisitDom, {});
  // Replies come in order, so once this one is in, none came for the three before.
  const Message reply = Ask(kMsgVisitDom, {3});
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(reply.args, (UserMessageArgs{3}));
}

TEST_F(WebEngineTest, ZoomLevelsAreStepsOfTwentyPercent) {
  Show(kPage);
  engine_->SetZoomLevel(2);
  // The factor is 1.2 to the power of the level: 2 gives 1.44, -1 gives 1/1.2 or about 0.83, and 0
  // gives the normal size.
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(engine_->WebView()), 1.44);
  engine_->SetZoomLevel(-1);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(engine_->WebView()), 1 / 1.2);
  engine_->SetZoomLevel(0);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(engine_->WebView()), 1.0);
}

TEST_F(WebEngineTest, FindIgnoresCaseAndStoppingClearsTheSelection) {
  Show(kPage);
  guint found = 0;
  bool answered = false;
  struct Outcome {
    guint* found;
    bool* answered;
  } outcome{&found, &answered};
  WebKitFindController* finder = webkit_web_view_get_find_controller(engine_->WebView());
  // Either signal ends the wait. If nothing is found, the count stays 0 and the check below fails
  // at once, not after a timeout. The plus sign turns the lambda into a plain function pointer,
  // which the G_CALLBACK cast needs.
  g_signal_connect(finder, "found-text",
                   G_CALLBACK(+[](WebKitFindController*, guint count, gpointer data) {
                     auto* o = static_cast<Outcome*>(data);
                     *o->found = count;
                     *o->answered = true;
                   }),
                   &outcome);
  g_signal_connect(finder, "failed-to-find-text",
                   G_CALLBACK(+[](WebKitFindController*, gpointer data) {
                     *static_cast<Outcome*>(data)->answered = true;
                   }),
                   &outcome);
  engine_->Find(u"WORLD");
  ASSERT_TRUE(test::RunMainLoopUntil([&] { return answered; }));
  EXPECT_GE(found, 1u);
  // The match becomes the page's selection, so the reply has the page's own spelling "world" and
  // not the "WORLD" searched for.
  EXPECT_EQ(Ask(kMsgVisitDom, {1}).args, (UserMessageArgs{1, u"world"}));
  engine_->StopFinding();
  EXPECT_EQ(Ask(kMsgVisitDom, {1}).args, (UserMessageArgs{1, u""}));
  // The handlers point to a local variable, while the finder belongs to a view that outlives this
  // test body.
  g_signal_handlers_disconnect_by_data(finder, &outcome);
}

TEST_F(WebEngineTest, PagesAskForChinese) {
  Show(kPage);
  EXPECT_EQ(Evaluate("navigator.language"), "zh-CN");
}

// The link's text, such as "mnt:[4026531840]", identifies the namespace: equal texts mean the same
// one. With the error code argument a failed read gives an empty string and does not throw.
std::string MountNamespace(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/mnt", error).string();
}

// The fields of /proc/<pid>/stat after the command's closing parenthesis: state, then parent.
pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  // A command may itself hold spaces and parentheses, so the last one is the one that counts: "12
  // (a) b) S 7" gives state S and parent 7.
  const auto end = stat.rfind(')');
  // The file of a process that has ended reads as empty. The 0 returned then also ends the walk in
  // Descends.
  if (end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(end + 1));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

bool Descends(pid_t pid, pid_t ancestor) {
  // Goes up from parent to parent and stops at process 1 or at 0. A process does not count as its
  // own descendant.
  for (pid_t at = ParentOf(pid); at > 1; at = ParentOf(at)) {
    if (at == ancestor) return true;
  }
  return false;
}

// This test's web processes, by the name WebKitGTK gives them (cut to 15 characters).
std::vector<pid_t> OurWebProcesses() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only names made of digits are processes; this also keeps std::stoi below from throwing on
    // the other entries.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    const pid_t pid = std::stoi(name);
    // The ancestry check leaves out web processes of other programs on the same machine.
    if (command.starts_with("WebKitWebProces") && Descends(pid, getpid())) found.push_back(pid);
  }
  return found;
}

// The web process that parses the mail runs in the sandbox, in a mount namespace of its own,
// and the extension still loads in it and answers.
TEST_F(WebEngineTest, TheWebProcessRunsSandboxedInItsOwnMountNamespace) {
  const std::string problem = WebProcessSandboxProblem(kBubblewrapPath, kDbusProxyPath);
  // The app must agree with the direct check on either kind of machine; only after that is the
  // test skipped where no sandbox can be had.
  ASSERT_EQ(app_->Sandboxed(), problem.empty());
  if (!problem.empty()) GTEST_SKIP() << "no sandbox on this machine: " << problem;
  Show(kPage);
  ASSERT_EQ(Evaluate(kSelectInMainFrame), "Hello world");
  EXPECT_EQ(Ask(kMsgVisitDom, {2}).args, (UserMessageArgs{2, u"Hello world"}));
  const std::vector<pid_t> processes = OurWebProcesses();
  ASSERT_FALSE(processes.empty());
  const std::string ours = MountNamespace(getpid());
  // An empty name on either side would differ from the other and pass the comparison below without
  // proving anything, so both sides are asserted to be readable.
  ASSERT_FALSE(ours.empty());
  for (const pid_t pid : processes) {
    const std::string theirs = MountNamespace(pid);
    ASSERT_FALSE(theirs.empty()) << pid;
    EXPECT_NE(theirs, ours) << pid;
  }
}

// A bubblewrap that cannot make its namespaces, as where user namespaces are off.
std::string FailingBubblewrap(test::TempFolder& folder) {
  // The text the script writes to standard error is what the tests later look for in the message
  // to the user. The file lies in the caller's folder, which must exist as long as the path is
  // used.
  const std::string path =
      folder.Write("bwrap", "#!/bin/sh\necho no user namespaces >&2\nexit 1\n");
  // The engine has to run this file as a program, so its owner needs the execute right.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Without the sandbox no view is made, so no mail is parsed: the user learns the cause and the
// opt-out, once, however often the preview asks.
TEST(SandboxRefusedTest, NoViewAndTheUserIsToldTheCauseAndTheOptOut) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs $DISPLAY";
  // A value inherited from the environment of the test run would otherwise decide the first round.
  unsetenv(kUnsafeNoSandboxVariable);
  test::TempFolder cache;
  test::TempFolder failing;
  std::vector<std::string> errors;
  EngineSettings settings = DefaultEngineSettings();
  settings.cacheDir = cache.Path() + "/Ondrix6_CEF";
  settings.bubblewrap = FailingBubblewrap(failing);
  settings.showError = [&](const std::string& message) { errors.push_back(message); };
  // Values other than "1" must not opt out. The empty string stands for the variable left unset,
  // not set to nothing.
  for (const char* value : {"", "0", "yes"}) {
    SCOPED_TRACE(value);
    if (*value) setenv(kUnsafeNoSandboxVariable, value, 1);
    errors.clear();
    EngineApp app(settings);
    // The start itself succeeds. The refusal shows in ViewContext, which gives null both times it
    // is asked while the list of errors stays at one.
    ASSERT_TRUE(app.StartMainProcess(std::vector<const char*>{"lirabox"}));
    EXPECT_EQ(app.ViewContext(), nullptr);
    EXPECT_EQ(app.ViewContext(), nullptr);
    EXPECT_FALSE(app.Sandboxed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no user namespaces"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string(kUnsafeNoSandboxVariable) + "=1"), std::string::npos)
        << errors[0];
  }
  unsetenv(kUnsafeNoSandboxVariable);
}

// With the opt-out, where bubblewrap cannot start the preview says so once and runs unsandboxed.
class UnsandboxedEngineTest : public WebEngineTest {
 protected:
  void SetUp() override {
    // Capturing begins before the engine is built, so the notice is caught whenever in the start
    // or the loads it is printed. The variable must be set before the base SetUp as well, because
    // that makes the app and the view.
    testing::internal::CaptureStderr();
    setenv(kUnsafeNoSandboxVariable, "1", 1);
    WebEngineTest::SetUp();
  }
  void TearDown() override { unsetenv(kUnsafeNoSandboxVariable); }
  void Adjust(EngineSettings& settings) override {
    // The folder is a member, so it exists before SetUp calls this and stays until the fixture is
    // destroyed.
    settings.bubblewrap = FailingBubblewrap(failing_);
  }

  test::TempFolder failing_;
};

TEST_F(UnsandboxedEngineTest, OptedOutSaysSoOnceAndRunsAsBefore) {
  Show(kPage);
  // The second load gives a repeated notice its chance to appear; the search after the first match
  // then has to find none.
  Show(kPage);
  EXPECT_EQ(Ask(kMsgVisitDom, {3}).args, (UserMessageArgs{3}));
  // This also ends the capture, so the checks work on the one string it returns.
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(app_->Sandboxed());
  const std::string notice = "without a sandbox";
  const auto first = errors.find(notice);
  ASSERT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find(notice, first + 1), std::string::npos) << errors;
  EXPECT_NE(errors.find("no user namespaces"), std::string::npos) << errors;
  EXPECT_NE(errors.find(kUnsafeNoSandboxVariable), std::string::npos) << errors;
  const std::vector<pid_t> processes = OurWebProcesses();
  // One web process that shares this test's mount namespace is enough to show that it runs outside
  // the sandbox.
  EXPECT_TRUE(std::any_of(processes.begin(), processes.end(), [](pid_t pid) {
    return MountNamespace(pid) == MountNamespace(getpid());
  }));
}

}  // namespace
}  // namespace lira
