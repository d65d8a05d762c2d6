// The engine's navigation types.
#pragma once

namespace lira {

enum class NavigationKind {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other
};

}  // namespace lira
