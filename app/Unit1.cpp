#include "app/Unit1.h"

#include <cstddef>
#include <string_view>

#include "platform/FormReader.h"

// The bytes of Unit1.json, embedded at build time.
extern const unsigned char Unit1_json[];
extern const std::size_t Unit1_json_size;

TForm1* Form1 = nullptr;

namespace {

// Only the resource registry is touched here: it is built on first use, so the order of
// static initialisation across units does not matter.
[[maybe_unused]] const bool ResourceRegistered = [] {
  platform::RegisterFormResource(
      "TForm1", std::string_view(reinterpret_cast<const char*>(Unit1_json), Unit1_json_size));
  return true;
}();

enum : std::size_t { kPanel1, kButton1, kColorDialog1, kPanel2 };

}  // namespace

std::vector<platform::TPublishedField> TForm1::PublishedFields() {
  using namespace platform;
  return {
      {"Panel1", &FBound[kPanel1], &IsOfClass<TPanel>},
      {"Button1", &FBound[kButton1], &IsOfClass<TButton>},
      {"ColorDialog1", &FBound[kColorDialog1], &IsOfClass<TColorDialog>},
      {"Panel2", &FBound[kPanel2], &IsOfClass<TPanel>},
  };
}

std::vector<platform::TPublishedMethod> TForm1::PublishedMethods() {
  return {
      {"FormCreate", [this](platform::TObject* Sender) { FormCreate(Sender); }},
      {"Button1Click", [this](platform::TObject* Sender) { Button1Click(Sender); }},
  };
}

void TForm1::AfterConstruction() {
  // The slots hold objects whose classes the reader checked against each field.
  Panel1 = static_cast<platform::TPanel*>(FBound[kPanel1]);
  Button1 = static_cast<platform::TButton*>(FBound[kButton1]);
  ColorDialog1 = static_cast<platform::TColorDialog*>(FBound[kColorDialog1]);
  Panel2 = static_cast<platform::TPanel*>(FBound[kPanel2]);
  platform::TForm::AfterConstruction();
}

void TForm1::FormCreate(platform::TObject* /*Sender*/) { Panel1->SetCaption(""); }

void TForm1::Button1Click(platform::TObject* /*Sender*/) {
  FResizeEllipse = new components::TkxResizeEllipse(this);
  FResizeEllipse->SetParent(Panel2);
  FResizeEllipse->SetInverseDisp(true);
}
