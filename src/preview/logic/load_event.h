// The engine's events of a main-frame load: Started when it begins, Finished when it has ended,
// completed or not. ProcessEnded: the page's web process ended, and with it what it showed.
#pragma once

namespace lira {

enum class LoadEvent { Started, Finished, ProcessEnded };

}  // namespace lira
