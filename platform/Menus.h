// Popup menus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Types.h"

namespace platform {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TMenuItem"; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent E) { FOnClick = std::move(E); }
  // Fires OnClick.
  virtual void Click();

 private:
  std::string FCaption;
  TNotifyEvent FOnClick;
  bool FEnabled = true;
  bool FVisible = true;
};

class TPopupWindow;

// A context menu. Items are owned by the menu. Popup fires OnPopup and shows the menu
// at a screen point; a click on an item fires the item's OnClick, a click elsewhere or
// Escape closes it.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }

  // With AutoPopup false the layer never opens the menu by itself.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool V) { FAutoPopup = V; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent E) { FOnPopup = std::move(E); }
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* C) { FPopupComponent = C; }

  // Adds an item owned by the menu and returns it.
  TMenuItem* Add(const std::string& Caption, TNotifyEvent OnClick = {});
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }

  virtual void Popup(int32_t X, int32_t Y);
  // True while the menu's window is open.
  bool IsOpen() const;
  void CloseMenu();
  // Where the last Popup showed it (screen coordinates); how often it was popped up.
  TPoint LastPopupPoint() const { return FLastPopupPoint; }
  int PopupCount() const { return FPopupCount; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::vector<TMenuItem*> FItems;
  std::unique_ptr<TPopupWindow> FWindow;
  TNotifyEvent FOnPopup;
  TComponent* FPopupComponent = nullptr;
  TPoint FLastPopupPoint;
  int FPopupCount = 0;
  bool FAutoPopup = true;
};

}  // namespace platform
