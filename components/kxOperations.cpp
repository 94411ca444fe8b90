#include "components/kxOperations.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace components {

using namespace platform;

namespace {

// Few parents are watched at once; a list is all it takes.
std::vector<std::pair<const TWinControl*, TkxOperationObserver*>>& Watches() {
  static auto* List = new std::vector<std::pair<const TWinControl*, TkxOperationObserver*>>();
  return *List;
}

}  // namespace

void WatchOperations(const TWinControl* Parent, TkxOperationObserver* Observer) {
  if (!Parent || !Observer) return;
  auto& W = Watches();
  if (std::find(W.begin(), W.end(), std::make_pair(Parent, Observer)) == W.end()) W.emplace_back(Parent, Observer);
}

void UnwatchOperations(const TWinControl* Parent, TkxOperationObserver* Observer) {
  auto& W = Watches();
  W.erase(std::remove(W.begin(), W.end(), std::make_pair(Parent, Observer)), W.end());
}

bool OperationsWatched(const TWinControl* Parent) {
  if (!Parent) return false;
  const auto& W = Watches();
  return std::any_of(W.begin(), W.end(), [Parent](const auto& P) { return P.first == Parent; });
}

void OperationObservers(const TWinControl* Parent, std::vector<TkxOperationObserver*>& Out) {
  Out.clear();
  for (const auto& [P, O] : Watches())
    if (P == Parent) Out.push_back(O);
}

bool Watching(const TWinControl* Parent, const TkxOperationObserver* Observer) {
  const auto& W = Watches();
  return std::any_of(W.begin(), W.end(), [&](const auto& P) { return P.first == Parent && P.second == Observer; });
}

}  // namespace components
