// What handles the keyboard in edit mode: each operation takes the message's
// key or character code (wParam). Window thread.
#pragma once

class KyKeyHandler {
 public:
  virtual bool KeyChar(unsigned int code) = 0;
  virtual bool KeyUp(unsigned int code) = 0;
  virtual bool KeyDown(unsigned int code) = 0;

 protected:
  ~KyKeyHandler() = default;
};
