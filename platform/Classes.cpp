#include "platform/Classes.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
const std::string kEmptyName;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  if (FFreeNotifies) {
    // Each one is told, then forgets us; take the list first as they may edit it.
    auto List = std::move(*FFreeNotifies);
    FFreeNotifies.reset();
    for (TComponent* C : List) {
      if (C->FFreeNotifies) {
        auto& L = *C->FFreeNotifies;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
      }
      C->Notification(this, opRemove);
    }
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (!FComponents || AName.empty()) return nullptr;
  for (TComponent* C : *FComponents)
    if (C->FName && *C->FName == AName) return C;
  return nullptr;
}

const std::string& TComponent::Name() const { return FName ? *FName : kEmptyName; }

void TComponent::SetName(const std::string& AName) {
  if (AName == Name()) return;
  if (!AName.empty()) {
    const bool Valid = (std::isalpha(static_cast<unsigned char>(AName[0])) || AName[0] == '_') &&
                       std::all_of(AName.begin(), AName.end(), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                       });
    if (!Valid) throw EComponentError("\"" + AName + "\" is not a valid component name");
    if (FOwner && FOwner->FindComponent(AName))
      throw EComponentError("A component named " + AName + " already exists");
  }
  if (AName.empty())
    FName.reset();
  else
    FName = std::make_unique<std::string>(AName);
}

void TComponent::DestroyComponents() {
  // Last created first; each destructor takes itself out of the list.
  while (FComponents && !FComponents->empty()) {
    TComponent* Last = FComponents->back();
    delete Last;
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  if (!FComponents) FComponents = std::make_unique<std::vector<TComponent*>>();
  FComponents->push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!FComponents || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  auto It = std::find(FComponents->rbegin(), FComponents->rend(), AComponent);
  if (It != FComponents->rend()) FComponents->erase(std::next(It).base());
  AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent*, TOperation) {}

namespace {
void AddUnique(std::unique_ptr<std::vector<TComponent*>>& L, TComponent* C) {
  if (!L) L = std::make_unique<std::vector<TComponent*>>();
  if (std::find(L->begin(), L->end(), C) == L->end()) L->push_back(C);
}
void RemoveFrom(std::unique_ptr<std::vector<TComponent*>>& L, TComponent* C) {
  if (L) L->erase(std::remove(L->begin(), L->end(), C), L->end());
}
}  // namespace

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  AddUnique(FFreeNotifies, AComponent);
  AddUnique(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveFrom(FFreeNotifies, AComponent);
  RemoveFrom(AComponent->FFreeNotifies, this);
}

}  // namespace platform
