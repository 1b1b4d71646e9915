#pragma once
// The UI manager's wait mask, shown by the UI while requests run; the HTTP layer hides it when
// a request completes. The UI node manager registers itself; until then nothing is shown.
class IWaitMask {
 public:
  virtual ~IWaitMask() = default;
  virtual void HideWaitMask() = 0;
};

class WaitMask {
 public:
  static void Set(IWaitMask* mask);
  static void Hide();
};
