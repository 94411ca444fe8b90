/*
 * Keeps two maps in function-local statics and hands them out by reference, so every caller reads
 * and extends the same ones; the class map begins with factories for five component classes.
 */
#include "platform/formresource/Registry_p.h"

#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace platform::formresource {

TClassMap& Classes() {
  static TClassMap Map = [] {
    TClassMap M;
    // A factory passes Owner to the constructor and returns the new object without keeping it.
    M["TPanel"] = [](TComponent* Owner) -> TComponent* { return new TPanel(Owner); };
    M["TButton"] = [](TComponent* Owner) -> TComponent* { return new TButton(Owner); };
    M["TColorDialog"] = [](TComponent* Owner) -> TComponent* { return new TColorDialog(Owner); };
    M["TShape"] = [](TComponent* Owner) -> TComponent* { return new TShape(Owner); };
    M["TScrollBox"] = [](TComponent* Owner) -> TComponent* { return new TScrollBox(Owner); };
    return M;
  }();
  return Map;
}

std::map<std::string, std::string, std::less<>>& Resources() {
  static std::map<std::string, std::string, std::less<>> Map;
  return Map;
}

}  // namespace platform::formresource
