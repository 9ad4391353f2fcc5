// COM on the calling thread for as long as the object lives: every thread
// that makes COM calls (WIC's encoder) must have joined an apartment first,
// or they fail with CO_E_NOTINITIALIZED. Single-threaded, as a thread with
// windows needs; a thread already in the multithreaded apartment stays there
// (RPC_E_CHANGED_MODE), where COM works as well.
#pragma once

#include <objbase.h>

namespace platform::win32 {

class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  // Each successful CoInitializeEx, S_FALSE included, takes its own CoUninitialize.
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // S_OK when COM can be used on this thread, else why not.
  HRESULT ready() const { return result_ == RPC_E_CHANGED_MODE ? S_OK : result_; }

 private:
  const HRESULT result_;
};

}  // namespace platform::win32
