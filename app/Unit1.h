// The demo's main window: a tool strip with one button that creates ellipse elements
// in the work area below it. Its layout is the form resource Unit1.json.
#pragma once

#include <vector>

#include "components/kxResizeEllipse.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TForm1 : public platform::TForm {
 public:  // published: bound by name from the form resource
  platform::TPanel* Panel1 = nullptr;
  platform::TButton* Button1 = nullptr;
  platform::TColorDialog* ColorDialog1 = nullptr;
  platform::TPanel* Panel2 = nullptr;
  void FormCreate(platform::TObject* Sender);
  void Button1Click(platform::TObject* Sender);

 private:
  components::TkxResizeEllipse* FResizeEllipse = nullptr;  // the newest ellipse; not owned

 public:
  explicit TForm1(platform::TComponent* AOwner) : platform::TForm(AOwner) {}
  const char* ClassName() const override { return "TForm1"; }

  // The ellipse made by the latest button press, or null.
  components::TkxResizeEllipse* ResizeEllipse() const { return FResizeEllipse; }

  std::vector<platform::TPublishedField> PublishedFields() override;
  std::vector<platform::TPublishedMethod> PublishedMethods() override;
  // Hands the bound objects to the typed fields, then fires the create event.
  void AfterConstruction() override;

 private:
  // The reader stores each published object into one of these component slots (a
  // pointer of the field's own type cannot be written through TComponent**);
  // AfterConstruction moves them into the typed fields.
  platform::TComponent* FBound[4] = {};
};

// The main window, filled in by Application->CreateForm.
extern TForm1* Form1;
