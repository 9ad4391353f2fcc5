/*
 * Turns a screen of colour indices into a PNG in memory and then writes it to a newly created file
 * in the user's pictures folder. save() runs the steps in order: join COM, encode, find a free
 * name, write; a single HRESULT carries the first failure past the remaining steps into the
 * returned message. Because encoding comes before the file is created, a failed encoding leaves
 * nothing on disk.
 */
#include "platform/hosts/windows/win32screenshot.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <wincodec.h>

#include <array>
#include <vector>

#include "platform/hosts/stage/palette.h"
#include "platform/hosts/stage/screenshotname.h"
#include "platform/hosts/windows/win32com.h"
#include "platform/hosts/windows/win32text.h"

namespace platform::win32::screenshot {
namespace {
constexpr int mostpresses = 100;  // enough within one second for anyone
constexpr int dotsperbyte = 2;    // 4 bits a pixel, the left one in the high nibble

// Releases a COM interface when it goes out of scope.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
  // For calls that return an interface through a pointer. It releases nothing, so use it only
  // while p is still null.
  T** out() { return &p; }
};

std::wstring picturesfolder() {
  wchar_t* path = nullptr;
  std::wstring folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path) == S_OK) folder = path;
  // The path is to be freed whether or not the call succeeded; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  if (folder.empty())
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE")) folder = profile;
  return folder;
}

// The indices as WIC's 4bppIndexed rows.
std::vector<BYTE> packed(const std::uint8_t* indices, int width, int height) {
  // Rounds up so that an odd last pixel gets a byte of its own: width 640 gives 320 bytes, width 5
  // gives 3.
  const int stride = (width + dotsperbyte - 1) / dotsperbyte;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Even columns take the high nibble, so neighbours 0x3 and 0xA share the byte 0x3A.
      const int shift = x % dotsperbyte == 0 ? 4 : 0;
      rows[static_cast<std::size_t>(y) * stride + x / dotsperbyte] |=
          static_cast<BYTE>((indices[static_cast<std::size_t>(y) * width + x] & 0x0F) << shift);
    }
  return rows;
}

// The PNG, encoded into memory so that the file is only made once it is whole.
HRESULT encode(const std::uint8_t* indices, int width, int height, std::vector<BYTE>& png) {
  Com<IWICImagingFactory> factory;
  // From here each step runs only if all before it succeeded, and the Com objects release whatever
  // was obtained on every way out.
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out()));
  Com<IStream> stream;
  // TRUE makes the stream free its memory block on its last release, so the block from
  // GetHGlobalFromStream must not be freed here, and its bytes are copied out before returning.
  if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
  Com<IWICBitmapEncoder> encoder;
  if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
  Com<IWICBitmapFrameEncode> frame;
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  // SetPixelFormat succeeds even when it puts another format in `format`; the nibble-packed rows
  // would then be misread, so that counts as a failure.
  if (SUCCEEDED(hr) && format != GUID_WICPixelFormat4bppIndexed) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  // WIC's colours are 0xAARRGGBB.
  std::array<WICColor, 16> colours = palette::pixels([](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // The top byte is alpha, here fully opaque: r 0xAA, g 0x55, b 0 gives 0xFFAA5500.
    return 0xFF000000u | r << 16 | g << 8 | b;
  });
  Com<IWICPalette> table;
  if (SUCCEEDED(hr)) hr = factory->CreatePalette(table.out());
  if (SUCCEEDED(hr)) hr = table->InitializeCustom(colours.data(), 16);
  if (SUCCEEDED(hr)) hr = frame->SetPalette(table.p);
  std::vector<BYTE> rows = packed(indices, width, height);
  // Recovers the row length packed() used: 153600 bytes over 480 rows is 320. The height must not
  // be zero.
  const UINT stride = static_cast<UINT>(rows.size() / height);
  if (SUCCEEDED(hr)) hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()), rows.data());
  // The frame is committed before the encoder; only after both is the PNG in the stream complete.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  HGLOBAL memory = nullptr;
  if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.p, &memory);
  STATSTG stat{};
  // The memory block can be larger than what was written to it, so the length comes from the
  // stream.
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (SUCCEEDED(hr)) {
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
    if (bytes == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    png.assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
  }
  return hr;
}

// Writes the whole of `data` into the new file `handle`; on failure the file
// is deleted again.
HRESULT writenew(HANDLE handle, const std::wstring& path, const std::vector<BYTE>& data) {
  DWORD written = 0;
  HRESULT hr = S_OK;
  if (!WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written != data.size())
    hr = HRESULT_FROM_WIN32(GetLastError());
  // The handle is closed before the delete, since save() opened the file without sharing and an
  // open handle would block it. A failed close counts as a failed save, but does not replace an
  // earlier error.
  if (!CloseHandle(handle) && SUCCEEDED(hr)) hr = HRESULT_FROM_WIN32(GetLastError());
  if (FAILED(hr)) DeleteFileW(path.c_str());
  return hr;
}

// The name for a press at `when`, local time.
std::string filename(std::time_t when, int press = 1) {
  std::tm local{};
  // If the time cannot be converted, the name is made from a null time instead.
  return platform::screenshot::filename(localtime_s(&local, &when) == 0 ? &local : nullptr, press);
}
}  // namespace

std::string save(const std::uint8_t* indices, int width, int height, std::time_t when) {
  const std::wstring folder = picturesfolder();
  // Set before anything can fail, so that the error message has a path to name even when no file
  // was tried.
  std::wstring path = folder + L"\\" + widen(filename(when));
  std::vector<BYTE> png;
  // Lives until save() returns, so COM outlasts the interfaces encode() holds, which are released
  // when it returns.
  const ComApartment com;
  HRESULT hr = com.ready();
  if (SUCCEEDED(hr)) hr = encode(indices, width, height, png);
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int press = 1; SUCCEEDED(hr) && file == INVALID_HANDLE_VALUE && press <= mostpresses; ++press) {
    path = folder + L"\\" + widen(filename(when, press));
    // CREATE_NEW tests and creates in one step, so a file that appears meanwhile is not
    // overwritten. A taken name leads to the next press number.
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Other errors, such as a missing folder or denied access, would meet the next name too, so
    // the search stops.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Covers both ends of the search: another error, or all the names taken, which reports
  // ERROR_FILE_EXISTS. `path` is then the last name tried.
  if (SUCCEEDED(hr) && file == INVALID_HANDLE_VALUE) hr = HRESULT_FROM_WIN32(GetLastError());
  if (SUCCEEDED(hr)) hr = writenew(file, path, png);
  if (SUCCEEDED(hr)) return "af-zirud: screen saved to " + narrow(path);
  return "af-zirud: cannot save the screen to " + narrow(path) + ": " + systemmessage(static_cast<DWORD>(hr));
}

}  // namespace platform::win32::screenshot
