#pragma once
// Message boxes (and later modal dialogs) go through one replaceable presenter, so that
// tests and headless runs answer them without a display.
#include <QString>

namespace zeph {

// Button sets and icons of a message box, combined with '|'.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconExclamation = 0x30,
  kMbIconInformation = 0x40,
  kMbButtonMask = 0xF,
  kMbIconMask = 0xF0,
};

// The answers, with the values the program compares against.
enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
};

class IPresenter {
 public:
  virtual ~IPresenter() = default;
  // Shows a modal message box and answers the button chosen.
  virtual int ShowMessageBox(const QString& text, const QString& caption, unsigned style) = 0;
};

// The presenter in use. Until the user interface installs its own, every box is answered
// with its first button and shown nowhere.
IPresenter& GetPresenter();
// Installs a presenter (not owned); null restores the silent one.
void SetPresenter(IPresenter* presenter);

// The button a box's style offers first (OK, or Yes).
int FirstButtonOf(unsigned style);

}  // namespace zeph
