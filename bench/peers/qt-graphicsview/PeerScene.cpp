#include "PeerScene.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QMouseEvent>
#include <QPen>
#include <QPointingDevice>
#include <QWindow>

#include <stdexcept>

namespace peer {

using namespace benchscene;

void TCountingView::paintEvent(QPaintEvent* Event) {
  QGraphicsView::paintEvent(Event);
  ++FPaints;
  if (FOnPainted) FOnPainted(Event);
}

TPeerScene::TPeerScene(bool UseIndex) : FScene(std::make_unique<QGraphicsScene>()) {
  // A fixed scene rectangle, like our fixed panel: the view neither scrolls nor grows
  // with the scattered items.
  FScene->setSceneRect(0, 0, kPanelWidth, kPanelHeight);
  FScene->setItemIndexMethod(UseIndex ? QGraphicsScene::BspTreeIndex : QGraphicsScene::NoIndex);
  FView = std::make_unique<TCountingView>(FScene.get());
  FView->setFrameShape(QFrame::NoFrame);
  FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FView->setFixedSize(kPanelWidth, kPanelHeight);
  // The default hints leave shapes aliased, as ours are.
}

TPeerScene::~TPeerScene() {
  FTopmost = nullptr;
  FView.reset();
  FScene.reset();
}

void TPeerScene::Show() {
  FView->show();
  WaitForPaint();
  if (!FView->windowHandle()) throw std::runtime_error("the peer's view has no window");
}

void TPeerScene::AddEllipses(const std::vector<TPos>& P) {
  const double Inset = kPenWidth / 2.0, Side = kElementSize - kPenWidth;
  const QPen Pen(Qt::blue, kPenWidth);
  for (const TPos& Q : P) {
    auto* Item = new QGraphicsEllipseItem(Inset, Inset, Side, Side);
    Item->setPen(Pen);
    Item->setBrush(Qt::NoBrush);
    Item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    Item->setPos(Q.X, Q.Y);
    FScene->addItem(Item);  // the scene owns it
    FTopmost = Item;
  }
}

size_t TPeerScene::ItemCount() const { return static_cast<size_t>(FScene->items().size()); }

void TPeerScene::Send(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
  QWindow* Window = FView->windowHandle();
  const QPointF Local(X, Y);
  const QPointF Global = FView->mapToGlobal(Local);
  QMouseEvent Event(Type, Local, Global, Button, Buttons, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
  // Through the window, as the platform plugin delivers it: the widget window finds the
  // receiver and keeps the implicit grab from press to release.
  QCoreApplication::sendEvent(Window, &Event);
}

void TPeerScene::Press(int X, int Y) {
  Send(QEvent::MouseMove, X, Y, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Qt::LeftButton);
  WaitForPaint();
}

void TPeerScene::Move(int X, int Y) {
  Send(QEvent::MouseMove, X, Y, Qt::NoButton, Qt::LeftButton);
  WaitForPaint();
}

void TPeerScene::Release(int X, int Y) {
  Send(QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, Qt::NoButton);
  WaitForPaint();
}

void TPeerScene::WaitForPaint() {
  // The scene gathers its dirty items in a queued call, and the view's repaint is a
  // posted update request: two or three turns of the loop bring the frame.
  const int Before = FView->Paints();
  for (int Turn = 0; Turn < 8 && FView->Paints() == Before; ++Turn)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace peer
