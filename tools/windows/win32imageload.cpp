// tools/read/imageload.h on Windows: photos decoded by the Windows Imaging
// Component, with the same bounds and the same words as on Linux. The size
// a file declares is checked before a pixel is decoded; the pixels are taken
// as the file stores them, in 8-bit RGBA (16-bit samples cut to their high
// byte, CMYK made RGB by WIC's own converter), with no colour management:
// an embedded colour profile is not applied, as GdkPixbuf applies none.
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/windows/win32com.h"
#include "platform/vga.h"
#include "platform/hosts/windows/win32text.h"
#include "tools/read/imageload.h"
#include "tools/read/limits.h"
#include "tools/read/streamend.h"
#include "tools/windows/win32declaredsize.h"
#include "tools/windows/win32orientation.h"
#include "tools/windows/win32replace.h"

namespace tools {
namespace {

template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p != nullptr) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, up to one byte past the most any image is read to.
bool readall(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  const std::optional<std::wstring> wide = win32::longpath(path);
  if (!wide) return io::failwith(why, std::strerror(EINVAL));
  const std::unique_ptr<std::FILE, FileClose> in(win32::openread(*wide));
  if (in == nullptr) {
    return io::failwith(why, errno == EISDIR ? "a directory, not an image" : std::strerror(errno));
  }
  constexpr std::size_t most = makelimits.maximagebytes;
  std::vector<std::uint8_t> chunk(64 * 1024);
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0 && bytes.size() <= most)
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  if (std::ferror(in.get())) return io::failwith(why, std::strerror(errno));
  if (bytes.size() > most) return io::failwith(why, "goes on past 1 GiB, more than any image a picture can be made of");
  if (bytes.empty()) return io::failwith(why, "an empty file");
  return true;
}

// The power of two (1, 2, 4 or 8) by which a photo is decoded smaller, as
// the Linux tool decodes it: whole up to the photos of phones and most
// cameras, and past them as small as still leaves two image pixels for
// every screen pixel, either way up.
constexpr std::int64_t fullsizepixels = 24'000'000;
int reduction(int width, int height) {
  if (static_cast<std::int64_t>(width) * height <= fullsizepixels) return 1;
  constexpr double w = platform::vga::width, h = platform::vga::height;
  const double fitted = std::max(std::min(w / width, h / height), std::min(w / height, h / width));
  int by = 1;
  while (by < 8 && 4.0 * by * fitted <= 1.0) by *= 2;
  return by;
}

std::string wicfailure(HRESULT result) {
  if (result == WINCODEC_ERR_COMPONENTNOTFOUND || result == WINCODEC_ERR_UNKNOWNIMAGEFORMAT)
    return "not an image in a format af-zirud-picture reads (PNG, JPEG, GIF, BMP, TIFF and the others Windows knows)";
  return "not a readable image (" + platform::win32::systemmessage(static_cast<DWORD>(result)) + ")";
}

bool decode(const std::vector<std::uint8_t>& bytes, Image& image, std::string& why) {
  const platform::win32::ComApartment apartment;
  if (FAILED(apartment.ready())) return io::failwith(why, platform::win32::systemmessage(apartment.ready()));
  Com<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out()));
  if (FAILED(result)) return io::failwith(why, "the Windows Imaging Component: " + platform::win32::systemmessage(result));
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  result = factory->CreateStream(stream.out());
  if (SUCCEEDED(result))
    result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  if (SUCCEEDED(result))
    result = factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out());
  if (SUCCEEDED(result)) result = decoder->GetFrame(0, frame.out());
  if (FAILED(result)) return io::failwith(why, wicfailure(result));
  UINT width = 0, height = 0;
  if (FAILED(result = frame->GetSize(&width, &height))) return io::failwith(why, wicfailure(result));
  if (!sizefits(width, height, why)) return false;
  // A photo past what the Linux tool decodes whole is decoded at its half,
  // quarter or eighth there; here WIC scales it to the same size, so that
  // memory stays as bounded.
  Com<IWICBitmapScaler> scaler;
  IWICBitmapSource* source = frame.p;
  if (const int by = reduction(static_cast<int>(width), static_cast<int>(height)); by > 1) {
    width = (width + by - 1) / by, height = (height + by - 1) / by;
    result = factory->CreateBitmapScaler(scaler.out());
    if (SUCCEEDED(result)) result = scaler->Initialize(frame.p, width, height, WICBitmapInterpolationModeFant);
    if (FAILED(result)) return io::failwith(why, wicfailure(result));
    source = scaler.p;
  }
  Com<IWICFormatConverter> converter;
  result = factory->CreateFormatConverter(converter.out());
  if (SUCCEEDED(result))
    result = converter->Initialize(source, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
  Image stored{static_cast<int>(width), static_cast<int>(height),
               std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  if (SUCCEEDED(result))
    result = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(stored.rgba.size()), stored.rgba.data());
  if (FAILED(result)) return io::failwith(why, wicfailure(result));
  // Upright as it is stored, it is taken as it is, not copied: a photo of
  // the most pixels is 400 MB of RGBA.
  const int orientation = win32::exiforientation(bytes);
  image = orientation == 1 ? std::move(stored) : win32::upright(stored, orientation);
  return true;
}

}  // namespace

bool loadimage(const std::string& path, Image& image, std::string& warning, std::string& why) {
  std::vector<std::uint8_t> bytes;
  if (!readall(path, bytes, why)) return false;
  if (bytes.size() > 0xFFFFFFFFu) return io::failwith(why, "goes on past 1 GiB, more than any image a picture can be made of");
  // Wine's decoders decode a whole image as they open it: the size the file
  // declares is checked before a decoder is made.
  if (const auto declared = win32::declaredsize(bytes); declared && !sizefits(declared->width, declared->height, why))
    return false;
  if (!decode(bytes, image, why)) return false;
  StreamEnd end;
  end.feed(bytes.data(), bytes.size());
  if (end.cutshort()) warning = "the image is cut short; the picture is made from the part that is there";
  return true;
}

}  // namespace tools
