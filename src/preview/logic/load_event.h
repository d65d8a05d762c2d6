// The engine's events of a main-frame load: Started when it begins, Finished when it has ended,
// completed or not.
#pragma once

namespace lira {

enum class LoadEvent { Started, Finished };

}  // namespace lira
