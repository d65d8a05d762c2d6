// A content filter of the engine that blocks every script resource before it is requested, in
// the page and in all of its frames (script elements, preloads, SVG scripts). Page scripts are
// off in preview mode, but the engine would still fetch some script files, and each fetch tells
// a mail's sender that it was read.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace lira {

class ScriptResourceFilter {
 public:
  // Loads the filter compiled at an earlier start, else compiles it; `settled` runs once when it
  // is ready or compiling failed.
  explicit ScriptResourceFilter(std::function<void()> settled);
  ~ScriptResourceFilter();
  ScriptResourceFilter(const ScriptResourceFilter&) = delete;
  ScriptResourceFilter& operator=(const ScriptResourceFilter&) = delete;

  bool Settled() const { return settled_ == nullptr; }
  // Null until compiled, and when compiling failed.
  WebKitUserContentFilter* Filter() const { return filter_; }

 private:
  static void OnLoaded(GObject* store, GAsyncResult* result, gpointer self);
  static void OnCompiled(GObject* store, GAsyncResult* result, gpointer self);
  // Whether the answer came after the owner was gone (then it frees what came); frees `error`.
  static bool OwnerGone(GError* error, WebKitUserContentFilter* filter);
  void Settle(WebKitUserContentFilter* filter);

  std::function<void()> settled_;
  GCancellable* cancellable_;
  WebKitUserContentFilterStore* store_ = nullptr;
  WebKitUserContentFilter* filter_ = nullptr;
};

}  // namespace lira
