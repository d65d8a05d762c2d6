#pragma once

namespace lira {

// The engine's zoom level for a percentage of the client's zoom menu; any other value is 0.
int ZoomPercentToLevel(int percent);

}  // namespace lira
