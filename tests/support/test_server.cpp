/*
 * Runs a libsoup server on a thread and GLib context of its own, so it answers while the test's
 * thread is busy or blocked. The constructor waits until Run has published the origin and the
 * loop. From then on the test fills the page tables and reads the request log while Handle answers
 * on the server's thread, with mutex_ guarding what they share. The destructor quits the loop and
 * joins the thread before the members are destroyed.
 */
#include "support/test_server.h"

#include <algorithm>

namespace lira::test {
namespace {

void OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
               gpointer self) {
  static_cast<TestServer*>(self)->Handle(message, path);
}

}  // namespace

// The thread is the last member declared, so the mutex, the tables and the flag exist before Run
// touches them.
TestServer::TestServer() : thread_([this] { Run(); }) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_; });
}

TestServer::~TestServer() {
  {
    std::unique_lock lock(mutex_);
    if (loop_) g_main_loop_quit(loop_);
  }
  thread_.join();
}

void TestServer::Run() {
  GMainContext* context = g_main_context_new();
  // Must come before the server starts listening: libsoup attaches its sources to the thread's
  // default context, and only this one is run by the loop below.
  g_main_context_push_thread_default(context);
  SoupServer* server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server, nullptr, OnRequest, this, nullptr);
  GError* error = nullptr;
  std::string origin;
  // Port 0 lets the system pick a free port, which is then read back from the server's own
  // address.
  if (soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    GSList* uris = soup_server_get_uris(server);
    if (uris)
      origin = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  g_clear_error(&error);
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  {
    std::unique_lock lock(mutex_);
    origin_ = origin;
    loop_ = loop;
    started_ = true;
  }
  changed_.notify_all();
  // If listening failed, the origin stays empty and the thread winds up at once; the constructor
  // has been woken all the same.
  if (!origin.empty()) g_main_loop_run(loop);
  {
    std::unique_lock lock(mutex_);
    // Cleared under the lock before the loop is released, so the destructor cannot quit a loop
    // that is already freed.
    loop_ = nullptr;
  }
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
}

void TestServer::Serve(const std::string& path, ServedPage page) {
  std::unique_lock lock(mutex_);
  pages_[path] = std::move(page);
}

void TestServer::ServeRedirect(const std::string& path, std::string location) {
  std::unique_lock lock(mutex_);
  redirects_[path] = std::move(location);
}

std::vector<std::string> TestServer::Requests() const {
  std::unique_lock lock(mutex_);
  return requests_;
}

bool TestServer::WaitForRequest(const std::string& prefix,
                                std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Looks at the whole log, so a request that arrived before this call counts too.
  return changed_.wait_for(lock, timeout, [&] {
    return std::any_of(requests_.begin(), requests_.end(),
                       [&](const std::string& request) { return request.starts_with(prefix); });
  });
}

// Logs the request and copies its answer under the lock, then replies without holding it. A
// request for "/a?b=1" is logged whole but looked up as "/a". A redirect wins over a page at the
// same path, and a path with neither gets 404.
void TestServer::Handle(SoupServerMessage* message, const char* path) {
  const char* query = g_uri_get_query(soup_server_message_get_uri(message));
  ServedPage page;
  std::string location;
  bool found = false;
  {
    std::unique_lock lock(mutex_);
    requests_.push_back(std::string(path) + (query ? std::string("?") + query : ""));
    const auto served = pages_.find(path);
    if (served != pages_.end()) {
      page = served->second;
      found = true;
    }
    const auto redirect = redirects_.find(path);
    if (redirect != redirects_.end()) location = redirect->second;
  }
  changed_.notify_all();
  if (!location.empty()) {
    soup_server_message_set_redirect(message, SOUP_STATUS_FOUND, location.c_str());
    return;
  }
  if (!found) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  if (!page.attachment.empty()) {
    soup_message_headers_append(soup_server_message_get_response_headers(message),
                                "Content-Disposition",
                                ("attachment; filename=\"" + page.attachment + "\"").c_str());
  }
  // The body is copied because page is a local that ends with this call.
  soup_server_message_set_response(message, page.type.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
}

}  // namespace lira::test
