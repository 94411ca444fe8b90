#include "platform/Classes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {

namespace {
const std::string kEmptyName;
TWatch* Watches = nullptr;  // the watches in force, newest first

void PrintException(TObject*, const std::exception& E) { std::fprintf(stderr, "Exception: %s\n", E.what()); }
TExceptionReporter Reporter = &PrintException;
}  // namespace

void SetExceptionReporter(TExceptionReporter R) { Reporter = R ? R : &PrintException; }

void ReportHandlerException(TObject* Sender) {
  try {
    throw;
  } catch (const std::exception& E) {
    Reporter(Sender, E);
  } catch (...) {
    Reporter(Sender, std::runtime_error("an exception of unknown type"));
  }
}

TWatch::TWatch(const TComponent* AComponent) : FComponent(AComponent), FNext(Watches), FPrev(nullptr) {
  if (FNext) FNext->FPrev = this;
  Watches = this;
}

TWatch::~TWatch() {
  if (FPrev)
    FPrev->FNext = FNext;
  else
    Watches = FNext;
  if (FNext) FNext->FPrev = FPrev;
}

// ---------------------------------------------------------------------------------
// Pools: per size class (sizes rounded up to 8 bytes), a list of freed blocks and the
// rest of the chunk last taken from the heap. A block's place in a 16-aligned chunk is
// a multiple of its size, and a type's size is a multiple of its alignment, so every
// component is aligned as its type needs. Chunks are never given back: a freed block
// serves the next component of its size. Under a sanitizer every component comes from
// the heap, so that use after free is still caught.

#if defined(__SANITIZE_ADDRESS__)
#define DRAGRESIZE_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define DRAGRESIZE_POOLS 0
#endif
#endif
#ifndef DRAGRESIZE_POOLS
#define DRAGRESIZE_POOLS 1
#endif

namespace {

constexpr std::size_t kGrain = 8, kLargestPooled = 1024, kChunk = 64 * 1024;

struct TFreeBlock {
  TFreeBlock* Next;
};

struct TPool {
  TFreeBlock* Free = nullptr;
  unsigned char* Next = nullptr;
  unsigned char* End = nullptr;
};

// Never destroyed: components die during static destruction too.
TPool* Pools() {
  static TPool* P = new TPool[kLargestPooled / kGrain + 1];
  return P;
}

}  // namespace

void* TComponent::operator new(std::size_t Size) {
  if (!DRAGRESIZE_POOLS || Size > kLargestPooled) return ::operator new(Size);
  const std::size_t Class = (std::max(Size, kGrain) + kGrain - 1) / kGrain, Bytes = Class * kGrain;
  TPool& P = Pools()[Class];
  if (TFreeBlock* B = P.Free) {
    P.Free = B->Next;
    return B;
  }
  if (static_cast<std::size_t>(P.End - P.Next) < Bytes) {
    P.Next = static_cast<unsigned char*>(::operator new(kChunk));
    P.End = P.Next + kChunk / Bytes * Bytes;
  }
  void* B = P.Next;
  P.Next += Bytes;
  return B;
}

void TComponent::operator delete(void* Block, std::size_t Size) noexcept {
  if (!Block) return;
  if (!DRAGRESIZE_POOLS || Size > kLargestPooled) {
    ::operator delete(Block);
    return;
  }
  TPool& P = Pools()[(std::max(Size, kGrain) + kGrain - 1) / kGrain];
  auto* B = static_cast<TFreeBlock*>(Block);
  B->Next = P.Free;
  P.Free = B;
}

void TComponent::BeginDestroy() {
  if (FDestroying) return;
  FDestroying = true;
  for (TWatch* W = Watches; W; W = W->FNext)
    if (W->FComponent == this) W->FComponent = nullptr;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  BeginDestroy();
  if (auto* Watches = FreeNotifies(); Watches && !Watches->empty()) {
    // Each one is told, then forgets us; take the list first as they may edit it.
    auto List = std::move(*Watches);
    Watches->clear();
    std::sort(List.begin(), List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
    for (TComponent* C : List) {
      if (auto* L = C->FreeNotifies()) L->erase(std::remove(L->begin(), L->end(), this), L->end());
      C->Notification(this, opRemove);
    }
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent::Extras& TComponent::EnsureExtras() {
  if (!FExtras) FExtras = std::make_unique<Extras>();
  return *FExtras;
}

TComponent::Rare& TComponent::EnsureRare() {
  Extras& E = EnsureExtras();
  if (!E.More) E.More = std::make_unique<Rare>();
  return *E.More;
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (!FExtras || AName.empty()) return nullptr;
  for (TComponent* C : FExtras->Components)
    if (C->Name() == AName) return C;
  return nullptr;
}

const std::string& TComponent::Name() const {
  return FExtras && FExtras->More ? FExtras->More->Name : kEmptyName;
}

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
  if (AName.empty() && Name().empty()) return;
  EnsureRare().Name = AName;
}

void TComponent::DestroyComponents() {
  // Last created first; each destructor takes itself out of the list.
  while (FExtras && !FExtras->Components.empty()) Free(FExtras->Components.back());
}

void Free(TComponent* AComponent) {
  if (!AComponent) return;
  AComponent->BeforeDestruction();
  delete AComponent;
}

void TComponent::ReserveComponents(int Count) {
  if (Count > 0) EnsureExtras().Components.reserve(static_cast<size_t>(Count));
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  EnsureExtras().Components.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!FExtras || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  auto& L = FExtras->Components;
  auto It = std::find(L.rbegin(), L.rend(), AComponent);
  if (It != L.rend()) L.erase(std::next(It).base());
  AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent*, TOperation) {}

// Each request is one entry on either side, and a removal takes back one: two
// independent watches between the same pair (a control's menu, the menu's popup
// component) do not cancel each other.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  EnsureRare().FreeNotifies.push_back(AComponent);
  AComponent->EnsureRare().FreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  auto RemoveFrom = [](TComponent* Of, TComponent* C) {
    if (auto* L = Of->FreeNotifies()) {
      auto It = std::find(L->begin(), L->end(), C);
      if (It != L->end()) L->erase(It);
    }
  };
  RemoveFrom(this, AComponent);
  RemoveFrom(AComponent, this);
}

}  // namespace platform
