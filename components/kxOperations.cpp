/*
 * Keeps two process-wide lists keyed by parent: observers, of which a parent may have several, and
 * groups, at most one each. Both hold plain pointers they do not own, so entries must be taken out
 * before either side is destroyed.
 */
#include "components/kxOperations.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace components {

using namespace platform;

namespace {

// Few parents are watched at once; a list is all it takes.
std::vector<std::pair<const TWinControl*, TkxOperationObserver*>>& Watches() {
  // Allocated once and never freed, so the list can still be used while other statics are being
  // destroyed.
  static auto* List = new std::vector<std::pair<const TWinControl*, TkxOperationObserver*>>();
  return *List;
}

std::vector<std::pair<const TWinControl*, TkxElementGroup*>>& Groups() {
  static auto* List = new std::vector<std::pair<const TWinControl*, TkxElementGroup*>>();
  return *List;
}

}  // namespace

void SetElementGroup(const TWinControl* Parent, TkxElementGroup* Group) {
  auto& G = Groups();
  G.erase(std::remove_if(G.begin(), G.end(), [Parent](const auto& P) { return P.first == Parent; }), G.end());
  // The old entry is already gone here, so a null Group simply clears the parent's group.
  if (Parent && Group) G.emplace_back(Parent, Group);
}

TkxElementGroup* ElementGroupOf(const TWinControl* Parent) {
  if (!Parent) return nullptr;
  for (const auto& [P, G] : Groups())
    if (P == Parent) return G;
  return nullptr;
}

void WatchOperations(const TWinControl* Parent, TkxOperationObserver* Observer) {
  if (!Parent || !Observer) return;
  auto& W = Watches();
  // A repeated pair is ignored, so an observer is listed once per parent and one UnwatchOperations
  // is enough.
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
  // Out becomes a copy in order of registration, which stays valid to walk while observers come
  // and go.
  Out.clear();
  for (const auto& [P, O] : Watches())
    if (P == Parent) Out.push_back(O);
}

bool Watching(const TWinControl* Parent, const TkxOperationObserver* Observer) {
  const auto& W = Watches();
  return std::any_of(W.begin(), W.end(), [&](const auto& P) { return P.first == Parent && P.second == Observer; });
}

}  // namespace components
