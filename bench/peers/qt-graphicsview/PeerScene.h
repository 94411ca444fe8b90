// The peer's scene: the demo's ellipses as Qt Graphics View items on a 623 by 366
// view, driven through the view's window as a platform's mouse events are.
#pragma once

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <functional>
#include <memory>
#include <vector>

#include "common/Layout.h"

namespace peer {

class TCountingView : public QGraphicsView {
 public:
  using QGraphicsView::QGraphicsView;
  int Paints() const { return FPaints; }
  // Called after each paint of the viewport, with its event.
  void SetOnPainted(std::function<void(const QPaintEvent*)> F) { FOnPainted = std::move(F); }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int FPaints = 0;
  std::function<void(const QPaintEvent*)> FOnPainted;
};

class TPeerScene {
 public:
  // UseIndex: the scene's default BSP index, or none.
  explicit TPeerScene(bool UseIndex);
  ~TPeerScene();
  TPeerScene(const TPeerScene&) = delete;
  TPeerScene& operator=(const TPeerScene&) = delete;

  // Shows the view and waits for its first frame.
  void Show();
  // Movable, selectable ellipses, 100 by 100 with a blue pen of 8 and no fill, their
  // top-left corners at P, later ones above earlier ones.
  void AddEllipses(const std::vector<benchscene::TPos>& P);
  size_t ItemCount() const;
  // The last item added, the one on top; null before any.
  QGraphicsItem* Topmost() const { return FTopmost; }

  // Input in view coordinates, each followed by the paint it causes.
  void Press(int X, int Y);
  void Move(int X, int Y);
  void Release(int X, int Y);
  // Runs the event loop until the view has painted once more (or nothing is pending).
  void WaitForPaint();
  int Paints() const { return FView->Paints(); }
  TCountingView* View() const { return FView.get(); }

 private:
  void Send(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons);

  std::unique_ptr<QGraphicsScene> FScene;
  std::unique_ptr<TCountingView> FView;
  QGraphicsItem* FTopmost = nullptr;  // owned by the scene
};

}  // namespace peer
