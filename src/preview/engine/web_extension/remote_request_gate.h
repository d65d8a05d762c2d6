// The web process's side of keeping a mail's remote content out: which of a page's requests
// go to the network, and which blocked one the preview hears of.
#pragma once

#include <cstdint>
#include <string_view>

namespace lira {

// Whether a request for `uri` would reach the network: any scheme but the local ones (data:,
// file:, about:, blob:). An address without a scheme is not a request the engine makes.
bool IsRemoteAddress(std::string_view uri);

class RemoteRequestGate {
 public:
  struct Verdict {
    bool cancel = false;
    // The first request cancelled since the last Set: the one the preview is told of.
    bool firstBlocked = false;
  };

  // The rule for the loads that follow, and the number of the load it came with.
  void Set(bool block, std::int32_t load);
  std::int32_t Load() const { return load_; }
  // A request of the page; `documentUri` is the address of the page's main document, which is
  // what the preview asked for and always loads.
  Verdict Decide(std::string_view uri, std::string_view documentUri);

 private:
  bool block_ = false;
  bool told_ = false;
  std::int32_t load_ = 0;
};

}  // namespace lira
