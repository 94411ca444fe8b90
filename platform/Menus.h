// Popup menus: TPopupMenu and its items, TMenuItem.
//
// A control's PopupMenu opens on a right click over the control while the menu's
// AutoPopup is on. An element opens its menu itself, only while it is selected, and
// turns AutoPopup off. A chosen item fires its OnClick from the message queue, after
// the menu has closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Types.h"

namespace platform {

struct InputEvent;

// One entry of a menu. The caption "-" makes it a separator line, which cannot be chosen.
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
  bool IsSeparator() const { return FCaption == "-"; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent E) { FOnClick = std::move(E); }
  // Fires OnClick; a disabled item does nothing.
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
//
// While open the menu sees every input event first:
//   press in another window     closes the menu; the press and its release are eaten
//   Escape                      closes the menu
//   Up, Down / Enter            moves the highlight / chooses the highlighted item
//   other keys                  eaten
//   release on an enabled item  closes the menu, then (from the message queue) fires
//                               the item's OnClick
// At most one menu is open at a time; opening another closes it.
class TPopupMenu : public TCustomPopupMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }

  // With AutoPopup false the layer never opens the menu by itself.
  bool AutoPopup() const override { return FAutoPopup; }
  void SetAutoPopup(bool V) { FAutoPopup = V; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent E) { FOnPopup = std::move(E); }
  // The component the menu was last opened for (set by the layer's context-menu
  // routing); forgotten when that component is destroyed.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* C) override;
  TPopupMenu* AsPopupMenu() override { return this; }

  // Adds an item owned by the menu and returns it.
  TMenuItem* Add(const std::string& Caption, TNotifyEvent OnClick = {});
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }

  // Opens the menu with its top-left corner at the screen point (moved left or up when
  // it would leave the screen). A menu without visible items fires OnPopup but shows
  // nothing. Opening an open menu moves it.
  void Popup(int32_t X, int32_t Y) override;
  // True while the menu's window is open.
  bool IsOpen() const;
  // Closes the menu without choosing anything.
  void CloseMenu();
  // Where the last Popup showed it (screen coordinates); how often it was popped up.
  TPoint LastPopupPoint() const { return FLastPopupPoint; }
  int PopupCount() const { return FPopupCount; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TPopupWindow;
  static bool FilterInput(const InputEvent& Event);
  // Closes the menu and posts the choice, so that OnClick runs outside the menu
  // window's own input handling.
  void Choose(TMenuItem* Item);
  void FireChosen();

  std::vector<TMenuItem*> FItems;
  std::unique_ptr<TPopupWindow> FWindow;
  TNotifyEvent FOnPopup;
  TComponent* FPopupComponent = nullptr;
  TMenuItem* FChosen = nullptr;  // chosen, its OnClick not yet fired
  TPoint FLastPopupPoint;
  int FPopupCount = 0;
  bool FAutoPopup = true;
};

}  // namespace platform
