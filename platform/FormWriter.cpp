/*
 * Turns a live form into resource text in one recursive walk. Each object becomes a JSON entry,
 * the controls of each parent are taken in stacking order, and their Left and Top are then
 * replaced by positions planned for the reader's alignment. Components that are not controls
 * follow at the end of the root's children, and the finished tree is measured against the nesting
 * limit just before it is dumped.
 */
#include "platform/FormWriter.h"

#include <stdexcept>
#include <vector>

#include "platform/FormResourceError.h"
#include "platform/Forms.h"
#include "platform/formresource/Alignment_p.h"
#include "platform/formresource/Document_p.h"
#include "platform/formresource/Properties_p.h"
#include "platform/formresource/Registry_p.h"

namespace platform {

namespace {

using namespace formresource;

bool Creatable(const TComponent& C) { return Classes().count(C.ClassName()) != 0; }

// Containers and values opened on the way to the deepest value, as the reader counts.
size_t Depth(const Json& J) {
  // A scalar adds no level, so {"a": [1]} has depth 2: one for the object and one for the array.
  if (!J.is_structured()) return 0;
  size_t Deepest = 0;
  for (const auto& Item : J) Deepest = std::max(Deepest, Depth(Item));
  return Deepest + 1;
}

class TWriter {
 public:
  explicit TWriter(TCustomForm* Form) : FForm(Form), FSource(std::string("form resource of ") + Form->ClassName()) {}

  std::string Write() {
    const std::string Label = FForm->Name().empty() ? "the root object" : FForm->Name();
    Json Root = Entry(*FForm, Label);
    Json Children = ChildrenOf(*FForm, Label, FForm->ClientWidth(), FForm->ClientHeight());
    for (int I = 0; I < FForm->ComponentCount(); ++I) {
      const TComponent* C = FForm->Components(I);
      if (dynamic_cast<const TControl*>(C) || !Creatable(*C)) continue;
      // Children.size() continues the count after the controls, so an unnamed component is
      // labelled by its place in the finished array.
      Children.push_back(Entry(*C, LabelOf(*C, ChildWhere(Children.size(), Label))));
    }
    if (!Children.empty()) Root["children"] = std::move(Children);
    // The whole tree is measured, because array and object values inside properties, such as sets
    // and the font, add levels just as children do.
    if (Depth(Root) > kMaxNesting)
      throw EFormResourceError(FSource + ": " + Label + ": nested more than " + std::to_string(kMaxNesting) +
                                   " levels deep, more than the reader reads",
                               Label, "");
    return Root.dump(2, ' ', false) + "\n";
  }

 private:
  static std::string LabelOf(const TComponent& C, const std::string& Where) {
    return C.Name().empty() ? Where : C.Name();
  }

  Json Entry(const TComponent& C, const std::string& Label) const {
    Json E = Json::object();
    E["name"] = C.Name();
    E["class"] = C.ClassName();
    E["properties"] = WriteProperties(C, Label, FSource);
    return E;
  }

  // The entries of W's controls; ReadWidth and ReadHeight: W's client area while the
  // reader reads them.
  Json ChildrenOf(const TWinControl& W, const std::string& Label, int32_t ReadWidth, int32_t ReadHeight) const {
    std::vector<const TControl*> Kids;
    for (int I = 0; I < W.ControlCount(); ++I)
      if (Creatable(*W.Controls(I))) Kids.push_back(W.Controls(I));
    std::vector<TPlacedChild> Placed;
    for (const TControl* C : Kids)
      Placed.push_back(TPlacedChild{C->Align(), C->Visible(), C->Left(), C->Top(), C->Width(), C->Height()});
    // Kids, Placed and the plan's lists share the index K, so controls that cannot be created have
    // to be filtered out before planning.
    const TAlignmentPlan Plan = PlanAlignment(Placed, ReadWidth, ReadHeight, W.ClientWidth(), W.ClientHeight());

    Json Out = Json::array();
    for (size_t K = 0; K < Kids.size(); ++K) {
      const TControl& C = *Kids[K];
      const std::string ChildLabel = LabelOf(C, ChildWhere(K, Label));
      Json E = Entry(C, ChildLabel);
      // Replaces whatever Entry stored under these two keys; the size and the other properties
      // keep the values the control has now.
      E["properties"]["Left"] = Plan.Written[K].Left;
      E["properties"]["Top"] = Plan.Written[K].Top;
      // The size after reading is passed down, not the present one, because the grandchildren are
      // aligned while this control has that size.
      if (const auto* WC = dynamic_cast<const TWinControl*>(&C)) {
        // A windowed control's client area is its own size.
        Json Grand = ChildrenOf(*WC, ChildLabel, Plan.AfterRead[K].Width, Plan.AfterRead[K].Height);
        if (!Grand.empty()) E["children"] = std::move(Grand);
      }
      Out.push_back(std::move(E));
    }
    return Out;
  }

  TCustomForm* FForm;
  std::string FSource;
};

}  // namespace

std::string WriteFormResource(TCustomForm* Form) {
  // Tested here because the TWriter constructor already calls Form->ClassName().
  if (!Form) throw std::invalid_argument("WriteFormResource: no form");
  return TWriter(Form).Write();
}

}  // namespace platform
